/*
 * Keeps the library's Qt SQLite connection under a name unique to each TDM object and publishes
 * the latest object through the global DM. connectForTreeLoad fixes the connection string and file
 * path from the data folder, and open, reconnect and disconnect reuse them. disconnect first drops
 * the three shared queries, so none outlives the open connection. The query helpers throw
 * DatabaseError with text from errorText. compactDatabase writes a compacted copy through a
 * separate temporary connection and swaps it in. The two song-path helpers store a path as text
 * when it decodes as UTF-8, and as raw bytes otherwise.
 */
#include "Unit_DM.h"

#include "DatabaseError.h"
#include "FileNames.h"
#include "PlainText.h"
#include "library_texts.h"

#include <QDir>
#include <QSqlError>
#include <QStringDecoder>
#include <QUrl>

#include <filesystem>
#include <system_error>

// Points at the most recently constructed TDM; a destructor clears it only while it still points
// at that object.
TDM* DM = nullptr;

namespace {

const char* const kDriver = "QSQLITE";

// "file://" + the percent-encoded folder ("/" kept) + the file name and options.
QString connectionStringFor(const QString& appFolder) {
    // Every byte except unreserved characters and "/" becomes %XX, so a space becomes %20.
    const QByteArray folder = FileNames::encode(appFolder).toPercentEncoding("/");
    return Plain(LibraryTexts::ConnStringHead) + QString::fromLatin1(folder) +
           Plain(LibraryTexts::ConnStringTail);
}

QString fileNameFromConnectionTail(const QString& tail) {
    const qsizetype query = tail.indexOf(QLatin1Char('?'));
    // "x.db?mode=ro" gives "x.db"; text without "?" comes back whole.
    return query < 0 ? tail : tail.left(query);
}

}  // namespace

TDM::TDM(QObject* parent)
    : QObject(parent), connectionName_(QStringLiteral("lyrabox-dm-%1").arg(quintptr(this))) {
    // Registered closed; nothing opens until open().
    QSqlDatabase::addDatabase(kDriver, connectionName_);
    DM = this;
}

TDM::~TDM() {
    disconnect();
    // removeDatabase needs every query on the connection gone first.
    releaseQueries();
    QSqlDatabase::removeDatabase(connectionName_);
    if (DM == this) DM = nullptr;
}

// Looks the connection up without opening it.
QSqlDatabase TDM::A22D1O1Cao1n1() const { return QSqlDatabase::database(connectionName_, false); }

void TDM::connectForTreeLoad(const QString& appFolder) {
    disconnect();
    connectionString_ = connectionStringFor(appFolder);
    // appFolder is joined without a separator, so it must already end with one.
    databasePath_ = appFolder + fileNameFromConnectionTail(Plain(LibraryTexts::ConnStringTail));
    open();
}

void TDM::reconnect() {
    disconnect();
    open();
}

void TDM::open() {
    // Before connectForTreeLoad there is no string, so reconnect fails here too.
    if (connectionString_.isEmpty())
        throw DatabaseError(QStringLiteral("The library database has not been located yet."));
    QSqlDatabase db = A22D1O1Cao1n1();
    db.setDatabaseName(connectionString_);
    db.setConnectOptions(Plain(LibraryTexts::ConnOptions));
    if (!db.open()) throw DatabaseError(errorText(db.lastError(), databasePath_));
}

void TDM::disconnect() {
    // Queries go before the close, so none is left on a closed connection.
    releaseQueries();
    QSqlDatabase db = A22D1O1Cao1n1();
    if (db.isOpen()) db.close();
}

bool TDM::isOpen() const { return A22D1O1Cao1n1().isOpen(); }

void TDM::releaseQueries() {
    ADOGenre = QSqlQuery();
    ADOArtist = QSqlQuery();
    ADOMovie = QSqlQuery();
}

void TDM::openQuery(QSqlQuery& query, const QString& sql) {
    query = QSqlQuery(A22D1O1Cao1n1());
    // Forward-only, so the driver need not keep rows already passed.
    query.setForwardOnly(true);
    if (!query.exec(sql)) throw DatabaseError(errorText(query.lastError(), databasePath_));
}

void TDM::execSql(const QString& sql) {
    QSqlQuery query(A22D1O1Cao1n1());
    if (!query.exec(sql)) throw DatabaseError(errorText(query.lastError(), databasePath_));
}

QSqlQuery TDM::prepare(const QString& sql) {
    QSqlQuery query(A22D1O1Cao1n1());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DatabaseError(errorText(query.lastError(), databasePath_));
    return query;
}

void TDM::execPrepared(QSqlQuery& query) {
    if (!query.exec()) throw DatabaseError(errorText(query.lastError(), databasePath_));
}

QString TDM::errorText(const QSqlError& error, const QString& path) {
    // Database text "disk I/O error" with driver text "Unable to fetch row" gives "Unable to fetch
    // row: disk I/O error", then a new line and the path with native separators.
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (!driver.isEmpty()) text = text.isEmpty() ? driver : driver + QStringLiteral(": ") + text;
    return QStringLiteral("%1\n%2").arg(text, QDir::toNativeSeparators(path));
}

bool TDM::compactDatabase(const QString& appFolder, const QString& dbFileName) {
    const QString source = appFolder + dbFileName;
    const QString target = appFolder + Plain(LibraryTexts::CompactPrefix) + dbFileName;
    const QByteArray sourceBytes = FileNames::encode(source);
    const QByteArray targetBytes = FileNames::encode(target);
    std::error_code ec;
    // A copy left by an earlier run is removed first; a missing one is no error, but one that
    // cannot be removed stops the compact.
    std::filesystem::remove(targetBytes.toStdString(), ec);
    if (ec) return false;
    if (!std::filesystem::is_regular_file(sourceBytes.toStdString(), ec)) return false;

    bool written = false;
    // A separate connection, named after a local's address, so the library connection is left as
    // it is.
    const QString name = QStringLiteral("lyrabox-compact-%1").arg(quintptr(&written));
    {
        // The block ends this handle before removeDatabase, which needs it gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(connectionStringFor(appFolder));
        db.setConnectOptions(Plain(LibraryTexts::ConnOptions));
        if (db.open()) {
            QSqlQuery vacuum(db);
            written = vacuum.prepare(Plain(LibraryTexts::SqlCompactInto));
            if (written) {
                // The target path is bound as the statement's only parameter.
                vacuum.addBindValue(target);
                written = vacuum.exec();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!written) {
        // A half-written copy is removed.
        std::filesystem::remove(targetBytes.toStdString(), ec);
        return false;
    }
    // A journal left beside the original (another connection, a crash) belongs
    // to the old file; the new file must not meet it, so keep the old file then.
    for (const char* suffix : {"-wal", "-journal"}) {
        // A missing journal sets ec, which counts as no journal.
        if (std::filesystem::file_size((sourceBytes + suffix).toStdString(), ec) > 0 && !ec) {
            std::filesystem::remove(targetBytes.toStdString(), ec);
            return false;
        }
    }
    // The rename puts the copy in place of the original, and its error decides the result.
    std::filesystem::rename(targetBytes.toStdString(), sourceBytes.toStdString(), ec);
    return !ec;
}

QString SongPathFromValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return FileNames::decode(value.toByteArray());
    return value.toString();
}

QVariant SongPathValue(const QByteArray& pathBytes) {
    // Stateless, so each call checks its bytes on their own.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(pathBytes);
    // Invalid UTF-8 keeps the raw bytes, which SongPathFromValue turns back into a path through
    // FileNames.
    if (decoder.hasError()) return QVariant(pathBytes);
    return QVariant(text);
}
