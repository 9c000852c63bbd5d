#pragma once

#include <QString>

#include <array>
#include <cstddef>

// The fifteen remote-control commands, in the order of the key file and of
// PlayerState::KeyMap.
enum class KeyCommand : std::size_t {
    VideoFullScreen = 0,
    ExitProgram,
    Play,
    Pause,
    Repeat,
    NextSong,
    KaraokeChannel,
    MainMenu,
    OpenPlayList,
    Back,
    IncreaseVolume,
    DecreaseVolume,
    PlayListTop,
    PlayListDown,
    Delete,
};

inline constexpr std::size_t KeyCommandCount = 15;

constexpr std::size_t Index(KeyCommand command) { return static_cast<std::size_t>(command); }

// One row of the key file: its ini key, the editor's row label (empty for the
// two hidden fields), the value assumed when the key is absent from the file,
// and the text the editor shows when there is no file at all.
struct KeyCommandInfo {
    const char* iniKey;
    const char* rowLabel;
    const char* assumedValue;
    const char* designText;
};

const std::array<KeyCommandInfo, KeyCommandCount>& KeyCommandTable();

// The key file's section.
QString RemoteKeySection();

// Key file name as the editor writes it; on disk it is found whatever its case.
QString KeyFileName();
