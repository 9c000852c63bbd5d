#pragma once

#include "FolderListing.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

class TDM;

// Where a build is, for the builder window's lists (all optional).
struct ScanProgress {
    std::function<void(int index)> mainFolderSelected;
    std::function<void(const QStringList& genreFolders)> genreFoldersListed;
    std::function<void(int index)> genreSelected;
    std::function<void(const QStringList& artistFolders)> artistFoldersListed;
    std::function<void(int index)> artistSelected;
};

// The library build without its window: empty the three tables, compact the
// file, then walk main folders / genre folders / artist folders and three
// further levels, appending one genre row per genre folder, one artist row per
// artist folder and one song row per media file. Errors raise DatabaseError.
class LibraryScan {
public:
    LibraryScan(TDM& dm, QStringList filter);

    // The pauses that let the user follow the highlighted folders (20 ms per
    // main folder, 5 ms per genre and per artist folder); on by default.
    void setPauses(bool on) { pauses_ = on; }
    void setProgress(ScanProgress progress) { progress_ = std::move(progress); }

    // Reconnect, empty the three tables, close.
    void ClearLibrary();
    // Rewrites the closed database so that its numbers restart at 1; false on failure.
    static bool Compact(const QString& appFolder, const QString& dbFileName);
    // Open the connection for the scan.
    void OpenForScan();
    // Walk every main folder in order (each a full path, "/" for the root).
    void ScanMainFolders(const QStringList& mainFolders);
    // Leave the file in its normal journal mode and close the connection.
    void FinishScan();

    // Enters the media files of one folder (full path, no closing separator)
    // under the current ArtistNumber and GenreNumber.
    void AddFolderSongs(const QByteArray& folder);
    // ext (with its dot) upper-cased equals an upper-cased filter entry.
    bool IsFilteredExtension(const QString& ext) const;

    int SongCounter = 0;
    qint64 GenreNumber = 0;
    qint64 ArtistNumber = 0;

private:
    void ScanGenreFolder(const FolderListing::Subfolder& genre);
    void ScanArtistFolder(const FolderListing::Subfolder& artist);
    // Sub-folders of folder not already on the way down from the main folder
    // (a link back up would otherwise enter the same songs again).
    QList<FolderListing::Subfolder> SubfoldersOffPath(const QByteArray& folder) const;
    qint64 NumberOf(const QString& lookupSql, const QString& name, const QString& numberColumn, qint64 fallback);
    void Pause(int ms) const;

    TDM& dm_;
    QStringList filter_;
    bool pauses_ = true;
    ScanProgress progress_;
    QList<FolderListing::FolderId> path_;  // folders from the main folder down to the current one
};

// Display text of a file or folder name (UTF-8, or GB18030 for other bytes).
QString NameText(const QByteArray& name);
