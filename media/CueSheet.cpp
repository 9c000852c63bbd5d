#include "CueSheet.h"

#include "SheetText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kArtistLabel = QStringLiteral("艺术家: ");
const QString kAlbumLabel = QStringLiteral("    专辑: ");

// Blanks and control characters at both ends go, as a text editor's trim does.
QString trimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// A keyword's value is cut by fixed positions: the keyword and one blank
// (keywordLength + 1 characters) go; a quoted value also loses the opening
// quote and the line's last character, the closing quote.
QString cutValue(const QString& line, qsizetype keywordLength) {
    const qsizetype skip = keywordLength + 1;
    if (!line.contains(u'"'))
        return line.size() > skip ? line.sliced(skip) : QString();
    const qsizetype count = line.size() - (skip + 1) - 1;
    return count > 0 ? line.sliced(skip + 1, count) : QString();
}

QString twoDigits(int64_t value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString lengthText(int64_t seconds) {
    return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
}

// The album part reads the first four counted lines, the track part from the
// fourth on; comment lines do not count.
constexpr int64_t kLastAlbumLine = 4;
constexpr int64_t kFirstTrackLine = 4;

}  // namespace

std::optional<int64_t> DurationTextSeconds(const QString& durationText) {
    // Units of the media library, old and new wording: h, mn or min, s; ms ignored.
    static const QRegularExpression part(QStringLiteral("(?<![0-9])([0-9]{1,9})\\s*(MIN|MN|MS|H|S)(?![A-Z])"));
    const QString upper = durationText.toUpper();
    int64_t seconds = 0;
    bool found = false;
    for (auto it = part.globalMatch(upper); it.hasNext();) {
        const auto match = it.next();
        const int64_t value = match.captured(1).toLongLong();
        const QString unit = match.captured(2);
        if (unit == u"H")
            seconds += value * 3600;
        else if (unit == u"MN" || unit == u"MIN")
            seconds += value * 60;
        else if (unit == u"S")
            seconds += value;
        else
            continue;
        found = true;
    }
    return found ? std::optional<int64_t>(seconds) : std::nullopt;
}

std::optional<int64_t> CueStartSeconds(const QString& cell) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
    const auto match = form.match(cell);
    if (!match.hasMatch())
        return std::nullopt;
    const int64_t minutes = match.captured(1).toLongLong();
    const int64_t seconds = match.captured(2).toLongLong();
    const int64_t frames = match.captured(3).toLongLong();
    if (seconds >= 60 || frames >= 75)
        return std::nullopt;
    return minutes * 60 + seconds;
}

std::optional<int64_t> CueStartTo100ns(const QString& cell) {
    const auto seconds = CueStartSeconds(cell);
    if (!seconds)
        return std::nullopt;
    const int64_t frames = cell.sliced(6, 2).toLongLong();
    constexpr int64_t kUnitsPerSecond = 10'000'000;
    return *seconds * kUnitsPerSecond + frames * kUnitsPerSecond / 75;
}

CueSheetListing ParseCueSheetLines(const QStringList& lines, const QString& durationText) {
    CueSheetListing listing;
    QString artistPart;
    QString albumPart;
    int64_t counted = 0;

    for (const QString& raw : lines) {
        const QString line = trimControls(raw);
        if (line.left(4).toUpper() != u"REM ")
            ++counted;

        if (counted <= kLastAlbumLine) {
            if (line.contains(u"PERFORMER"))
                artistPart = kArtistLabel + cutValue(line, 9);
            if (line.contains(u"TITLE"))
                albumPart = kAlbumLabel + cutValue(line, 5);
            listing.caption = artistPart + albumPart;
        }
        if (counted >= kFirstTrackLine) {
            if (line.contains(u"TITLE")) {
                CueSheetRow track;
                track.number = QString::number(listing.rows.size() + 1);
                track.title = cutValue(line, 5);
                listing.rows.append(track);
            }
            if (line.contains(u"INDEX 01") && !listing.rows.isEmpty())
                listing.rows.last().start = trimControls(line.mid(9));
        }
    }

    // The end marker: the file's total time as MM:SS.
    const auto total = DurationTextSeconds(durationText);
    CueSheetRow endMarker;
    if (total)
        endMarker.start = twoDigits(*total / 60) + u':' + twoDigits(*total % 60);
    listing.rows.append(endMarker);

    // Each length runs to the next start, the last one to the total. A start
    // that is not a sound time, or an end before the start, leaves it empty.
    const qsizetype tracks = listing.trackCount();
    for (qsizetype i = 0; i < tracks; ++i) {
        const auto start = CueStartSeconds(listing.rows[i].start);
        const auto end = i + 1 < tracks ? CueStartSeconds(listing.rows[i + 1].start) : total;
        if (start && end && *end >= *start)
            listing.rows[i].length = lengthText(*end - *start);
    }
    return listing;
}

CueSheetListing ParseCueSheet(const QByteArray& sheet, const QString& durationText) {
    return ParseCueSheetLines(SheetTextLines(sheet), durationText);
}

QString FindCueSheetFile(const QString& mediaPath) {
    const QFileInfo media(mediaPath);
    const QString name = media.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString sheetName = (dot < 0 ? name : name.left(dot)) + QStringLiteral(".cue");
    const QDir folder = media.absoluteDir();

    const QString exact = folder.filePath(sheetName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(sheetName, Qt::CaseInsensitive) == 0 && QFileInfo(folder.filePath(entry)).isFile())
            return folder.filePath(entry);
    }
    return {};
}

QString MediaFolderOf(const QString& mediaPath) {
    QString folder = QFileInfo(mediaPath).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool IgnoresCueSheet(const QString& mediaPath) {
    const QString name = QFileInfo(mediaPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.sliced(dot).toUpper();
    return extension == u".AAC" || extension == u".MP3";
}
