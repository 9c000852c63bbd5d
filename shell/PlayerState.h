#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// One key binding of the remote-control key map: the key code as decimal text
// and its kind ("1" a typed character, "2" a named key).
struct KeyBinding {
    QString KeyCode;
    QString KeyKind;
};

// The main window's shared state. Plain fields, no behaviour: each field is
// written only by the subsystem that owns it (see the comment beside it).
// ChannelMark lives in the hint (tooltip) of the title label, not here.
struct PlayerState {
    // Play queue: rows 1..QueueEnd-1 are filled; QueueCursor is the row the
    // sequencer plays next (the current item is QueueCursor-1 while playing).
    int32_t QueueEnd = 1;
    int32_t QueueCursor = 1;

    // The queue is not running (set at show and at the end of the queue).
    bool Stopped = false;
    // Kind of the current item, set by the sequencer from its extension.
    bool DvdMode = false;
    bool CdgMode = false;
    bool LrcMode = false;
    bool KarMode = false;
    // The item plays through the decoder slots; audio streams are switched by stream selection.
    bool StreamSelectMode = false;
    // The user holds the position bar.
    bool SeekDragging = false;
    // The graph stopped on a stream error while the queue ran.
    bool StreamFailed = false;
    // The library tree is being rebuilt; the window refuses to close.
    bool TreeLoading = false;

    QString AppFolder;   // executable's folder with a trailing "/"
    // Folder of the user's files (library, key file, builder settings) with a
    // trailing "/", set at start-up; empty means AppFolder. Read it through
    // UserDataFolder::of.
    QString UserDataFolder;
    QString TextKey;     // key text of the enciphered texts
    QString DbFileName;  // library database file name
    QString FoundPath;   // last search result for a program file in AppFolder

    // Path and title of every song in the library tree, by song index.
    QStringList TreeSongPaths;
    QStringList TreeSongTitles;
    int32_t TreeSongCount = 0;

    QString DurationText;        // current item's duration, from the media probe
    uint32_t DvdTitleSeconds = 0;
    QString DvdTotalTime;

    std::array<KeyBinding, 15> KeyMap{};

    // Song index of the tree node last selected; -1 for genre/artist; 0 before any selection.
    int32_t SelectedSongIndex = 0;
};
