#pragma once

#include "KaraokeScreen.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>

// The three karaoke kinds the graph renders itself.
enum class KaraokeKind { None, Cdg, Lrc, Kar };

// By the item's extension, without regard to case.
KaraokeKind KaraokeKindOf(const QString& path);

// The song audio beside a CDG or LRC item: the file of the same base name in
// the same folder with the first of ".mp3", ".ogg", ".wav", ".flac" that
// exists, names matched without regard to case. Empty when there is none.
QString FindCompanionAudio(const QString& itemPath);

// What the graph plays for a karaoke item: the audio file to render and the
// screen drawn beside it.
struct KaraokeRendering {
    QString audioPath;
    std::unique_ptr<KaraokeScreen> screen;
};

// Reads the item (a damaged file gives what could be read) and finds its
// audio. std::nullopt when a CDG or LRC item has no companion audio file or
// the item itself cannot be read. The lyric font is the family (and style)
// the lyrics are drawn in; its size is chosen to fit the screen.
std::optional<KaraokeRendering> PrepareKaraokeItem(const QString& path, KaraokeKind kind, const QFont& lyricFont);
