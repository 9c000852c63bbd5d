/*
 * Runs a control's own keyDown and keyPress handlers from an event filter installed on that
 * control, so they see each key press before the control's keyPressEvent does.
 */
#include "ControlKeyHandlers.h"

#include "KeyStroke.h"

#include <QKeyEvent>
#include <QWidget>

ControlKeyHandlers::ControlKeyHandlers(QWidget* control, Handler keyDown, Handler keyPress)
    : QObject(control), control_(control), keyDown_(std::move(keyDown)), keyPress_(std::move(keyPress)) {
    control->installEventFilter(this);
}

bool ControlKeyHandlers::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_ || event->type() != QEvent::KeyPress) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const KeyStroke stroke = KeyStrokeFromEvent(*keyEvent);
    bool consumed = stroke.virtualKey != 0 && keyDown_ && keyDown_(stroke.virtualKey);
    // Both handlers run for one stroke: the character handler is still called when keyDown has
    // already consumed the key.
    if (!stroke.character.isNull() && keyPress_ && keyPress_(stroke.character.unicode())) consumed = true;
    if (consumed) keyEvent->accept();
    return consumed;
}
