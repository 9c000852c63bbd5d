#include "FolderListing.h"

#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {
namespace {

// Calls visit(name, isFolder, folderId) for every entry of path except "."
// names. Reads the entries in large blocks straight from the folder (what
// readdir does, without its per-folder set-up calls).
template <typename Visit>
void ForEachEntry(const QByteArray& path, Visit visit) {
    const int dirFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    alignas(dirent64) char block[32768];
    for (;;) {
        const ssize_t size = ::getdents64(dirFd, block, sizeof block);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block + at);
            at += entry->d_reclen;
            if (entry->d_name[0] == '.') continue;
            bool isFolder = entry->d_type == DT_DIR;
            FolderId id;
            if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st {};
                // Follows links; a broken link stays a non-folder entry.
                if (::fstatat(dirFd, entry->d_name, &st, 0) == 0) {
                    isFolder = S_ISDIR(st.st_mode);
                    id = FolderId{st.st_dev, st.st_ino};
                }
            }
            visit(QByteArray(entry->d_name), isFolder, id);
        }
    }
    ::close(dirFd);
}

}  // namespace

FolderEntries ListFolder(const QByteArray& path) {
    FolderEntries entries;
    ForEachEntry(path, [&](const QByteArray& name, bool isFolder, const FolderId& id) {
        if (isFolder) {
            entries.subfolders.append(Subfolder{path + name, id});
        } else {
            entries.files.append(name);
        }
    });
    std::sort(entries.files.begin(), entries.files.end());
    std::sort(entries.subfolders.begin(), entries.subfolders.end(),
              [](const Subfolder& a, const Subfolder& b) { return a.path < b.path; });
    return entries;
}

QList<Subfolder> ListSubfolders(QByteArray path) {
    if (path.isEmpty()) return {};
    if (!path.contains('/')) path.append('/');
    return ListFolder(path).subfolders;
}

QList<QByteArray> ListFiles(const QByteArray& path) { return ListFolder(path).files; }

QList<QByteArray> MatchNames(QList<QByteArray> names, const QByteArray& wildcard) {
    // A plain ASCII name (no wildcard or set) is a comparison without regard
    // to ASCII letter case; no expression is needed for it.
    const bool plain = std::all_of(wildcard.begin(), wildcard.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '*' && c != '?' && c != '[' && c != '\\';
    });
    if (plain) {
        names.removeIf([&](const QByteArray& name) { return name.compare(wildcard, Qt::CaseInsensitive) != 0; });
        return names;
    }
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(QString::fromLatin1(wildcard)),
                                   QRegularExpression::CaseInsensitiveOption);
    // Latin-1 keeps one character per byte, so the match sees every name.
    names.removeIf([&](const QByteArray& name) { return !match.match(QString::fromLatin1(name)).hasMatch(); });
    return names;
}

QList<QByteArray> ListMatchingFiles(const QByteArray& pattern) {
    const qsizetype slash = pattern.lastIndexOf('/');
    const QByteArray folder = pattern.left(slash + 1);
    return MatchNames(ListFiles(folder.isEmpty() ? QByteArray("./") : folder), pattern.mid(slash + 1));
}

bool IdentifyFolder(const QByteArray& path, FolderId* id) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *id = FolderId{st.st_dev, st.st_ino};
    return true;
}

QByteArray OwnName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

}  // namespace FolderListing
