/*
 * Maps key presses to player commands. FormKeyDown first tries the fixed Ctrl shortcuts and F1,
 * then the named-key bindings, while FormKeyPress tries only the character bindings. Both walk
 * DispatchOrder, compare each command's binding taken from PlayerState, and run the first match
 * through PlayerCommands. The caller learns that a key was consumed because the key argument comes
 * back cleared.
 */
#include "KeyDispatcher.h"

#include "KeyMap.h"

#include <utility>

namespace {

constexpr int VolumeMax = 65535;
constexpr int VolumeStep = 1000;
constexpr int VolumeTopSnap = 65500;  // a step up reaching this goes to the top

// These are Windows virtual-key numbers: F1 is 112, and a letter key uses its upper-case ASCII
// code, so 'D' is 68.
constexpr int VkF1 = 112;
constexpr int VkD = 'D';
constexpr int VkU = 'U';
constexpr int VkL = 'L';

// The bindings the main window serves, in the order they are compared. "Main
// menu" and "Back" drive nothing; the play-list keys belong to the play list.
constexpr KeyCommand DispatchOrder[] = {
    KeyCommand::VideoFullScreen, KeyCommand::Pause,          KeyCommand::Play,
    KeyCommand::Repeat,          KeyCommand::NextSong,       KeyCommand::KaraokeChannel,
    KeyCommand::OpenPlayList,    KeyCommand::IncreaseVolume, KeyCommand::DecreaseVolume,
    KeyCommand::ExitProgram,
};

// Only Ctrl among Shift, Ctrl, Alt and Meta, with no mouse button held; other modifier bits such
// as the keypad flag are ignored.
bool OnlyCtrl(Qt::KeyboardModifiers shift, Qt::MouseButtons buttons) {
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::ControlModifier && buttons == Qt::NoButton;
}

}  // namespace

KeyDispatcher::KeyDispatcher(const PlayerState& state, PlayerCommands& commands)
    : state_(state), commands_(commands) {}

int KeyDispatcher::VolumeStepUp(int position) {
    // For example, 64500 + 1000 = 65500 snaps to 65535, while 64400 gives 65400 and is kept.
    const int p = position + VolumeStep;
    return p >= VolumeTopSnap ? VolumeMax : p;
}

int KeyDispatcher::VolumeStepDown(int position) {
    const int p = position - VolumeStep;
    // The value clamps at 0, so 500 steps down to 0 and not to -500.
    return p > 0 ? p : 0;
}

void KeyDispatcher::FormKeyDown(uint16_t& key, Qt::KeyboardModifiers shift, Qt::MouseButtons buttons) {
    // Ctrl+D, Ctrl+U and Ctrl+L take priority over any binding; with other modifiers held, those
    // letters fall through to the checks below.
    if (OnlyCtrl(shift, buttons)) {
        switch (key) {
            case VkD: key = 0; VolumeDown(); return;
            case VkU: key = 0; VolumeUp(); return;
            case VkL: key = 0; commands_.Menu_listClick(); return;
            default: break;
        }
    }
    // F1 opens help before any binding is looked at, so a binding set to F1 never fires.
    if (key == VkF1) {
        key = 0;
        commands_.MMenu_HelpClick();
        return;
    }
    if (key != 0 && RunBinding(key, KeyKindNamed)) key = 0;
}

void KeyDispatcher::FormKeyPress(QChar& key) {
    if (!key.isNull() && RunBinding(key.unicode(), KeyKindCharacter)) key = QChar();
}

bool KeyDispatcher::RunBinding(int code, const QString& kind) {
    for (const KeyCommand command : DispatchOrder) {
        // When two commands share a key, the one earlier in DispatchOrder wins and the later one
        // never runs.
        if (!BindingMatches(Binding(state_, command), code, kind)) continue;
        switch (command) {
            case KeyCommand::VideoFullScreen: commands_.VideoBoxDblClick(); break;
            case KeyCommand::Pause: commands_.MMStopClick(); break;
            case KeyCommand::Play: commands_.Btn_PlayClick(); break;
            case KeyCommand::Repeat: commands_.Btn_LowplayClick(); break;
            case KeyCommand::NextSong: commands_.Btn_FastplayClick(); break;
            case KeyCommand::KaraokeChannel: ChannelStep(); break;
            case KeyCommand::OpenPlayList: commands_.Menu_listClick(); break;
            case KeyCommand::IncreaseVolume: VolumeUp(); break;
            case KeyCommand::DecreaseVolume: VolumeDown(); break;
            case KeyCommand::ExitProgram: commands_.CloseMainWindow(); break;
            default: break;
        }
        return true;
    }
    return false;
}

void KeyDispatcher::VolumeUp() { commands_.SetTrackBarVolumePosition(VolumeStepUp(commands_.TrackBarVolumePosition())); }

void KeyDispatcher::VolumeDown() {
    commands_.SetTrackBarVolumePosition(VolumeStepDown(commands_.TrackBarVolumePosition()));
}

// Cycles the karaoke channel: stereo -> left -> right -> stereo, through the
// audio-stream items 2, 3 and 1. The key is consumed whatever the mark.
void KeyDispatcher::ChannelStep() {
    // Any other mark, an empty one for instance, leaves both the channel and the mark unchanged.
    const QString mark = commands_.ChannelMark();
    if (mark == u"S") {
        commands_.MenuStream2Click();
        commands_.SetChannelMark(QStringLiteral("L"));
    } else if (mark == u"L") {
        commands_.MenuStream3Click();
        commands_.SetChannelMark(QStringLiteral("R"));
    } else if (mark == u"R") {
        commands_.MenuStream1Click();
        commands_.SetChannelMark(QStringLiteral("S"));
    }
}
