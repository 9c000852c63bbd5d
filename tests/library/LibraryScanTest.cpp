// The library build on a generated collection: rows, numbers and Serial values.
#include "LibraryFixture.h"

#include "DatabaseError.h"
#include "FileNames.h"
#include "LibraryScan.h"
#include "Unit_DM.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs a whole build (without its window) as the builder does.
int Build(TDM& dm, const LibraryFixture& fx, const QStringList& mains, const QStringList& filter = {".JPG"}) {
    // connectForTreeLoad throws DatabaseError when the database is missing, so Build stops before
    // any scan starts. The connection is closed again at once, and the scan opens its own.
    dm.connectForTreeLoad(fx.appFolder());
    dm.disconnect();
    LibraryScan scan(dm, filter);
    scan.setPauses(false);
    scan.ClearLibrary();
    // Compaction runs after the tables are cleared and before the scan reopens the file. Here it
    // must succeed; the failed-compaction test covers the other case.
    EXPECT_TRUE(LibraryScan::Compact(fx.appFolder(), QStringLiteral("MovieDataBaseEN.db")));
    scan.OpenForScan();
    scan.ScanMainFolders(mains);
    scan.FinishScan();
    // SongCounter counts the songs the scan entered, which the tests compare with the rows in the
    // Song table.
    return scan.SongCounter;
}

}  // namespace

TEST(LibraryScan, GeneratedCollectionGivesTheExpectedRows) {
    LibraryFixture fx;
    const QStringList mains = fx.makeCollection();
    TDM dm;
    // Files that give no row: lib1/direct.mp3, the hidden file and folder, both cover images
    // (filtered by .JPG), the VOB inside the DVD folder, deep6.mp3, and whatever the looping "up"
    // link leads to.
    EXPECT_EQ(Build(dm, fx, mains), 11);

    const QString r = fx.root();
    // Genres and artists are numbered in the order the scan meets them. Names holding quotes and
    // SQL text come back unchanged.
    EXPECT_EQ(fx.genreRows(), (QStringList{"1|O'Brien; DROP TABLE Song;--", "2|Rock", "3|流行"}));
    // 周杰伦 gets three rows: one under Rock (genre 2), and one from each of lib1 and lib2 under 流行
    // (genre 3).
    EXPECT_EQ(fx.artistRows(), (QStringList{"1|Robert'); DELETE FROM Genre;--|1", "2|周杰伦|2", "3|周杰伦|3",
                                            "4|周杰伦|3"}));
    // decode gives the same QString form of the raw bytes that the fixture's query returns for
    // byte columns, so both sides compare equal.
    const QString gbk = FileNames::decode(QByteArray("\xb8\xe8.mp3"));
    // In each row the second number is the artist's SwanID and the third the genre's yyID. A song
    // lying directly in a genre folder gets artist 0.
    const QStringList expected = {
        "1|1|1|it's|" + r + "/lib1/O'Brien; DROP TABLE Song;--/Robert'); DELETE FROM Genre;--/it's.mp3",
        "2|2|2|七里香|" + r + "/lib1/Rock/周杰伦/七里香.mp3",
        "3|2|2|外部|" + r + "/lib1/Rock/周杰伦/extra/外部.mp3",  // a followed link; "up" loops and is skipped
        "4|0|3|直接|" + r + "/lib1/流行/直接.mp3",                // directly in the genre folder
        "5|3|3|README|" + r + "/lib1/流行/周杰伦/README",          // no dot: whole name, never filtered
        "6|3|3|song.mp3|" + r + "/lib1/流行/周杰伦/song.mp3.txt",
        "7|3|3|晴天|" + r + "/lib1/流行/周杰伦/晴天.mp3",
        "8|3|3|DVD|" + r + "/lib1/流行/周杰伦/DVD/VIDEO_TS/VIDEO_TS.IFO",  // one item per DVD folder
        "9|3|3|deep5|" + r + "/lib1/流行/周杰伦/L1/L2/L3/deep5.mp3",      // five levels down; six are not
        "10|4|3|歌|" + r + "/lib2/流行/周杰伦/" + gbk,                    // GBK bytes: titled, path kept
        "11|4|3|稻香|" + r + "/lib2/流行/周杰伦/稻香.mp3",
    };
    EXPECT_EQ(fx.songRows(), expected);
    // The stored path of the GBK name opens the very file.
    EXPECT_TRUE(FileNames::isExistingFile(r + "/lib2/流行/周杰伦/" + gbk));
}

TEST(LibraryScan, EdgeFoldersAndRebuilds) {
    LibraryFixture fx;
    const QStringList mains = fx.makeCollection();
    TDM dm;
    struct Case {
        const char* what;
        QStringList mains;
        int songs;
        int genres;
        int artists;
    };
    // All cases share one fixture and one TDM and run in order, so each build replaces the rows of
    // the one before. That is how the third case shows numbers restarting at 1.
    const Case cases[] = {
        {"main folder without sub-folders", {mains.at(2)}, 0, 0, 0},
        {"whole collection", mains, 11, 3, 4},
        {"rebuilt: numbers start again at 1", {mains.at(1)}, 2, 1, 1},
        {"the same main folder twice enters it twice", {mains.at(1), mains.at(1)}, 4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Build(dm, fx, c.mains), c.songs);
        EXPECT_EQ(fx.songRows().size(), c.songs);
        EXPECT_EQ(fx.genreRows().size(), c.genres);
        EXPECT_EQ(fx.artistRows().size(), c.artists);
        if (c.genres > 0) {
            EXPECT_TRUE(fx.genreRows().first().startsWith("1|"));
        }
        // Compact works through a file named "New" plus the database name, and a build must not
        // leave it behind.
        EXPECT_FALSE(QFile::exists(fx.appFolder() + "NewMovieDataBaseEN.db"));
    }
}

TEST(LibraryScan, DvdFolderIsOneItemWhateverItsLetterCase) {
    LibraryFixture fx;
    fx.touch("m/g/a/Disc/VIDEO_TS/video_ts.ifo");  // letter case of the disc does not matter
    fx.touch("m/g/a/Odd/VIDEO_TS/VTS_01_0.IFO");
    fx.touch("m/g/a/Odd/VIDEO_TS/VIDEO_TS.IFO.bak");
    TDM dm;
    // Disc counts as one item. Odd has no file named VIDEO_TS.IFO, only similar names, so its two
    // files are entered as separate songs.
    EXPECT_EQ(Build(dm, fx, {fx.root() + "/m"}), 3);
    const QStringList rows = fx.songRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), "1|1|1|Disc|" + fx.root() + "/m/g/a/Disc/VIDEO_TS/video_ts.ifo");
    EXPECT_TRUE(rows.at(1).contains("VIDEO_TS.IFO.bak"));
}

TEST(LibraryScan, ExtensionFilter) {
    TDM dm;
    LibraryScan scan(dm, {".JPG", " .mp3 ", ".Txt"});
    struct Case {
        const char* ext;
        bool filtered;
    };
    // ".Txt" matches ".TXT", so letter case is ignored. The spaced entry " .mp3 " does not match
    // ".MP3". An empty extension, or one without its leading dot, never matches.
    for (const Case& c : {Case{".JPG", true}, Case{".jpg", true}, Case{".TXT", true}, Case{".MP3", false},
                          Case{"", false}, Case{"JPG", false}}) {
        EXPECT_EQ(scan.IsFilteredExtension(c.ext), c.filtered) << c.ext;
    }
}

TEST(LibraryScan, MissingCorruptAndReadOnlyDatabasesRaiseAndKeepTheFile) {
    {
        LibraryFixture fx;
        QFile::remove(fx.dbPath());
        TDM dm;
        EXPECT_THROW(dm.connectForTreeLoad(fx.appFolder()), DatabaseError);
        EXPECT_FALSE(QFile::exists(fx.dbPath())) << "the program must not create the database";
    }
    {
        LibraryFixture fx;
        const QStringList mains = fx.makeCollection();
        QFile file(fx.dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Forty thousand bytes of 'x' are not an SQLite file. After the throw the bytes must match
        // exactly, so the build must neither truncate nor rewrite them.
        const QByteArray junk(40000, 'x');
        file.write(junk);
        file.close();
        TDM dm;
        EXPECT_THROW(Build(dm, fx, mains), DatabaseError);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), junk) << "a corrupt file is left as it was";
    }
    {
        LibraryFixture fx;
        const QStringList mains = fx.makeCollection();
        QFile::setPermissions(fx.dbPath(), QFile::ReadOwner);
        // A root user can write despite the permission, so the case could not fail the build.
        if (QFileInfo(fx.dbPath()).isWritable()) GTEST_SKIP() << "running as root: files are always writable";
        TDM dm;
        EXPECT_THROW(Build(dm, fx, mains), DatabaseError);
    }
}

TEST(LibraryScan, FailedCompactionKeepsTheFileAndTheBuildGoesOn) {
    LibraryFixture fx;
    const QStringList mains = fx.makeCollection();
    TDM dm;
    // A first full build stores 11 songs, so the later count can tell an untouched file from a
    // cleared one.
    Build(dm, fx, mains);
    // "New" + the file name is taken by a folder that cannot be removed.
    fx.touch("app/NewMovieDataBaseEN.db/in-the-way");
    EXPECT_FALSE(LibraryScan::Compact(fx.appFolder(), "MovieDataBaseEN.db"));
    EXPECT_EQ(fx.songRows().size(), 11) << "the database is untouched";

    // The builder's steps run by hand with an empty filter so that Compact can fail between
    // ClearLibrary and OpenForScan. The scan still enters lib2's two songs.
    LibraryScan scan(dm, {});
    scan.setPauses(false);
    scan.ClearLibrary();
    EXPECT_FALSE(LibraryScan::Compact(fx.appFolder(), "MovieDataBaseEN.db"));
    scan.OpenForScan();
    scan.ScanMainFolders({mains.at(1)});
    scan.FinishScan();
    const QStringList songs = fx.songRows();
    ASSERT_EQ(songs.size(), 2);
    EXPECT_TRUE(songs.first().startsWith("1|")) << "Serial restarts with every build";
}
