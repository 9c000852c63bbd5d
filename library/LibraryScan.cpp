#include "LibraryScan.h"

#include "AnsiText.h"
#include "DatabaseError.h"
#include "FileNames.h"
#include "PlainText.h"
#include "Unit_DM.h"
#include "library_texts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <sqlite3.h>

using FolderListing::Subfolder;

namespace {

// Levels entered below an artist folder.
constexpr int kLevelsBelowArtist = 3;

// Whole folders are committed at most this far apart, so a build cut short
// (an error, a crash, a kill) keeps every folder entered before the last few
// milliseconds, without paying for a commit after every small folder.
constexpr qint64 kCommitIntervalMs = 10;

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

// The song append on the connection's own SQLite handle: the hot path of a
// build, one row per file. Values are bound as the SQL module binds them (text
// from UTF-16, integers as 64-bit, a non-UTF-8 path as a blob), so the rows
// are the same; only the per-row conversions of the module are left out.
class SongAppend {
public:
    SongAppend(const QSqlDatabase& db, const QString& sql, QString databasePath)
        : databasePath_(std::move(databasePath)) {
        const QVariant handle = db.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) Raise("no SQLite handle");
        db_ = *static_cast<sqlite3* const*>(handle.constData());
        const QByteArray text = sql.toUtf8();
        if (!db_ || sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK)
            Raise("Unable to execute statement");
    }
    ~SongAppend() { sqlite3_finalize(statement_); }
    SongAppend(const SongAppend&) = delete;
    SongAppend& operator=(const SongAppend&) = delete;

    void run(const QByteArray& path, const QString& title, qint64 artist, qint64 genre, qint64 serial) {
        sqlite3_reset(statement_);
        if (SongPathValue(path).typeId() == QMetaType::QString) {
            sqlite3_bind_text(statement_, 1, path.constData(), int(path.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_blob(statement_, 1, path.constData(), int(path.size()), SQLITE_STATIC);
        }
        sqlite3_bind_text16(statement_, 2, title.utf16(), int(title.size() * sizeof(char16_t)), SQLITE_STATIC);
        sqlite3_bind_int64(statement_, 3, artist);
        sqlite3_bind_int64(statement_, 4, genre);
        sqlite3_bind_int64(statement_, 5, serial);
        const int result = sqlite3_step(statement_);
        sqlite3_clear_bindings(statement_);
        if (result != SQLITE_DONE) Raise("Unable to fetch row");
    }

private:
    [[noreturn]] void Raise(const char* what) const {
        const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        throw DatabaseError(TDM::errorText(
            QSqlError(QString::fromLatin1(what), detail, QSqlError::StatementError), databasePath_));
    }

    QString databasePath_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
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
          genreByName(dm.prepare(Plain(LibraryTexts::SqlGenreByName))),
          genreAppend(dm.prepare(Plain(LibraryTexts::SqlGenreAppend))),
          genreNumbers(dm.prepare(Plain(LibraryTexts::SqlGenreNumbers))),
          artistAppend(dm.prepare(Plain(LibraryTexts::SqlArtistAppend))),
          artistNumbers(dm.prepare(Plain(LibraryTexts::SqlArtistNumbers))),
          songAppend(db, Plain(LibraryTexts::SqlSongAppend), dm.databasePath()) {
        begin();
    }
    ~Session() { commit(); }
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
    QSqlQuery genreByName;
    QSqlQuery genreAppend;
    QSqlQuery genreNumbers;
    QSqlQuery artistAppend;
    QSqlQuery artistNumbers;
    SongAppend songAppend;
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
    dm_.execSql(Plain(LibraryTexts::SqlClearSongs));
    dm_.execSql(Plain(LibraryTexts::SqlClearArtists));
    dm_.execSql(Plain(LibraryTexts::SqlClearGenres));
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

    s.genreByName.bindValue(0, name);
    dm_.execPrepared(s.genreByName);
    const bool known = s.genreByName.next();
    s.genreByName.finish();
    if (!known) {
        try {
            s.genreAppend.bindValue(0, name);
            dm_.execPrepared(s.genreAppend);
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
        s.artistAppend.bindValue(0, name);
        s.artistAppend.bindValue(1, GenreNumber);
        dm_.execPrepared(s.artistAppend);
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
qint64 LibraryScan::NumberOf(QSqlQuery& lookup, const QString& name, const QString& numberColumn, qint64 fallback) {
    lookup.bindValue(0, name);
    dm_.execPrepared(lookup);
    qint64 number = fallback;
    while (lookup.next()) {
        if (lookup.value(session().colName).toString() == name) {
            number = lookup.value(numberColumn).toLongLong();
            break;
        }
    }
    lookup.finish();
    return number;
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

    auto appendSong = [&](const QByteArray& path, const QString& title) {
        ++SongCounter;
        s.songAppend.run(path, title, ArtistNumber, GenreNumber, SongCounter);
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
            appendSong(path, NameText(dot < 0 ? name : name.left(dot)));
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
        appendSong(itemPath, NameText(FolderListing::OwnName(titleFolder)));
    }
    s.commitWhenDue();
}
