#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A scratch program folder holding a copy of the empty library database made
// by the build, and a generated collection of media folders beside it.
class LibraryFixture {
public:
    LibraryFixture();
    ~LibraryFixture();

    // The program folder, ending with "/".
    QString appFolder() const { return root_.path() + QStringLiteral("/app/"); }
    QString root() const { return root_.path(); }
    QString dbPath() const { return appFolder() + QStringLiteral("MovieDataBaseEN.db"); }

    // Writes a small file at root/relative (folders made as needed).
    void touch(const QByteArray& relative) const;
    QByteArray rootBytes() const;

    // Builds the collection of the scan tests under root and returns its three
    // main folders (see the comment in LibraryFixture.cpp for its layout).
    QStringList makeCollection() const;

    // Rows of the song table in Serial order, as "Serial|SwanID|YYID|SongName|FilePath".
    QStringList songRows() const;
    // Rows of a table as "number|name[|yyID]".
    QStringList genreRows() const;
    QStringList artistRows() const;

private:
    QStringList query(const QString& sql) const;
    QTemporaryDir root_;
};
