#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class KeyDispatcher;

// Gives the key dispatch every key pressed in the main window before the
// focused control sees it (the main window's key preview). Installed on the
// application; it looks only at keys aimed at the watched window or at one
// routed to it (the full-screen video window), so keys typed in a dialog stay
// there. For each key press it runs FormKeyDown with the key's virtual-key
// number, then FormKeyPress with the typed character; a key either of them
// consumes never reaches the focused control, any other passes on untouched
// (to the play list's own key handlers, say).
class KeyDispatchFilter : public QObject {
    Q_OBJECT
public:
    KeyDispatchFilter(QWidget* mainWindow, KeyDispatcher& dispatcher, QObject* parent = nullptr);
    ~KeyDispatchFilter() override;

    // Keys pressed in this top-level window are dispatched too (e.g. the video
    // window while it is full screen).
    void RouteWindow(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsDispatchedWindow(const QWidget* window) const;

    QPointer<QWidget> mainWindow_;
    QList<QPointer<QWidget>> routedWindows_;
    KeyDispatcher& dispatcher_;
};
