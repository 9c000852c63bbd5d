/*
 * Builds ffmpeg command lines that author small test clips: one second of a 160x120 test picture
 * at 25 frames a second plus one generated sine tone per audio stream. The result is written
 * either as an MPEG program stream with MP2 audio or as Matroska with AVC video, FLAC audio and
 * optional language tags. The picture is always input 0, so audio input i is input i+1.
 */
#include "ProbeFixtures.h"

#include "MediaFixtures.h"

namespace probefixtures {
namespace {

QStringList Picture() {
    return {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};
}

// Tone frequency is 330 + 110 * index: stream 0 gets 330 Hz and stream 1 gets 440 Hz, so every
// stream carries a different tone.
QStringList Tone(int index) {
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=1").arg(330 + 110 * index)};
}

}  // namespace

QString makeProgramStream(const QString& folder, const QString& name, const QString& videoCodec, int audioStreams) {
    const QString path = folder + "/" + name;
    QStringList arguments{"-y", "-v", "error"};
    arguments += Picture();
    for (int i = 0; i < audioStreams; ++i) arguments += Tone(i);
    arguments += {"-map", "0:v"};
    // Offset by one because input 0 is the picture.
    for (int i = 0; i < audioStreams; ++i) arguments += {"-map", QStringLiteral("%1:a").arg(i + 1)};
    // All MP2 tracks are forced to two channels at 192 kb/s.
    arguments += {"-c:v", videoCodec, "-c:a", "mp2", "-ac", "2", "-b:a", "192k", "-f", "vob", path};
    fixtures::runTool("ffmpeg", arguments);
    return path;
}

QString makeTaggedVideo(const QString& folder, const QString& name, const QStringList& languages) {
    const QString path = folder + "/" + name;
    QStringList arguments{"-y", "-v", "error"};
    arguments += Picture();
    for (int i = 0; i < languages.size(); ++i) arguments += Tone(i);
    arguments += {"-map", "0:v"};
    for (int i = 0; i < languages.size(); ++i) {
        arguments += {"-map", QStringLiteral("%1:a").arg(i + 1)};
        // An empty language adds no metadata option, so that track stays untagged.
        if (!languages[i].isEmpty())
            arguments += {QStringLiteral("-metadata:s:a:%1").arg(i), "language=" + languages[i]};
    }
    arguments += {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "flac", "-ac", "2", "-f", "matroska", path};
    fixtures::runTool("ffmpeg", arguments);
    return path;
}

}  // namespace probefixtures
