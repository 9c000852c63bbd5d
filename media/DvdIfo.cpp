/*
 * Reads the audio stream attributes of one DVD title straight from the disc's IFO files.
 * titleSetOf opens the VIDEO_TS.IFO file, checks its signature and looks the title up in a table
 * to find its title set. ReadTitleAudio then opens that set's VTS_nn_0.IFO file and decodes up to
 * eight 8-byte audio attribute entries from its header. Every read goes through readAt, so a short
 * or failed read turns into an empty result rather than partial data.
 */
#include "DvdIfo.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

constexpr qint64 SectorSize = 2048;

// A file of the VIDEO_TS folder, found whatever the case of its name.
QString videoTsFile(const QString& discFolder, const QString& name) {
    QDir disc(discFolder);
    // The folder and file names are compared without case; the first match in directory order
    // wins.
    for (const QString& dir : disc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (dir.compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) != 0) continue;
        QDir videoTs(disc.filePath(dir));
        for (const QString& file : videoTs.entryList(QDir::Files))
            if (file.compare(name, Qt::CaseInsensitive) == 0) return videoTs.filePath(file);
    }
    return {};
}

QByteArray readAt(QFile& file, qint64 offset, qint64 size) {
    if (!file.seek(offset)) return {};
    QByteArray bytes = file.read(size);
    // A short read counts as failure, so callers can index the returned bytes up to size without
    // further checks.
    return bytes.size() == size ? bytes : QByteArray();
}

// Big-endian reads; callers keep `at` inside the buffer because readAt returns exactly the
// requested size or nothing.
uint32_t be16(const QByteArray& b, int at) { return (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]); }
uint32_t be32(const QByteArray& b, int at) { return (be16(b, at) << 16) | be16(b, at + 2); }

// The title set that holds title `title`, and the disc's title count check.
int titleSetOf(const QString& discFolder, int title) {
    QFile vmg(videoTsFile(discFolder, QStringLiteral("VIDEO_TS.IFO")));
    // Every failure returns 0, which ReadTitleAudio rejects as no title set.
    if (!vmg.open(QIODevice::ReadOnly)) return 0;
    const QByteArray header = readAt(vmg, 0, 0xC8);
    if (header.isEmpty() || !header.startsWith("DVDVIDEO-VMG")) return 0;
    // The header's 32-bit value at 0xC4 is a sector number; times 2048 bytes it gives the title
    // table's byte offset.
    const qint64 table = qint64(be32(header, 0xC4)) * SectorSize;
    const QByteArray count = readAt(vmg, table, 8);
    // The table's first 16-bit value is the title count, so titles below 1 or beyond that count
    // are refused.
    if (count.isEmpty() || title < 1 || uint32_t(title) > be16(count, 0)) return 0;
    // Entries of 12 bytes follow an 8-byte table header; for title 3 the entry starts at table + 8
    // + 24, and its byte 6 holds the title set number.
    const QByteArray entry = readAt(vmg, table + 8 + qint64(title - 1) * 12, 12);
    return entry.isEmpty() ? 0 : uint8_t(entry[6]);
}

}  // namespace

std::vector<DvdAudioAttributes> ReadTitleAudio(const QString& discFolder, int title) {
    const int titleSet = titleSetOf(discFolder, title);
    // The set number must fit the two-digit file name VTS_01_0.IFO to VTS_99_0.IFO.
    if (titleSet < 1 || titleSet > 99) return {};
    QFile vts(videoTsFile(discFolder, QStringLiteral("VTS_%1_0.IFO").arg(titleSet, 2, 10, QLatin1Char('0'))));
    if (!vts.open(QIODevice::ReadOnly)) return {};
    // Reads the header up to the end of eight 8-byte audio entries starting at 0x204, so every
    // entry index below 8 stays inside the buffer.
    const QByteArray header = readAt(vts, 0, 0x204 + 8 * 8);
    if (header.isEmpty() || !header.startsWith("DVDVIDEO-VTS")) return {};
    // The stored stream count is capped at 8 to match the entries read.
    const uint32_t count = std::min<uint32_t>(be16(header, 0x202), 8);
    std::vector<DvdAudioAttributes> streams;
    for (uint32_t i = 0; i < count; ++i) {
        const int at = 0x204 + int(i) * 8;
        DvdAudioAttributes audio;
        // The top three bits of an entry's first byte are the coding, the values listed in
        // DvdAudioAttributes.
        audio.coding = uint8_t(header[at]) >> 5;
        audio.rate = ((uint8_t(header[at + 1]) >> 4) & 0x3) == 1 ? 96000 : 48000;
        audio.channels = (uint8_t(header[at + 1]) & 0x7) + 1;
        // The language code is taken only when those two bits of the first byte equal 01 and its
        // first letter is a byte above a space; otherwise the field stays empty.
        if ((uint8_t(header[at]) & 0x0C) == 0x04 && header[at + 2] > ' ')
            audio.language = QString::fromLatin1(header.mid(at + 2, 2));
        streams.push_back(audio);
    }
    return streams;
}
