#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class QSqlError;

// The data module: the one connection to the library database
// "MovieDataBaseEN.db" in the program folder, and the tree's three read-only
// queries. Every failure raises DatabaseError.
class TDM : public QObject {
    Q_OBJECT
public:
    // Sets the global DM to this instance (and clears it again when destroyed).
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // Close, set the connection string for the database in appFolder, open.
    void connectForTreeLoad(const QString& appFolder);
    // Close and open again with the string already set.
    void reconnect();
    // Close; closing a closed connection does nothing.
    void disconnect();
    bool isOpen() const;

    // The file the connection string names (empty before the first connect).
    QString databasePath() const { return databasePath_; }
    QSqlDatabase A22D1O1Cao1n1() const;

    // Closes the query and runs sql on it (forward only), raising on failure.
    void openQuery(QSqlQuery& query, const QString& sql);
    // Runs a statement that returns no rows.
    void execSql(const QString& sql);
    // A query prepared on the connection for bound values.
    QSqlQuery prepare(const QString& sql);
    // Runs a prepared query, raising on failure.
    void execPrepared(QSqlQuery& query);

    // Rewrites appFolder + dbFileName into appFolder + "New" + dbFileName with
    // VACUUM INTO, then renames it over the original. Must run with the
    // connection closed. Returns false (file unchanged) on any failure.
    static bool compactDatabase(const QString& appFolder, const QString& dbFileName);

    // Raised error text for a failed database operation on path.
    static QString errorText(const QSqlError& error, const QString& path);

    // The tree's queries (genres and song count, artists of a genre, songs).
    QSqlQuery ADOGenre;
    QSqlQuery ADOArtist;
    QSqlQuery ADOMovie;

private:
    void open();
    void releaseQueries();

    QString connectionName_;
    QString connectionString_;
    QString databasePath_;
};

// The data module of the running program (created before the main window).
extern TDM* DM;

// A column value of a song path as the program uses it: text as stored, or the
// raw bytes of a path that is not valid UTF-8 (kept as a blob) decoded so that
// they turn back into the same bytes (see FileNames).
QString SongPathFromValue(const QVariant& value);
// The value to store for the raw bytes of a path.
QVariant SongPathValue(const QByteArray& pathBytes);
