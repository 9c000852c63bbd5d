#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One line of timed lyrics: shown from its time until the next line's.
struct LyricLine {
    int64_t timeMs = 0;
    QString text;
};

// Lyric lines sorted by time (lines of equal time keep their order).
using LyricLines = std::vector<LyricLine>;

// The line shown at a time: the last line whose time has come, or -1 before
// the first.
int LyricLineAt(const LyricLines& lines, int64_t timeMs);

// An LRC file: "[mm:ss.xx]text" lines, several time tags on one line, an
// "[offset:+/-ms]" tag (positive: lyrics come earlier), metadata tags such as
// "[ar:...]" ignored, word-level "<mm:ss.xx>" tags removed from the text.
// The text is read by the ANSI rule (UTF-8, else GBK). Lines without a time
// tag and anything unreadable are skipped; never fails.
LyricLines ParseLrc(const QByteArray& bytes);

// The lyric events of a KAR (a standard MIDI file with lyrics): lyric meta
// events, or text events where a file has no lyric events, timed through the
// file's tempo changes. A syllable starting with "/" or "\" begins a new line;
// text events starting with "@" are the file's information, not lyrics. A
// file that is damaged gives the lines read before the damage; never fails.
LyricLines ParseKarLyrics(const QByteArray& bytes);
