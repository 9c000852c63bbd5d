/*
 * Decides which file stands for a queued item and reads it through MediaInfoFile before it plays.
 * FileToProbe maps karaoke and DVD items to the file that holds the actual audio or video.
 * ProbePlayingItem reads the format, duration and audio streams, updates the shared PlayerState
 * and builds one caption per audio stream. ApplyStreamCaptions then copies those captions into
 * both menus; the properties window uses the same FileToProbe, so both look at the same file.
 */
#include "MediaProbe.h"

#include "FileNames.h"
#include "MediaInfoFile.h"

#include <QAction>

namespace {

QString NameOf(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the whole string is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool PlaysThroughStreamSelection(const QString& format, int audioCount) {
    static const QStringList kContainers = {QStringLiteral("AVI"), QStringLiteral("MPEG-2"),
                                            QStringLiteral("MPEG-4"), QStringLiteral("MATROSKA"),
                                            QStringLiteral("MPEG-TS")};
    // format must already be trimmed and upper-cased; an MPEG-PS file needs at least two audio
    // streams to qualify.
    return kContainers.contains(format) || (format == QStringLiteral("MPEG-PS") && audioCount >= 2);
}

}  // namespace

namespace MediaProbe {

QString FileToProbe(const PlayerState& state, const QString& itemPath) {
    QString path = itemPath;
    if (state.CdgMode || state.LrcMode || state.KarMode) {
        // Strips the last four characters: "/k/Song.cdg" gives "Song.MP3", looked up in "/k"
        // regardless of case; qMax keeps names shorter than four characters from a negative
        // length.
        const QString companion = NameOf(path.left(qMax<qsizetype>(path.size() - 4, 0)) + QStringLiteral(".MP3"));
        path = FileNames::findIgnoringCase(FileNames::folderOf(path), companion);
        if (path.isEmpty()) return {};
    }
    // Checked after the karaoke substitution, on whichever path resulted.
    if (NameOf(path).toUpper() == QStringLiteral("VIDEO_TS.IFO")) {
        const QString vob = FileNames::findIgnoringCase(FileNames::folderOf(path), QStringLiteral("VTS_01_1.VOB"));
        // When no VOB is found the unfound name is used anyway, and the existence check in
        // ProbePlayingItem then returns an unprobed result.
        path = vob.isEmpty() ? FileNames::folderOf(path) + QStringLiteral("/VTS_01_1.VOB") : vob;
    }
    return path;
}

ProbeResult ProbePlayingItem(PlayerState& state, const QString& itemPath) {
    ProbeResult result;
    const QString path = FileToProbe(state, itemPath);
    if (path.isEmpty() || !FileNames::isExistingFile(path)) return result;

    MediaInfoFile file;
    file.open(path);  // an unreadable file gives empty values, which clear the outputs
    result.probed = true;
    result.probedPath = path;
    result.format = file.value(MediaStream::General, 0, MediaField::Format).trimmed().toUpper();
    state.DurationText = file.value(MediaStream::General, 0, MediaField::Duration);
    result.audioCount = file.audioCount();
    // Only ever sets the flag, so a setting from an earlier item carries over.
    if (PlaysThroughStreamSelection(result.format, result.audioCount)) state.StreamSelectMode = true;

    result.videoCodec = file.value(MediaStream::Video, 0, MediaField::Codec).trimmed().toUpper();
    // "MPEG-2 VIDEO" starts with "MPEG-2", so any MPEG-2 video turns stream selection on whatever
    // the container.
    if (result.videoCodec.left(6) == QStringLiteral("MPEG-2")) state.StreamSelectMode = true;

    // Bounded by the six captions: with eight audio streams only 1 to 6 get text, and captions
    // past the stream count stay empty.
    for (int i = 0; i < result.audioCount && i < int(result.captions.size()); ++i)
        result.captions[size_t(i)] = u'#' + QString::number(i + 1) + QStringLiteral(": ") + file.audioStreamText(i);
    file.close();
    return result;
}

void ApplyStreamCaptions(const ProbeResult& result, const std::array<QAction*, 6>& popupItems,
                         const std::array<QAction*, 6>& mainItems) {
    if (!result.probed) return;
    for (size_t k = 0; k < result.captions.size(); ++k) {
        // A menu text takes "&" as a mnemonic mark; the library's text is shown as it is.
        QString caption = result.captions[k];
        // Example: "Rock & Roll" becomes "Rock && Roll", which the menu shows with a single
        // ampersand.
        caption.replace(u'&', QStringLiteral("&&"));
        // Empty captions are written too, blanking the items beyond the file's streams.
        if (popupItems[k] != nullptr) popupItems[k]->setText(caption);
        if (mainItems[k] != nullptr) mainItems[k]->setText(caption);
    }
}

}  // namespace MediaProbe
