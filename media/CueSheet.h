#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

// One row of the sheet grid, column by column as the grid shows it.
struct CueSheetRow {
    QString number;  // 1-based track number; empty in the end marker
    QString title;   // track title; empty in the end marker
    QString length;  // m:ss; empty when the track's start or end is not a sound time
    QString start;   // mm:ss:ff as the sheet writes it; the end marker holds the total MM:SS
};

// What a sheet shows: the caption over the grid and the rows, the tracks in
// sheet order followed by the end marker.
struct CueSheetListing {
    QString caption;
    QVector<CueSheetRow> rows;

    qsizetype trackCount() const { return rows.size() - 1; }
};

// Lists a sheet's tracks. The lines are the sheet's text split into lines;
// durationText is the playing file's duration as the media library words it
// ("45mn 30s 500ms", "1 h 5 min 9 s"), which gives the end marker and the last
// track's length. Never fails: lines that match nothing are skipped.
CueSheetListing ParseCueSheetLines(const QStringList& lines, const QString& durationText);

// The whole reader over the bytes of a sheet file: decode, split, list.
CueSheetListing ParseCueSheet(const QByteArray& sheet, const QString& durationText);

// Whole seconds of a duration text; nullopt when it names no hours, minutes or seconds.
std::optional<int64_t> DurationTextSeconds(const QString& durationText);

// A start cell "mm:ss:ff" (two-digit minutes, seconds below 60, frames of
// 1/75 s below 75) as whole seconds; nullopt for anything else.
std::optional<int64_t> CueStartSeconds(const QString& cell);

// The same cell as a position in 100-nanosecond units, frames included.
std::optional<int64_t> CueStartTo100ns(const QString& cell);

// The sheet beside a media file: same folder and base name with ".cue", the
// name matched without regard to case (collections come from disks that
// ignore case). Only a regular file counts. Empty when there is none.
QString FindCueSheetFile(const QString& mediaPath);

// The media file's folder with a trailing separator.
QString MediaFolderOf(const QString& mediaPath);

// MP3 and AAC items never show a sheet.
bool IgnoresCueSheet(const QString& mediaPath);
