#pragma once

// Media for the probe and properties tests, made once per test program with
// ffmpeg (on top of the shared fixtures): MPEG program streams with MPEG-1
// and MPEG-2 video, a tagged Matroska clip, files without audio.

#include <QString>
#include <QStringList>

namespace probefixtures {

// An MPEG program stream 160x120 at 25 frames a second with the given video
// coding ("mpeg1video" or "mpeg2video") and `audioStreams` MP2 tracks (0: none).
QString makeProgramStream(const QString& folder, const QString& name, const QString& videoCodec, int audioStreams);
// A Matroska clip with AVC video and FLAC audio tracks carrying the given
// language tags ("" leaves a track untagged).
QString makeTaggedVideo(const QString& folder, const QString& name, const QStringList& languages);

}  // namespace probefixtures
