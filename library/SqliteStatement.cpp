/*
 * Wraps one prepared statement on the raw SQLite handle behind a Qt SQLite connection. The
 * constructor prepares it, and the bind calls set 1-based parameters without copying the values.
 * step() or execute() runs it, and reset() readies it for the next run with bindings cleared. The
 * column readers view the current row between a true step() and the next step() or reset(). Each
 * failure becomes a DatabaseError carrying SQLite's message and the database path.
 */
#include "SqliteStatement.h"

#include "DatabaseError.h"
#include "Unit_DM.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace {

// Null unless the driver hands out a handle whose type is sqlite3*, so only a Qt SQLite connection
// yields one.
sqlite3* HandleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

}  // namespace

bool SetWalAutoCheckpoint(const QSqlDatabase& db, int pages) {
    sqlite3* handle = HandleOf(db);
    // False both when no handle was found and when SQLite rejects the setting.
    return handle && sqlite3_wal_autocheckpoint(handle, pages) == SQLITE_OK;
}

SqliteStatement::SqliteStatement(const QSqlDatabase& db, const QString& sql, QString databasePath)
    : databasePath_(std::move(databasePath)), db_(HandleOf(db)) {
    // Without a handle there is nothing to prepare on, so construction fails before prepare is
    // tried.
    if (!db_) raise("Unable to execute statement");
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so the text needs no closing zero byte; only the first statement
    // in it is prepared.
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK)
        raise("Unable to execute statement");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bindText(int parameter, const QString& text) {
    // The length is in bytes, so a 3-character string passes 6. SQLITE_STATIC makes SQLite read
    // the QString's own buffer, so the string must stay alive and unchanged until the run ends.
    sqlite3_bind_text16(statement_, parameter, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
}

void SqliteStatement::bindUtf8(int parameter, QByteArrayView utf8) {
    // A null pointer would bind NULL; empty text stays empty text.
    sqlite3_bind_text(statement_, parameter, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_STATIC);
}

void SqliteStatement::bindBlob(int parameter, QByteArrayView bytes) {
    // SQLITE_STATIC again: the bytes are read in place, not copied.
    sqlite3_bind_blob(statement_, parameter, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

void SqliteStatement::bindInteger(int parameter, qint64 value) { sqlite3_bind_int64(statement_, parameter, value); }

bool SqliteStatement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    raise("Unable to fetch row");
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::execute() {
    const int result = sqlite3_step(statement_);
    // The reset comes before the check, so a failed run still leaves the statement ready for new
    // bindings.
    reset();
    if (result != SQLITE_DONE && result != SQLITE_ROW) raise("Unable to fetch row");
}

int SqliteStatement::columnIndex(const QString& name) const {
    for (int i = 0; i < sqlite3_column_count(statement_); ++i) {
        // Names match without regard to case, and the first match wins.
        if (name.compare(QString::fromUtf8(sqlite3_column_name(statement_, i)), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QStringView SqliteStatement::columnText(int column) const {
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    // The byte count is read after the UTF-16 text and halved into code units, so 10 bytes give a
    // 5-unit view. A NULL value gives a null view.
    return text ? QStringView(text, sqlite3_column_bytes16(statement_, column) / qsizetype(sizeof(char16_t)))
                : QStringView();
}

qint64 SqliteStatement::columnInteger(int column) const { return sqlite3_column_int64(statement_, column); }

void SqliteStatement::raise(const char* what) const {
    const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    throw DatabaseError(
        TDM::errorText(QSqlError(QString::fromLatin1(what), detail, QSqlError::StatementError), databasePath_));
}
