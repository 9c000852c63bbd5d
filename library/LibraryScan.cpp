#include "LibraryScan.h"

#include "AnsiText.h"
#include "DatabaseError.h"
#include "FileNames.h"
#include "PlainText.h"
#include "SqliteStatement.h"
#include "Unit_DM.h"
#include "library_texts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

#include <algorithm>

using FolderListing::Subfolder;

namespace {

// Levels entered below an artist folder.
constexpr int kLevelsBelowArtist = 3;

// Whole folders are committed at most this far apart, so a build cut short
// (an error, a crash, a kill) keeps every folder entered before the last few
// milliseconds, without paying for a commit after every small folder.
constexpr qint64 kCommitIntervalMs = 10;

// SQLite's own setting, restored after the build.
constexpr int kDefaultWalAutoCheckpoint = 1000;

QStringList DisplayPaths(const QList<Subfolder>& folders) {
    QStringList paths;
    paths.reserve(folders.size());
    for (const Subfolder& folder : folders) paths.append(NameText(folder.path));
    return paths;
}

// The files matching folder + pattern; the folder's own names (listed once)
// serve when the pattern names no sub-folder.
QList<QByteArray> MatchingFiles(const QByteArray& folder, const QList<QByteArray>& names, const QByteArray& pattern) {
    if (pattern.lastIndexOf('/') == 0) return FolderListing::MatchNames(names, pattern.mid(1));
    return FolderListing::ListMatchingFiles(folder + pattern);
}

bool IsAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Resets a statement when a run of it ends, by an error too.
struct ResetAtEnd {
    SqliteStatement& statement;
    ~ResetAtEnd() { statement.reset(); }
};

}  // namespace

QString NameText(const QByteArray& name) { return DecodeAnsiText(name); }

// What one build run needs on every folder: its texts deciphered once, its
// statements prepared once, and the open transaction.
struct LibraryScan::Session {
    explicit Session(TDM& dm)
        : db(dm.A22D1O1Cao1n1()),
          colName(Plain(LibraryTexts::ColName)),
          itemPattern(FileNames::encode(Plain(LibraryTexts::FolderItemPattern))),
          itemTail(FileNames::encode(Plain(LibraryTexts::FolderItemTail))),
          dvdFolderName(Plain(LibraryTexts::DvdFolderName)),
          genreByName(db, Plain(LibraryTexts::SqlGenreByName), dm.databasePath()),
          genreAppend(db, Plain(LibraryTexts::SqlGenreAppend), dm.databasePath()),
          genreNumbers(db, Plain(LibraryTexts::SqlGenreNumbers), dm.databasePath()),
          artistAppend(db, Plain(LibraryTexts::SqlArtistAppend), dm.databasePath()),
          artistNumbers(db, Plain(LibraryTexts::SqlArtistNumbers), dm.databasePath()),
          songAppend(db, Plain(LibraryTexts::SqlSongAppend), dm.databasePath()) {
        // The log is copied into the file once, when the build leaves
        // write-ahead mode, instead of every thousand pages with disk syncs.
        SetWalAutoCheckpoint(db, 0);
        begin();
    }
    ~Session() {
        commit();
        SetWalAutoCheckpoint(db, kDefaultWalAutoCheckpoint);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void begin() {
        inTransaction = db.transaction();
        sinceCommit.start();
    }
    void commit() {
        if (inTransaction) db.commit();
        inTransaction = false;
    }
    // Called between folders.
    void commitWhenDue() {
        if (sinceCommit.elapsed() < kCommitIntervalMs) return;
        commit();
        begin();
    }

    QSqlDatabase db;
    QString colName;
    QByteArray itemPattern;
    QByteArray itemTail;
    QString dvdFolderName;
    SqliteStatement genreByName;
    SqliteStatement genreAppend;
    SqliteStatement genreNumbers;
    SqliteStatement artistAppend;
    SqliteStatement artistNumbers;
    SqliteStatement songAppend;
    QElapsedTimer sinceCommit;
    bool inTransaction = false;
};

LibraryScan::LibraryScan(TDM& dm, QStringList filter) : dm_(dm), filter_(std::move(filter)) {
    for (const QString& entry : filter_) upperFilter_.append(entry.toUpper());
}

LibraryScan::~LibraryScan() = default;

LibraryScan::Session& LibraryScan::session() {
    if (!session_) session_ = std::make_unique<Session>(dm_);
    return *session_;
}

void LibraryScan::Pause(int ms) const {
    if (pauses_) QThread::msleep(ms);
}

void LibraryScan::ClearLibrary() {
    dm_.reconnect();
    // One commit (one set of disk syncs) for the three tables; a failure
    // leaves all three as they were.
    QSqlDatabase db = dm_.A22D1O1Cao1n1();
    const bool inTransaction = db.transaction();
    try {
        dm_.execSql(Plain(LibraryTexts::SqlClearSongs));
        dm_.execSql(Plain(LibraryTexts::SqlClearArtists));
        dm_.execSql(Plain(LibraryTexts::SqlClearGenres));
    } catch (...) {
        if (inTransaction) db.rollback();
        throw;
    }
    if (inTransaction && !db.commit()) throw DatabaseError(TDM::errorText(db.lastError(), dm_.databasePath()));
    dm_.disconnect();
}

bool LibraryScan::Compact(const QString& appFolder, const QString& dbFileName) {
    return TDM::compactDatabase(appFolder, dbFileName);
}

void LibraryScan::OpenForScan() {
    session_.reset();
    dm_.reconnect();
    // Appends are committed to a write-ahead log without a disk sync per
    // commit: a crash or kill keeps every committed folder.
    dm_.execSql(Plain(LibraryTexts::SqlJournalDuringBuild));
    dm_.execSql(Plain(LibraryTexts::SqlSyncDuringBuild));
    session();
}

void LibraryScan::FinishScan() {
    session_.reset();  // commits
    try {
        dm_.execSql(Plain(LibraryTexts::SqlJournalAfterBuild));
    } catch (const DatabaseError&) {
        // Still in write-ahead mode: the file reads the same, nothing is lost.
    }
    dm_.disconnect();
}

void LibraryScan::ScanMainFolders(const QStringList& mainFolders) {
    try {
        for (int i = 0; i < mainFolders.size(); ++i) {
            Pause(20);
            if (progress_.mainFolderSelected) progress_.mainFolderSelected(i);
            QCoreApplication::processEvents();

            QByteArray main = FileNames::encode(mainFolders.at(i));
            if (!main.endsWith('/')) main.append('/');  // the root "/" stays "/"
            path_.clear();
            FolderListing::FolderId mainId;
            if (FolderListing::IdentifyFolder(main, &mainId)) path_.append(mainId);

            const QList<Subfolder> genres = OffPath(FolderListing::ListSubfolders(main));
            if (progress_.genreFoldersListed) progress_.genreFoldersListed(DisplayPaths(genres));
            for (int j = 0; j < genres.size(); ++j) {
                Pause(5);
                if (progress_.genreSelected) progress_.genreSelected(j);
                ScanGenreFolder(genres.at(j));
            }
        }
    } catch (...) {
        path_.clear();
        if (session_) session_->commit();  // keep what was entered before the error
        throw;
    }
    path_.clear();
}

void LibraryScan::ScanGenreFolder(const Subfolder& genre) {
    Session& s = session();
    const QString name = NameText(FolderListing::OwnName(genre.path));
    ArtistNumber = 0;

    bool known = false;
    {
        ResetAtEnd reset{s.genreByName};
        s.genreByName.bindText(1, name);
        known = s.genreByName.step();
    }
    if (!known) {
        try {
            s.genreAppend.bindText(1, name);
            s.genreAppend.execute();
        } catch (const DatabaseError&) {
            // Ignored: the lookup below finds an older row of the name, or none.
        }
    }
    GenreNumber = NumberOf(s.genreNumbers, name, QStringLiteral("yyID"), 1);

    path_.append(genre.id);
    const QList<Subfolder> artists = EnterFolder(genre.path);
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
    Session& s = session();
    const QString name = NameText(FolderListing::OwnName(artist.path));
    try {
        s.artistAppend.bindText(1, name);
        s.artistAppend.bindInteger(2, GenreNumber);
        s.artistAppend.execute();
    } catch (const DatabaseError&) {
        // Ignored: the lookup below finds an older row of the name, or none.
    }
    ArtistNumber = NumberOf(s.artistNumbers, name, QStringLiteral("SwanID"), 0);

    // The artist folder and three levels below it; all carry its number.
    std::function<void(const Subfolder&, int)> enter = [&](const Subfolder& folder, int level) {
        path_.append(folder.id);
        const QList<Subfolder> subfolders = EnterFolder(folder.path);
        if (level < kLevelsBelowArtist) {
            for (const Subfolder& sub : subfolders) enter(sub, level + 1);
        }
        path_.removeLast();
    };
    enter(artist, 0);
}

QList<Subfolder> LibraryScan::EnterFolder(const QByteArray& folder) {
    FolderListing::FolderEntries entries = FolderListing::ListFolder(folder + '/');
    AddSongs(folder, entries.files);
    return OffPath(std::move(entries.subfolders));
}

QList<Subfolder> LibraryScan::OffPath(QList<Subfolder> subfolders) const {
    subfolders.removeIf([this](const Subfolder& sub) { return path_.contains(sub.id); });
    return subfolders;
}

// Walks the rows of a lookup by name and takes the number of the first row
// whose name equals name exactly; fallback when none does.
qint64 LibraryScan::NumberOf(SqliteStatement& lookup, const QString& name, const QString& numberColumn,
                             qint64 fallback) {
    ResetAtEnd reset{lookup};
    const int nameAt = lookup.columnIndex(session().colName);
    const int numberAt = lookup.columnIndex(numberColumn);
    if (nameAt < 0) return fallback;
    lookup.bindText(1, name);
    while (lookup.step()) {
        if (lookup.columnText(nameAt) == name) return numberAt < 0 ? 0 : lookup.columnInteger(numberAt);
    }
    return fallback;
}

bool LibraryScan::IsFilteredExtension(const QString& ext) const {
    const QString upper = ext.toUpper();
    if (upper.isEmpty()) return false;  // a name without a dot is never filtered out
    return upperFilter_.contains(upper);
}

void LibraryScan::AddFolderSongs(const QByteArray& folder) { AddSongs(folder, FolderListing::ListFiles(folder + '/')); }

void LibraryScan::AddSongs(const QByteArray& folder, const QList<QByteArray>& names) {
    Session& s = session();
    if (names.isEmpty()) return;

    // Paths and titles of plain ASCII names are stored as their bytes, which is
    // what their decoded text would store; other names go through the decoding.
    auto appendSong = [&](const QByteArray& path, QByteArrayView titleBytes) {
        ++SongCounter;
        ResetAtEnd reset{s.songAppend};
        if (IsAscii(path) || SongPathValue(path).typeId() == QMetaType::QString) {
            s.songAppend.bindUtf8(1, path);
        } else {
            s.songAppend.bindBlob(1, path);
        }
        const QString title = IsAscii(titleBytes) ? QString() : NameText(titleBytes.toByteArray());
        if (title.isNull()) {
            s.songAppend.bindUtf8(2, titleBytes);
        } else {
            s.songAppend.bindText(2, title);
        }
        s.songAppend.bindInteger(3, ArtistNumber);
        s.songAppend.bindInteger(4, GenreNumber);
        s.songAppend.bindInteger(5, SongCounter);
        s.songAppend.step();
    };

    if (MatchingFiles(folder, names, s.itemPattern).isEmpty()) {
        QByteArray path = folder + '/';
        const qsizetype folderLength = path.size();
        for (const QByteArray& name : names) {
            const qsizetype dot = name.lastIndexOf('.');
            const QString ext = dot < 0 ? QString() : NameText(name.mid(dot)).toUpper();
            if (IsFilteredExtension(ext)) continue;
            path.truncate(folderLength);
            path.append(name);
            appendSong(path, dot < 0 ? QByteArrayView(name) : QByteArrayView(name).first(dot));
        }
    } else {
        // A DVD folder is one item: its VIDEO_TS.IFO (found whatever its
        // letter case), titled after the folder holding the disc.
        const QList<QByteArray> itemFile = MatchingFiles(folder, names, s.itemTail);
        if (itemFile.isEmpty()) return;
        const QByteArray itemPath = folder + s.itemTail.left(s.itemTail.lastIndexOf('/') + 1) + itemFile.first();
        QByteArray titleFolder = folder;
        if (NameText(FolderListing::OwnName(folder)).compare(s.dvdFolderName, Qt::CaseInsensitive) == 0 &&
            titleFolder.lastIndexOf('/') > 0) {
            titleFolder.truncate(titleFolder.lastIndexOf('/'));
        }
        appendSong(itemPath, FolderListing::OwnName(titleFolder));
    }
    s.commitWhenDue();
}
