/*
 * Converts Linux file names between raw bytes and QString without loss, and uses the raw bytes for
 * file checks, directory listing and file URIs. decode copies each valid UTF-8 sequence and maps
 * every other byte to a lone surrogate; encode reverses that, so a path read with decode reaches
 * stat, opendir or a URI unchanged.
 */
#include "FileNames.h"

#include <QDir>

#include <dirent.h>
#include <sys/stat.h>

namespace FileNames {
namespace {

// Bytes 0x80..0xFF that are not valid UTF-8 map to U+DC80..U+DCFF; bytes below 0x80 are always
// valid, so U+DC00..U+DC7F never appear.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence starting at p, or 0 when it is not valid.
int validSequenceLength(const unsigned char* p, qsizetype left) {
    const unsigned char c = p[0];
    int len;
    uint32_t cp;
    if (c < 0x80) return 1;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5..0xFF cannot start
    // any sequence, so both fall to the invalid case.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return 0;
    if (left < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong three- and four-byte forms and code points past U+10FFFF are refused, so each such
    // byte is escaped on its own.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;  // encoded surrogates are not valid UTF-8
    return len;
}

}  // namespace

QString decode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const int len = validSequenceLength(p + i, n - i);
        // Example: bytes 61 E9 62 give 'a', then E9 (a three-byte lead with only two bytes left)
        // becomes U+DCE9, then 'b'; encode turns them back into 61 E9 62.
        if (len == 0) {
            out.append(QChar(char16_t(kEscapeBase + p[i])));
            ++i;
        } else {
            out.append(QString::fromUtf8(bytes.constData() + i, len));
            i += len;
        }
    }
    return out;
}

QByteArray encode(const QString& name) {
    QByteArray out;
    out.reserve(name.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        const bool escaped = u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF;
        // A real surrogate pair is skipped whole: its low half can lie in U+DC80..U+DCFF and would
        // otherwise be taken for an escaped byte.
        const bool pairedHigh = QChar::isHighSurrogate(u) && i + 1 < name.size() &&
                                QChar::isLowSurrogate(name.at(i + 1).unicode());
        if (pairedHigh) { ++i; continue; }
        if (escaped) {
            // Text between escapes is flushed as UTF-8 before the raw byte, so the bytes keep
            // their order.
            out.append(name.mid(start, i - start).toUtf8());
            out.append(char(u - kEscapeBase));
            start = i + 1;
        }
    }
    out.append(name.mid(start).toUtf8());
    return out;
}

bool isExistingFile(const QString& name) {
    if (name.isEmpty()) return false;
    struct stat st {};
    // stat follows symbolic links, so a link to a file counts; anything that is not a directory,
    // such as a device, also counts.
    return ::stat(encode(name).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QByteArray toUri(const QString& name) {
    QByteArray bytes = encode(name);
    if (!bytes.startsWith('/')) bytes = encode(QDir::currentPath()) + '/' + bytes;
    // Percent-encode everything but the unreserved characters and "/".
    return QByteArray("file://") + bytes.toPercentEncoding("/");
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // Examples: 'a/b/c.mp3' gives 'a/b', '/c.mp3' gives '' for the root, and 'c.mp3' gives '.'.
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

QString findIgnoringCase(const QString& folder, const QString& name) {
    const QString exact = folder + u'/' + name;
    if (isExistingFile(exact)) return exact;
    // An empty folder means the root, and the listing is opened on its real bytes; a folder that
    // cannot be opened gives an empty result.
    DIR* dir = ::opendir(encode(folder.isEmpty() ? QStringLiteral("/") : folder).constData());
    if (dir == nullptr) return {};
    QString found;
    while (const dirent* entry = ::readdir(dir)) {
        const QString entryName = decode(QByteArray(entry->d_name));
        const QString candidate = folder + u'/' + entryName;
        // The first case-insensitive match in readdir order that is an existing non-directory
        // wins, so a directory with a matching name is passed over.
        if (entryName.compare(name, Qt::CaseInsensitive) == 0 && isExistingFile(candidate)) {
            found = candidate;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace FileNames
