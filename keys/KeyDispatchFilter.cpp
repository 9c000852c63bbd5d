/*
 * Filters every key press in the application and passes to KeyDispatcher only those whose first
 * receiver sits in the main window or in a routed window. Each press goes first as a virtual key,
 * then as a character. The dispatcher signals that it consumed a key by zeroing the value handed
 * to it, and the filter turns that into accepting and swallowing the event.
 */
#include "KeyDispatchFilter.h"

#include "KeyDispatcher.h"
#include "KeyStroke.h"

#include <QApplication>
#include <QKeyEvent>

KeyDispatchFilter::KeyDispatchFilter(QWidget* mainWindow, KeyDispatcher& dispatcher, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), dispatcher_(dispatcher) {
    qApp->installEventFilter(this);
}

KeyDispatchFilter::~KeyDispatchFilter() {
    // qApp may already be gone when the filter outlives the application object.
    if (qApp) qApp->removeEventFilter(this);
}

void KeyDispatchFilter::RouteWindow(QWidget* window) {
    // A window that already matches, the main window included, is not appended twice. A deleted
    // window's QPointer turns null and stops matching.
    if (window && !IsDispatchedWindow(window)) routedWindows_.append(window);
}

bool KeyDispatchFilter::IsDispatchedWindow(const QWidget* window) const {
    if (window == nullptr) return false;
    if (window == mainWindow_) return true;
    for (const QPointer<QWidget>& routed : routedWindows_)
        if (routed == window) return true;
    return false;
}

bool KeyDispatchFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* window = receiver->window();
    if (!IsDispatchedWindow(window)) return false;
    // A key a control leaves unaccepted travels on to its parents; only its
    // first receiver, the focused control, counts.
    QWidget* focused = window->focusWidget();
    if (receiver != (focused ? focused : window)) return false;

    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const KeyStroke stroke = KeyStrokeFromEvent(*keyEvent);
    bool consumed = false;
    if (stroke.virtualKey != 0) {
        uint16_t key = static_cast<uint16_t>(stroke.virtualKey);
        // FormKeyDown clears the copy in key when a command ran, which leaves stroke intact for
        // the character step.
        dispatcher_.FormKeyDown(key, stroke.modifiers, QGuiApplication::mouseButtons());
        consumed = key == 0;
    }
    if (!stroke.character.isNull()) {
        QChar character = stroke.character;
        dispatcher_.FormKeyPress(character);
        consumed = consumed || character.isNull();
    }
    if (consumed) keyEvent->accept();
    return consumed;
}
