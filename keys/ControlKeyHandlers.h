#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Gives a control key handlers of its own, run before the control handles the
// key itself (and after the main window's key dispatch, which sees it first):
// keyDown gets the Windows virtual-key number, keyPress the typed character's
// code; either returns true to consume the key. Used for the play list's
// epGrid_ListKeyDown and epGrid_ListKeyPress. Owned by the control.
class ControlKeyHandlers : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(int code)>;

    ControlKeyHandlers(QWidget* control, Handler keyDown, Handler keyPress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* control_;
    Handler keyDown_;
    Handler keyPress_;
};
