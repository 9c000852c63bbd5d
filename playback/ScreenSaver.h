#pragma once

#include <QObject>

// Keeps the desktop's screen saver off while media plays: the freedesktop
// screen-saver inhibit call over the session bus. Without a session bus, or
// when no screen-saver service answers, it does nothing.
class ScreenSaver : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaver(QObject* parent = nullptr);
    ~ScreenSaver() override;

    // Inhibits the screen saver (once; later calls do nothing while inhibited).
    void switchOff();
    // Lifts the inhibition again.
    void switchOn();

    bool isInhibited() const { return cookie_ != 0; }

    // Whether a session bus is already there (asking for one without it
    // could launch a bus daemon of our own).
    static bool sessionBusExists();

private:

    uint cookie_ = 0;
    bool pending_ = false;      // an inhibit call awaits its reply
    bool wantedOn_ = false;     // switchOn came while the inhibit call was pending
    bool unavailable_ = false;  // no bus or no service: stop asking
};
