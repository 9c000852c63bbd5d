#include "FolderListing.h"

#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FolderListing {
namespace {

// Calls visit(name, isFolder, folderId) for every entry of path except "." names.
template <typename Visit>
void ForEachEntry(const QByteArray& path, Visit visit) {
    DIR* dir = ::opendir(path.constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.')) continue;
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
        visit(name, isFolder, id);
    }
    ::closedir(dir);
}

}  // namespace

QList<Subfolder> ListSubfolders(QByteArray path) {
    QList<Subfolder> folders;
    if (path.isEmpty()) return folders;
    if (!path.contains('/')) path.append('/');
    ForEachEntry(path, [&](const QByteArray& name, bool isFolder, const FolderId& id) {
        if (isFolder) folders.append(Subfolder{path + name, id});
    });
    std::sort(folders.begin(), folders.end(),
              [](const Subfolder& a, const Subfolder& b) { return a.path < b.path; });
    return folders;
}

QList<QByteArray> ListFiles(const QByteArray& path) {
    QList<QByteArray> names;
    ForEachEntry(path, [&](const QByteArray& name, bool isFolder, const FolderId&) {
        if (!isFolder) names.append(name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

QList<QByteArray> MatchNames(QList<QByteArray> names, const QByteArray& wildcard) {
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
