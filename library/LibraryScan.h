#pragma once

#include "FolderListing.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SqliteStatement;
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
    // Commits what the scan entered if it is destroyed mid-way (an error).
    ~LibraryScan();
    LibraryScan(const LibraryScan&) = delete;
    LibraryScan& operator=(const LibraryScan&) = delete;

    // The pauses that let the user follow the highlighted folders (20 ms per
    // main folder, 5 ms per genre and per artist folder); on by default.
    void setPauses(bool on) { pauses_ = on; }
    void setProgress(ScanProgress progress) { progress_ = std::move(progress); }

    // Reconnect, empty the three tables, close.
    void ClearLibrary();
    // Rewrites the closed database so that its numbers restart at 1; false on failure.
    static bool Compact(const QString& appFolder, const QString& dbFileName);
    // Open the connection for the scan and prepare its statements.
    void OpenForScan();
    // Walk every main folder in order (each a full path, "/" for the root).
    // Whole folders are committed as the walk goes (at most a few milliseconds
    // of work apart) and everything entered is committed when it ends, by an
    // error too.
    void ScanMainFolders(const QStringList& mainFolders);
    // Commit, leave the file in its normal journal mode, close the connection.
    void FinishScan();

    // Enters the media files of one folder (full path, no closing separator)
    // under the current ArtistNumber and GenreNumber. Needs OpenForScan.
    void AddFolderSongs(const QByteArray& folder);
    // ext (with its dot) upper-cased equals an upper-cased filter entry.
    bool IsFilteredExtension(const QString& ext) const;

    int SongCounter = 0;
    qint64 GenreNumber = 0;
    qint64 ArtistNumber = 0;

private:
    struct Session;

    void ScanGenreFolder(const FolderListing::Subfolder& genre);
    void ScanArtistFolder(const FolderListing::Subfolder& artist);
    // Enters the files of folder and returns its sub-folders not already on the
    // way down from the main folder (a link back up would otherwise enter the
    // same songs again).
    QList<FolderListing::Subfolder> EnterFolder(const QByteArray& folder);
    void AddSongs(const QByteArray& folder, const QList<QByteArray>& names);
    QList<FolderListing::Subfolder> OffPath(QList<FolderListing::Subfolder> subfolders) const;
    qint64 NumberOf(SqliteStatement& lookup, const QString& name, const QString& numberColumn, qint64 fallback);
    Session& session();
    void Pause(int ms) const;

    TDM& dm_;
    QStringList filter_;
    QStringList upperFilter_;
    std::unique_ptr<Session> session_;  // from OpenForScan to FinishScan
    bool pauses_ = true;
    ScanProgress progress_;
    QList<FolderListing::FolderId> path_;  // folders from the main folder down to the current one
};

// Display text of a file or folder name (UTF-8, or GB18030 for other bytes).
QString NameText(const QByteArray& name);
