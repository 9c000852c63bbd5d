#pragma once

#include "PlayerState.h"

#include <QString>
#include <QStringList>

// What the properties window shows for a file, read once when it opens.
struct MediaProperties {
    QString path;            // the file shown (after the karaoke and DVD substitutions); empty: nothing to show
    bool exists = false;     // the file is there and was read
    QString type;            // general format
    QString size;            // file size text
    QString length;          // duration text
    QString videoSize;       // "W x H" (" x " alone without video)
    QString author;
    QStringList streamLines; // "Video: ..." then "Audio #k: ..." for every audio stream
    QString report;          // the library's text report
};

// Reads the properties of the item the player started last (statusPath, the
// path in the status bar), with the same substitutions as the media probe.
MediaProperties ReadMediaProperties(const PlayerState& state, const QString& statusPath);
