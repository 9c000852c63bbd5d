#pragma once

#include <QString>

namespace MediaInfoLib {
class MediaInfo;
}

// The values the player reads from libmediainfo, by meaning. Each one maps to
// the parameter that the installed library version answers (older releases
// used other names, such as "PlayTime/String1" or "Codec/String"; the mapping
// lives in MediaInfoFields.cpp only).
enum class MediaStream { General = 0, Video = 1, Audio = 2 };

enum class MediaField {
    Format,        // container or coding format, e.g. "MPEG-PS", "Matroska", "FLAC"
    FileSize,      // e.g. "25.14 KiB"
    Duration,      // e.g. "1 s 44 ms"
    AudioCount,    // number of audio streams as decimal text, empty when none
    Codec,         // the coding of a stream, e.g. "MPEG-2 Video", "MPEG-1 Audio Layer 3", "AVC"
    SamplingRate,  // in Hz, e.g. "44100"
    Channels,      // e.g. "2"
    BitRate,       // e.g. "192 kb/s"
    Language,      // e.g. "Chinese"
    Width,         // in pixels
    Height,
    AspectRatio,   // display aspect ratio, e.g. "4:3"
    FrameRate,     // e.g. "25.000 FPS"
    Author,
};

// The text the library gives for the field of stream number `index` (0-based)
// of the kind; empty when the value is absent.
QString ReadMediaField(MediaInfoLib::MediaInfo& info, MediaStream stream, int index, MediaField field);
