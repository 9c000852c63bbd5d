#include "LibraryFixture.h"

#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString tempBase() {
    const QString base = qEnvironmentVariable("LYRABOX_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    return base + QStringLiteral("/library-XXXXXX");
}
}  // namespace

LibraryFixture::LibraryFixture() : root_(tempBase()) {
    QDir().mkpath(appFolder());
    const QString built = qEnvironmentVariable("LYRABOX_APP_DIR") + QStringLiteral("/MovieDataBaseEN.db");
    EXPECT_TRUE(QFile::copy(built, dbPath())) << "no database made by the build at " << built.toStdString();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Removed on the raw bytes (Qt cannot name a file whose name is not UTF-8).
LibraryFixture::~LibraryFixture() {
    std::error_code ec;
    std::filesystem::remove_all(rootBytes().toStdString(), ec);
}

QByteArray LibraryFixture::rootBytes() const { return FileNames::encode(root_.path()); }

void LibraryFixture::touch(const QByteArray& relative) const {
    // Made on the raw bytes: a name that is not UTF-8 must reach the disk as it is.
    const QByteArray path = rootBytes() + '/' + relative;
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, "media", 5), 5);
    ::close(fd);
}

// lib1/                         main folder 1 (a file lying directly in it is not entered)
//   O'Brien; DROP TABLE Song;--/Robert'); DELETE FROM Genre;--/it's.mp3
//   Rock/周杰伦/七里香.mp3, extra -> ../../../outside (followed), up -> ../.. (a loop: skipped)
//   流行/直接.mp3                 a song directly in a genre folder
//   流行/周杰伦/  README, song.mp3.txt, 晴天.mp3, cover.jpg + COVER.JPG (filtered),
//                .hidden.mp3 (not entered), .hiddendir/x.mp3 (not scanned),
//                DVD/VIDEO_TS/{VIDEO_TS.IFO,VTS_01_1.VOB} (one item), L1/L2/L3/deep5.mp3,
//                L1/L2/L3/L4/deep6.mp3 (too deep)
// lib2/流行/周杰伦/  稻香.mp3 and a name in GBK bytes (not UTF-8)
// lib3/                         an empty main folder
// outside/外部.mp3
QStringList LibraryFixture::makeCollection() const {
    touch("lib1/direct.mp3");
    touch("lib1/O'Brien; DROP TABLE Song;--/Robert'); DELETE FROM Genre;--/it's.mp3");
    touch("lib1/Rock/周杰伦/七里香.mp3");
    touch("outside/外部.mp3");
    const QByteArray rock = rootBytes() + "/lib1/Rock/周杰伦/";
    EXPECT_EQ(::symlink("../../../outside", (rock + "extra").constData()), 0);
    EXPECT_EQ(::symlink("../..", (rock + "up").constData()), 0);
    touch("lib1/流行/直接.mp3");
    for (const char* name : {"README", "song.mp3.txt", "晴天.mp3", "cover.jpg", "COVER.JPG", ".hidden.mp3",
                             ".hiddendir/x.mp3", "DVD/VIDEO_TS/VIDEO_TS.IFO", "DVD/VIDEO_TS/VTS_01_1.VOB",
                             "L1/L2/L3/deep5.mp3", "L1/L2/L3/L4/deep6.mp3"})
        touch(QByteArray("lib1/流行/周杰伦/") + name);
    touch("lib2/流行/周杰伦/稻香.mp3");
    touch("lib2/流行/周杰伦/\xb8\xe8.mp3");
    QDir().mkpath(root() + QStringLiteral("/lib3"));
    return {root() + QStringLiteral("/lib1"), root() + QStringLiteral("/lib2"), root() + QStringLiteral("/lib3")};
}

QStringList LibraryFixture::query(const QString& sql) const {
    QStringList rows;
    const QString name = QStringLiteral("fixture-%1").arg(quintptr(this));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath());
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                columns.append(v.typeId() == QMetaType::QByteArray ? FileNames::decode(v.toByteArray()) : v.toString());
            }
            rows.append(columns.join(QLatin1Char('|')));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList LibraryFixture::songRows() const {
    return query(QStringLiteral("SELECT Serial, SwanID, YYID, SongName, FilePath FROM Song ORDER BY Serial"));
}
QStringList LibraryFixture::genreRows() const {
    return query(QStringLiteral("SELECT yyID, name FROM Genre ORDER BY yyID"));
}
QStringList LibraryFixture::artistRows() const {
    return query(QStringLiteral("SELECT SwanID, name, yyID FROM Artist ORDER BY SwanID"));
}
