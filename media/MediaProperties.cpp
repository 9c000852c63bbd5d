/*
 * Gathers what the properties window displays. It resolves the item to the file to inspect, reads
 * it once through MediaInfoFile, and copies the general fields, the first video stream's fields,
 * one line per audio stream and the full text report into a MediaProperties value.
 */
#include "MediaProperties.h"

#include "FileNames.h"
#include "MediaInfoFile.h"
#include "MediaProbe.h"

namespace {

QString VideoLine(const MediaInfoFile& file) {
    const auto get = [&](MediaField field) { return file.value(MediaStream::Video, 0, field); };
    // Example: "Video: AVC 1920x1080 (16:9) 25.000 FPS  5000 kb/s"; without video only the
    // separators remain.
    return QStringLiteral("Video: ") + get(MediaField::Codec) + u' ' + get(MediaField::Width) + u'x' +
           get(MediaField::Height) + QStringLiteral(" (") + get(MediaField::AspectRatio) + QStringLiteral(") ") +
           get(MediaField::FrameRate) + QStringLiteral("  ") + get(MediaField::BitRate);
}

}  // namespace

MediaProperties ReadMediaProperties(const PlayerState& state, const QString& statusPath) {
    MediaProperties properties;
    if (statusPath.isEmpty()) return properties;
    properties.path = MediaProbe::FileToProbe(state, statusPath);
    // A resolved path that does not exist stays in path with exists false, so the window can still
    // show which file was meant.
    if (properties.path.isEmpty() || !FileNames::isExistingFile(properties.path)) return properties;

    MediaInfoFile file;
    file.open(properties.path);  // an unreadable file leaves every value empty
    properties.exists = true;
    properties.report = file.report();
    properties.type = file.value(MediaStream::General, 0, MediaField::Format);
    properties.size = file.value(MediaStream::General, 0, MediaField::FileSize);
    properties.length = file.value(MediaStream::General, 0, MediaField::Duration);
    properties.author = file.value(MediaStream::Video, 0, MediaField::Author);
    properties.videoSize = file.value(MediaStream::Video, 0, MediaField::Width) + QStringLiteral(" x ") +
                           file.value(MediaStream::Video, 0, MediaField::Height);
    properties.streamLines << VideoLine(file);
    const int audioCount = file.audioCount();
    // Unlike the probe's six captions, every audio stream gets a line here.
    for (int i = 0; i < audioCount; ++i)
        properties.streamLines << QStringLiteral("Audio #") + QString::number(i + 1) + QStringLiteral(": ") +
                                      file.audioStreamText(i);
    file.close();
    return properties;
}
