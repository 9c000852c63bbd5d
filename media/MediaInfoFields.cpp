#include "MediaInfoFields.h"

#include <MediaInfo/MediaInfo.h>

namespace {

using MediaInfoLib::MediaInfo;

MediaInfoLib::stream_t StreamKind(MediaStream stream) {
    switch (stream) {
    case MediaStream::General: return MediaInfoLib::Stream_General;
    case MediaStream::Video: return MediaInfoLib::Stream_Video;
    case MediaStream::Audio: return MediaInfoLib::Stream_Audio;
    }
    return MediaInfoLib::Stream_General;
}

// The parameter name this library version answers for a plain field.
const wchar_t* ParameterName(MediaField field) {
    switch (field) {
    case MediaField::Format: return L"Format/String";
    case MediaField::FileSize: return L"FileSize/String4";
    case MediaField::Duration: return L"Duration/String1";  // formerly "PlayTime/String1"
    case MediaField::AudioCount: return L"AudioCount";
    case MediaField::Codec: return L"Format";  // "Codec/String" is no longer filled; see CodecText
    case MediaField::SamplingRate: return L"SamplingRate";
    case MediaField::Channels: return L"Channel(s)";  // formerly "Channels"
    case MediaField::BitRate: return L"BitRate/String";
    case MediaField::Language: return L"Language/String";
    case MediaField::Width: return L"Width";
    case MediaField::Height: return L"Height";
    case MediaField::AspectRatio: return L"DisplayAspectRatio/String";  // formerly "AspectRatio/String"
    case MediaField::FrameRate: return L"FrameRate/String";
    case MediaField::Author: return L"Author";
    }
    return L"";
}

QString Get(MediaInfo& info, MediaStream stream, int index, const wchar_t* parameter) {
    return QString::fromStdWString(info.Get(StreamKind(stream), size_t(index), parameter,
                                            MediaInfoLib::Info_Text, MediaInfoLib::Info_Name));
}

// The coding name as the deprecated "Codec/String" worded it: the library now
// splits MPEG codings into a family ("MPEG Video", "MPEG Audio"), a version
// ("Version 2") and for audio a layer ("Layer 3"); these are joined back into
// "MPEG-2 Video" or "MPEG-1 Audio Layer 3" so that the version stays visible
// (it decides whether MPEG-2 video is played through stream selection).
QString CodecText(MediaInfo& info, MediaStream stream, int index) {
    QString format = Get(info, stream, index, L"Format");
    const QString mpeg = QStringLiteral("MPEG ");
    const QString versionPrefix = QStringLiteral("Version ");
    const QString version = Get(info, stream, index, L"Format_Version");
    if (format.startsWith(mpeg) && version.startsWith(versionPrefix))
        format = QStringLiteral("MPEG-") + version.mid(versionPrefix.size()) + u' ' + format.mid(mpeg.size());
    const QString profile = Get(info, stream, index, L"Format_Profile");
    if (format.startsWith(QStringLiteral("MPEG-")) && profile.startsWith(QStringLiteral("Layer ")))
        format += u' ' + profile;
    return format;
}

}  // namespace

QString ReadMediaField(MediaInfo& info, MediaStream stream, int index, MediaField field) {
    if (field == MediaField::Codec)
        return CodecText(info, stream, index);
    return Get(info, stream, index, ParameterName(field));
}
