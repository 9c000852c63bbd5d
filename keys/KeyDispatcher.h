#pragma once

#include "PlayerCommands.h"
#include "PlayerState.h"

#include <QChar>
#include <Qt>

#include <cstdint>

// The main window's key handling, which sees every key before the focused
// control. A key that runs a command is consumed: the handler sets it to 0.
class KeyDispatcher {
public:
    KeyDispatcher(const PlayerState& state, PlayerCommands& commands);

    // A key going down. key: its Windows virtual-key number. Serves the fixed
    // shortcuts Ctrl+D (volume down), Ctrl+U (volume up), Ctrl+L (play list),
    // F1 (help, whatever the modifiers), then the named-key bindings.
    // Mouse buttons held count as modifiers, as they do for the shortcuts.
    void FormKeyDown(uint16_t& key, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons = Qt::NoButton);

    // A typed character: compared with the character bindings.
    void FormKeyPress(QChar& key);

    // The volume steps of the bindings and the fixed shortcuts.
    static int VolumeStepUp(int position);
    static int VolumeStepDown(int position);

private:
    // Runs the command of the first binding of the given kind that matches code;
    // returns whether one did.
    bool RunBinding(int code, const QString& kind);
    void VolumeUp();
    void VolumeDown();
    void ChannelStep();

    const PlayerState& state_;
    PlayerCommands& commands_;
};
