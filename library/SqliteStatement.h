#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

struct sqlite3;
struct sqlite3_stmt;

// One statement prepared once on the SQL module's own SQLite handle and run
// many times: the library scan's per-folder and per-file statements, without
// the module's per-run conversions of every value. Values bind as the module
// binds them (text as UTF-16, integers as 64-bit, bytes as a blob), so the rows
// written are the same. Failures raise DatabaseError with the module's texts.
class SqliteStatement {
public:
    SqliteStatement(const QSqlDatabase& db, const QString& sql, QString databasePath);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Bind the (1-based) parameter; values must outlive the next step().
    void bindText(int parameter, const QString& text);
    // UTF-8 bytes stored as they are (the same text as bindText of their decoding).
    void bindUtf8(int parameter, QByteArrayView utf8);
    void bindBlob(int parameter, QByteArrayView bytes);
    void bindInteger(int parameter, qint64 value);

    // Runs to the next row: true for a row, false when done. Raises on failure.
    bool step();
    // Ends a run (every row read or not) and clears the bindings.
    void reset();
    // Runs a statement that returns no rows, then resets it (also on failure).
    void execute();

    // Columns of the current row, by the 0-based index of columnIndex (the
    // column's name without regard to letter case; -1 if there is none).
    int columnIndex(const QString& name) const;
    QStringView columnText(int column) const;
    qint64 columnInteger(int column) const;

private:
    [[noreturn]] void raise(const char* what) const;

    QString databasePath_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// Pages of write-ahead log after which a commit copies the log into the
// database (0: never; the log is copied when the journal mode changes back).
// False when db is not an open SQLite connection.
bool SetWalAutoCheckpoint(const QSqlDatabase& db, int pages);
