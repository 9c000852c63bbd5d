/*
 * Reads a karaoke item from disk and pairs it with a screen and the audio played beside it.
 * KaraokeKindOf picks the kind by extension; PrepareKaraokeItem reads the whole file, builds a
 * CdgScreen or a LyricScreen from its bytes, and for CDG and LRC looks up the companion audio
 * through FindCompanionAudio, while a KAR item is its own audio.
 */
#include "KaraokeItem.h"

#include "CdgScreen.h"
#include "FileNames.h"
#include "LyricScreen.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The whole file, opened on the name's real bytes.
std::optional<QByteArray> ReadWhole(const QString& path) {
    // The path is turned back into its raw name bytes for open; QFile then takes over the
    // descriptor and closes it itself.
    const int fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    QFile file;
    // When QFile refuses the descriptor it has not taken ownership, so it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

KaraokeKind KaraokeKindOf(const QString& path) {
    if (path.endsWith(QStringLiteral(".cdg"), Qt::CaseInsensitive)) return KaraokeKind::Cdg;
    if (path.endsWith(QStringLiteral(".lrc"), Qt::CaseInsensitive)) return KaraokeKind::Lrc;
    if (path.endsWith(QStringLiteral(".kar"), Qt::CaseInsensitive)) return KaraokeKind::Kar;
    return KaraokeKind::None;
}

QString FindCompanionAudio(const QString& itemPath) {
    const qsizetype slash = itemPath.lastIndexOf(u'/');
    const qsizetype dot = itemPath.lastIndexOf(u'.');
    // The base name lies between the last slash and the last dot; a dot before the slash belongs
    // to a folder and is ignored. Example: "/music/Song.cdg" gives slash 6, dot 11 and base mid(7,
    // 4) = "Song"; with no slash, slash is -1 and the base starts at 0.
    const QString base = itemPath.mid(slash + 1, (dot > slash ? dot : itemPath.size()) - slash - 1);
    const QString folder = FileNames::folderOf(itemPath);
    for (const char* extension : {".mp3", ".ogg", ".wav", ".flac"}) {
        const QString found = FileNames::findIgnoringCase(folder, base + QLatin1String(extension));
        if (!found.isEmpty()) return found;
    }
    return {};
}

std::optional<KaraokeRendering> PrepareKaraokeItem(const QString& path, KaraokeKind kind, const QFont& lyricFont) {
    const std::optional<QByteArray> bytes = ReadWhole(path);
    if (!bytes) return std::nullopt;
    KaraokeRendering rendering;
    switch (kind) {
    case KaraokeKind::Cdg:
        rendering.screen = std::make_unique<CdgScreen>(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        break;
    case KaraokeKind::Lrc:
        rendering.screen = std::make_unique<LyricScreen>(ParseLrc(*bytes), lyricFont);
        break;
    case KaraokeKind::Kar:
        rendering.screen = std::make_unique<LyricScreen>(ParseKarLyrics(*bytes), lyricFont);
        // Returns before the companion search, so a KAR item never needs another audio file.
        rendering.audioPath = path;  // the MIDI song is its own audio
        return rendering;
    case KaraokeKind::None:
        return std::nullopt;
    }
    // Reached only for CDG and LRC; an unreadable item and a missing companion both give nullopt.
    rendering.audioPath = FindCompanionAudio(path);
    if (rendering.audioPath.isEmpty()) return std::nullopt;
    return rendering;
}
