#pragma once

#include <QString>

#include <vector>

// The stream attributes a disc stores for each title in its IFO files (the
// DVD source does not report sampling rate and channel count).
struct DvdAudioAttributes {
    int coding = -1;   // 0 AC-3, 2 MPEG-1, 3 MPEG-2 extended, 4 LPCM, 6 DTS
    int rate = 48000;  // Hz
    int channels = 2;
    QString language;  // ISO 639 two-letter code, empty when not given
};

// The audio streams of title `title` (1-based) of the disc in `discFolder`;
// empty when the IFO files cannot be read or do not hold that title.
std::vector<DvdAudioAttributes> ReadTitleAudio(const QString& discFolder, int title);
