#include "LibraryScan.h"

#include "AnsiText.h"
#include "DatabaseError.h"
#include "FileNames.h"
#include "PlainText.h"
#include "Unit_DM.h"
#include "library_texts.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QThread>

using FolderListing::Subfolder;

namespace {

// Levels entered below an artist folder.
constexpr int kLevelsBelowArtist = 3;

// Commits what a folder appended when it ends, normally or by an error, so a
// build cut short keeps every folder entered before the cut.
class FolderTransaction {
public:
    explicit FolderTransaction(QSqlDatabase db) : db_(std::move(db)) { db_.transaction(); }
    ~FolderTransaction() { db_.commit(); }
    FolderTransaction(const FolderTransaction&) = delete;
    FolderTransaction& operator=(const FolderTransaction&) = delete;

private:
    QSqlDatabase db_;
};

QStringList DisplayPaths(const QList<Subfolder>& folders) {
    QStringList paths;
    paths.reserve(folders.size());
    for (const Subfolder& folder : folders) paths.append(NameText(folder.path));
    return paths;
}

}  // namespace

QString NameText(const QByteArray& name) { return DecodeAnsiText(name); }

namespace {

// The files matching folder + pattern; the folder's own names (listed once)
// serve when the pattern names no sub-folder.
QList<QByteArray> MatchingFiles(const QByteArray& folder, const QList<QByteArray>& names, const QByteArray& pattern) {
    if (pattern.lastIndexOf('/') == 0) return FolderListing::MatchNames(names, pattern.mid(1));
    return FolderListing::ListMatchingFiles(folder + pattern);
}

}  // namespace

LibraryScan::LibraryScan(TDM& dm, QStringList filter) : dm_(dm), filter_(std::move(filter)) {}

void LibraryScan::Pause(int ms) const {
    if (pauses_) QThread::msleep(ms);
}

void LibraryScan::ClearLibrary() {
    dm_.reconnect();
    dm_.execSql(Plain(LibraryTexts::SqlClearSongs));
    dm_.execSql(Plain(LibraryTexts::SqlClearArtists));
    dm_.execSql(Plain(LibraryTexts::SqlClearGenres));
    dm_.disconnect();
}

bool LibraryScan::Compact(const QString& appFolder, const QString& dbFileName) {
    return TDM::compactDatabase(appFolder, dbFileName);
}

void LibraryScan::OpenForScan() {
    dm_.reconnect();
    // Appends are committed once per folder to a write-ahead log without a
    // disk sync per commit: a crash or kill keeps every committed folder.
    dm_.execSql(Plain(LibraryTexts::SqlJournalDuringBuild));
    dm_.execSql(Plain(LibraryTexts::SqlSyncDuringBuild));
}

void LibraryScan::FinishScan() {
    try {
        dm_.execSql(Plain(LibraryTexts::SqlJournalAfterBuild));
    } catch (const DatabaseError&) {
        // Still in write-ahead mode: the file reads the same, nothing is lost.
    }
    dm_.disconnect();
}

void LibraryScan::ScanMainFolders(const QStringList& mainFolders) {
    for (int i = 0; i < mainFolders.size(); ++i) {
        Pause(20);
        if (progress_.mainFolderSelected) progress_.mainFolderSelected(i);
        QCoreApplication::processEvents();

        QByteArray main = FileNames::encode(mainFolders.at(i));
        if (!main.endsWith('/')) main.append('/');  // the root "/" stays "/"
        path_.clear();
        FolderListing::FolderId mainId;
        if (FolderListing::IdentifyFolder(main, &mainId)) path_.append(mainId);

        const QList<Subfolder> genres = SubfoldersOffPath(main);
        if (progress_.genreFoldersListed) progress_.genreFoldersListed(DisplayPaths(genres));
        for (int j = 0; j < genres.size(); ++j) {
            Pause(5);
            if (progress_.genreSelected) progress_.genreSelected(j);
            ScanGenreFolder(genres.at(j));
        }
    }
    path_.clear();
}

void LibraryScan::ScanGenreFolder(const Subfolder& genre) {
    const QString name = NameText(FolderListing::OwnName(genre.path));
    ArtistNumber = 0;

    QSqlQuery byName = dm_.prepare(Plain(LibraryTexts::SqlGenreByName));
    byName.addBindValue(name);
    dm_.execPrepared(byName);
    if (!byName.next()) {
        try {
            QSqlQuery append = dm_.prepare(Plain(LibraryTexts::SqlGenreAppend));
            append.addBindValue(name);
            dm_.execPrepared(append);
        } catch (const DatabaseError&) {
            // Ignored: the lookup below finds an older row of the name, or none.
        }
    }
    GenreNumber = NumberOf(Plain(LibraryTexts::SqlGenreNumbers), name, QStringLiteral("yyID"), 1);

    path_.append(genre.id);
    AddFolderSongs(genre.path);
    const QList<Subfolder> artists = SubfoldersOffPath(genre.path + '/');
    if (progress_.artistFoldersListed) progress_.artistFoldersListed(DisplayPaths(artists));
    for (int k = 0; k < artists.size(); ++k) {
        Pause(5);
        if (progress_.artistSelected) progress_.artistSelected(k);
        QCoreApplication::processEvents();
        ScanArtistFolder(artists.at(k));
    }
    path_.removeLast();
}

void LibraryScan::ScanArtistFolder(const Subfolder& artist) {
    const QString name = NameText(FolderListing::OwnName(artist.path));
    try {
        QSqlQuery append = dm_.prepare(Plain(LibraryTexts::SqlArtistAppend));
        append.addBindValue(name);
        append.addBindValue(GenreNumber);
        dm_.execPrepared(append);
    } catch (const DatabaseError&) {
        // Ignored: the lookup below finds an older row of the name, or none.
    }
    ArtistNumber = NumberOf(Plain(LibraryTexts::SqlArtistNumbers), name, QStringLiteral("SwanID"), 0);

    // The artist folder and three levels below it; all carry its number.
    std::function<void(const Subfolder&, int)> enter = [&](const Subfolder& folder, int level) {
        path_.append(folder.id);
        AddFolderSongs(folder.path);
        if (level < kLevelsBelowArtist) {
            for (const Subfolder& sub : SubfoldersOffPath(folder.path + '/')) enter(sub, level + 1);
        }
        path_.removeLast();
    };
    enter(artist, 0);
}

QList<Subfolder> LibraryScan::SubfoldersOffPath(const QByteArray& folder) const {
    QList<Subfolder> subfolders = FolderListing::ListSubfolders(folder);
    subfolders.removeIf([this](const Subfolder& sub) { return path_.contains(sub.id); });
    return subfolders;
}

// Walks the rows of a lookup by name and takes the number of the first row
// whose name equals name exactly; fallback when none does.
qint64 LibraryScan::NumberOf(const QString& lookupSql, const QString& name, const QString& numberColumn,
                             qint64 fallback) {
    QSqlQuery rows = dm_.prepare(lookupSql);
    rows.addBindValue(name);
    dm_.execPrepared(rows);
    const QString nameColumn = Plain(LibraryTexts::ColName);
    while (rows.next()) {
        if (rows.value(nameColumn).toString() == name) return rows.value(numberColumn).toLongLong();
    }
    return fallback;
}

bool LibraryScan::IsFilteredExtension(const QString& ext) const {
    const QString upper = ext.toUpper();
    if (upper.isEmpty()) return false;  // a name without a dot is never filtered out
    for (const QString& entry : filter_) {
        if (entry.toUpper() == upper) return true;
    }
    return false;
}

void LibraryScan::AddFolderSongs(const QByteArray& folder) {
    const QList<QByteArray> names = FolderListing::ListFiles(folder + '/');
    if (names.isEmpty()) return;

    FolderTransaction transaction(dm_.A22D1O1Cao1n1());
    QSqlQuery append = dm_.prepare(Plain(LibraryTexts::SqlSongAppend));
    auto appendSong = [&](const QByteArray& path, const QString& title) {
        ++SongCounter;
        append.addBindValue(SongPathValue(path));
        append.addBindValue(title);
        append.addBindValue(ArtistNumber);
        append.addBindValue(GenreNumber);
        append.addBindValue(SongCounter);
        dm_.execPrepared(append);
    };

    if (MatchingFiles(folder, names, FileNames::encode(Plain(LibraryTexts::FolderItemPattern))).isEmpty()) {
        for (const QByteArray& name : names) {
            const qsizetype dot = name.lastIndexOf('.');
            const QString ext = dot < 0 ? QString() : NameText(name.mid(dot)).toUpper();
            if (IsFilteredExtension(ext)) continue;
            appendSong(folder + '/' + name, NameText(dot < 0 ? name : name.left(dot)));
        }
        return;
    }

    // A DVD folder is one item: its VIDEO_TS.IFO (found whatever its letter
    // case), titled after the folder holding the disc.
    const QByteArray tail = FileNames::encode(Plain(LibraryTexts::FolderItemTail));
    const QList<QByteArray> itemFile = MatchingFiles(folder, names, tail);
    if (itemFile.isEmpty()) return;
    const QByteArray itemPath = folder + tail.left(tail.lastIndexOf('/') + 1) + itemFile.first();
    QByteArray titleFolder = folder;
    if (NameText(FolderListing::OwnName(folder)).compare(Plain(LibraryTexts::DvdFolderName), Qt::CaseInsensitive) == 0 &&
        titleFolder.lastIndexOf('/') > 0) {
        titleFolder.truncate(titleFolder.lastIndexOf('/'));
    }
    appendSong(itemPath, NameText(FolderListing::OwnName(titleFolder)));
}
