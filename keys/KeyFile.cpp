/*
 * Reads and writes the remote-control key file. FindKeyFile locates it, ParseKeyFileText pulls the
 * RemoteKey section's values into a table-indexed array, and MergeKeyFileText writes those values
 * back into the old text while keeping every other line. Parsing and merging share the same line
 * splitting, header recognition and key lookup, so the key one of them reads is the key the other
 * rewrites. Bytes pass through DecodeAnsiText and EncodeAnsiText, and reads stop at
 * MaxKeyFileBytes.
 */
#include "KeyFile.h"

#include "AnsiText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// A key file is a few hundred bytes; anything beyond this is not read.
constexpr qint64 MaxKeyFileBytes = 1 << 20;

struct SectionHeader {
    bool isHeader = false;
    QString name;
};

SectionHeader ParseHeader(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) return {};
    const qsizetype close = trimmed.indexOf(u']');
    // A header missing its ']' takes the rest of the line, so "[RemoteKey" gives "RemoteKey". "[
    // RemoteKey ]" also gives "RemoteKey" once trimmed.
    return {true, trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed()};
}

bool IsRemoteKeySection(const SectionHeader& header) {
    return header.isHeader && header.name.compare(RemoteKeySection(), Qt::CaseInsensitive) == 0;
}

// The table index of a "key=value" line's key, or -1.
int KeyIndexOf(const QString& line) {
    // A commented-out key such as ";Play=F6" is ignored instead of matched.
    if (line.trimmed().startsWith(u';')) return -1;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return -1;
    const QString key = line.left(equals).trimmed();
    const auto& table = KeyCommandTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (key.compare(QLatin1String(table[i].iniKey), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Returns everything after the first '=', untrimmed: "Play= F6 " gives " F6 ".
QString ValueOf(const QString& line) { return line.mid(line.indexOf(u'=') + 1); }

QStringList SplitLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    // Without this, text ending in a newline would yield an extra empty line, which merging would
    // keep and join back as a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

// A value must stay on its line.
QString KeyLine(std::size_t index, QString value) {
    value.remove(u'\r');
    value.remove(u'\n');
    return QLatin1String(KeyCommandTable()[index].iniKey) + u'=' + value;
}

}  // namespace

QString FindKeyFile(const QString& appFolder) {
    if (appFolder.isEmpty()) return {};
    const QDir folder(appFolder);
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The names the program itself uses come first, should several files differ only by case.
    for (const QString& preferred : {KeyFileName(), QStringLiteral("Remote control key.ini")})
        if (files.contains(preferred)) return folder.filePath(preferred);
    for (const QString& name : files)
        if (name.compare(KeyFileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    return {};
}

KeyFileValues ParseKeyFileText(const QString& text) {
    KeyFileValues values;
    // found keeps the first occurrence of each key and also marks which keys still need their
    // assumed value.
    std::array<bool, KeyCommandCount> found{};
    bool inSection = false;
    for (const QString& line : SplitLines(text)) {
        const SectionHeader header = ParseHeader(line);
        if (header.isHeader) {
            // Any other header ends the section, but a second RemoteKey section is read as well;
            // found stops it from overriding keys already seen.
            inSection = IsRemoteKeySection(header);
            continue;
        }
        if (!inSection) continue;
        const int index = KeyIndexOf(line);
        if (index < 0 || found[index]) continue;
        found[index] = true;
        values[index] = ValueOf(line);
    }
    for (std::size_t i = 0; i < KeyCommandCount; ++i)
        if (!found[i]) values[i] = QString::fromUtf8(KeyCommandTable()[i].assumedValue);
    return values;
}

KeyFileValues ParseKeyFileBytes(const QByteArray& bytes) { return ParseKeyFileText(DecodeAnsiText(bytes)); }

std::optional<KeyFileValues> ReadKeyFileValues(const QString& appFolder) {
    const QString path = FindKeyFile(appFolder);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    // A file that cannot be opened reads as a file without keys: the assumed values.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(MaxKeyFileBytes) : QByteArray();
    return ParseKeyFileBytes(bytes);
}

QString MergeKeyFileText(const QString& oldText, const KeyFileValues& values) {
    QStringList lines = SplitLines(oldText);
    std::array<bool, KeyCommandCount> written{};

    qsizetype sectionEnd = -1;  // one past the section's last non-blank line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!IsRemoteKeySection(ParseHeader(lines[i]))) continue;
        sectionEnd = i + 1;
        for (qsizetype j = i + 1; j < lines.size() && !ParseHeader(lines[j]).isHeader; ++j) {
            if (!lines[j].trimmed().isEmpty()) sectionEnd = j + 1;
            const int index = KeyIndexOf(lines[j]);
            // Later duplicates of a key are left exactly as they are.
            if (index < 0 || written[index]) continue;
            written[index] = true;
            lines[j] = KeyLine(index, values[index]);
        }
        // Only the first RemoteKey section is rewritten.
        break;
    }
    if (sectionEnd < 0) {
        // A blank line separates the new section from old text that ends in a non-blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
        lines.append(u'[' + RemoteKeySection() + u']');
        sectionEnd = lines.size();
    }
    for (std::size_t i = 0; i < KeyCommandCount; ++i)
        if (!written[i]) lines.insert(sectionEnd++, KeyLine(i, values[i]));
    // The output always uses CRLF line ends and a final CRLF, whatever the old text used.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString WriteKeyFileValues(const QString& appFolder, const KeyFileValues& values) {
    if (appFolder.isEmpty()) return QStringLiteral("No program folder to save the remote control keys in.");
    QString path = FindKeyFile(appFolder);
    QString oldText;
    if (path.isEmpty()) {
        // With no file yet, one is created under the program's own file name, starting from empty
        // old text.
        path = QDir(appFolder).filePath(KeyFileName());
    } else {
        QFile old(path);
        // An oversized file is refused, so a merge built from a truncated read never overwrites
        // the rest of it.
        if (old.size() > MaxKeyFileBytes)
            return QStringLiteral("%1 is too large to be a key file.").arg(QDir::toNativeSeparators(path));
        if (!old.open(QIODevice::ReadOnly))
            return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), old.errorString());
        oldText = DecodeAnsiText(old.read(MaxKeyFileBytes));
    }

    QSaveFile file(path);
    const QByteArray bytes = EncodeAnsiText(MergeKeyFileText(oldText, values));
    // commit() alone can rename a file cut short by a full disk over the old
    // one: the buffered bytes must reach the file first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return QStringLiteral("Cannot save %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}
