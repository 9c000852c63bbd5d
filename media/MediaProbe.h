#pragma once

#include "PlayerState.h"

#include <QString>

#include <array>

class QAction;

// What the probe of the item about to play found.
struct ProbeResult {
    // A file was looked into; only then are the captions and DurationText new.
    bool probed = false;
    QString probedPath;  // the file read (after the karaoke and DVD substitutions)
    QString format;      // container format, trimmed and upper-cased ("MATROSKA", "MPEG-PS", ...)
    QString videoCodec;  // first video stream's coding, trimmed and upper-cased ("MPEG-2 VIDEO", ...)
    int audioCount = 0;
    // "#k: ..." for audio streams 1..6, empty for the items beyond the file's streams.
    std::array<QString, 6> captions;
};

namespace MediaProbe {

// The file that stands for an item: for karaoke items (CDG, LRC, KAR) the
// audio file of the same base name (".MP3"), for a DVD's "VIDEO_TS.IFO" the
// first video file of its first title set ("VTS_01_1.VOB" in the same
// folder), otherwise the item itself. Names are matched without regard to
// case, since discs and copied karaoke folders come in either case. Empty
// when a karaoke item has no audio file beside it.
QString FileToProbe(const PlayerState& state, const QString& itemPath);

// Looks into the item about to play (its full queue path). Sets
// StreamSelectMode for containers whose audio streams are switched through
// stream selection (never clears it) and replaces DurationText when a file was
// probed. Leaves the state alone when the file is missing.
ProbeResult ProbePlayingItem(PlayerState& state, const QString& itemPath);

// Writes the captions of a probe into the six items of the video window's
// pop-up menu and the six of the main menu (item k = audio stream k). Does
// nothing when nothing was probed, so the previous item's captions stay.
void ApplyStreamCaptions(const ProbeResult& result, const std::array<QAction*, 6>& popupItems,
                         const std::array<QAction*, 6>& mainItems);

}  // namespace MediaProbe
