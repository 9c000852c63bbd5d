// A build killed with SIGKILL midway leaves a database that opens, passes the
// integrity check and holds the folders entered before the kill.
#include "LibraryFixture.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

// Four hundred artist folders of five songs each give 2000 songs, so the helper is still building
// when the test kills it.
TEST(KilledBuild, LeavesAnIntactDatabaseWithWhatWasEntered) {
    LibraryFixture fx;
    constexpr int kArtists = 400;
    for (int a = 0; a < kArtists; ++a)
        for (int s = 0; s < 5; ++s) fx.touch(QStringLiteral("m/genre/artist%1/song%2.mp3").arg(a).arg(s).toUtf8());

    QProcess helper;
    helper.start(QStringLiteral(LIBRARY_SCAN_HELPER), {fx.appFolder(), fx.root() + QStringLiteral("/m")});
    ASSERT_TRUE(helper.waitForStarted());
    int artistsStarted = 0;
    // Each line starting with "artist" adds 1, since the bool converts to 0 or 1. The loop stops
    // after 60 artists, or when a 20 s wait ends without output because the helper finished or
    // stalled. The assertion below reports that case.
    while (artistsStarted < 60 && helper.waitForReadyRead(20000)) {
        while (helper.canReadLine()) artistsStarted += helper.readLine().startsWith("artist");
    }
    ASSERT_GE(artistsStarted, 60) << "the build ended before it could be killed";
    helper.kill();  // SIGKILL
    ASSERT_TRUE(helper.waitForFinished());
    // CrashExit shows the helper died by the signal and never reached FinishScan.
    ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit);

    {
        // The connection lives in its own scope so that db and q are gone before removeDatabase is
        // called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after-kill"));
        db.setDatabaseName(fx.dbPath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*), MAX(Serial) FROM Song")));
        ASSERT_TRUE(q.next());
        const int songs = q.value(0).toInt();
        // Sixty artists were started, but only 50 whole folders (250 songs) are required, which
        // leaves room for artists that were begun but not yet stored.
        EXPECT_GE(songs, 5 * 50) << "folders entered before the kill are kept";
        EXPECT_LT(songs, 5 * kArtists);
        // With Serial counted from 1, a largest Serial equal to the row count (for example 300 and
        // 300) leaves no gaps.
        EXPECT_EQ(q.value(1).toInt(), songs) << "Serial runs without gaps";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after-kill"));
}
