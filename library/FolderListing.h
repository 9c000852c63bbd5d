#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

// Folder and file listing for the library scan, on the raw bytes of names (a
// name that is not valid UTF-8 still lists and opens). Names beginning with "."
// (hidden on Linux) are left out. Each list is sorted by name, so a build is
// repeatable whatever order the file system returns.
namespace FolderListing {

// Identity of a folder after following links (device and inode).
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct Subfolder {
    QByteArray path;  // path + name, without a closing separator
    FolderId id;
};

// The sub-folders of path (links to folders included). An empty path gives
// nothing; a path without any separator gets one appended first. A folder
// that cannot be opened gives nothing.
QList<Subfolder> ListSubfolders(QByteArray path);

// The names of the entries of path that are not folders. path ends with "/".
QList<QByteArray> ListFiles(const QByteArray& path);

// Both lists of one folder from one reading of it. path ends with "/".
struct FolderEntries {
    QList<QByteArray> files;
    QList<Subfolder> subfolders;
};
FolderEntries ListFolder(const QByteArray& path);

// The names of the non-folder entries matching a full path pattern whose last
// part may hold "*" and "?" (matched without regard to ASCII letter case).
QList<QByteArray> ListMatchingFiles(const QByteArray& pattern);

// The names among names that match a wildcard ("*", "?"; ASCII letter case ignored).
QList<QByteArray> MatchNames(QList<QByteArray> names, const QByteArray& wildcard);

// The identity of path, if it is a folder.
bool IdentifyFolder(const QByteArray& path, FolderId* id);

// The part of path after its last "/" (path without a closing separator).
QByteArray OwnName(const QByteArray& path);

}  // namespace FolderListing
