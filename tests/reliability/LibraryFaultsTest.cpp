// The library, the builder's settings file and the user's default
// applications against the disk and the process failing under them: builds
// killed at random points, a database the user may not write, and writes that
// run out of room.
#include "FileAssociations.h"
#include "FilterSettings.h"
#include "KeyFile.h"
#include "LibraryFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>
#include <functional>
#include <iostream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray ReadTestFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WriteTestFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

constexpr int kArtists = 60;
constexpr int kSongsPerArtist = 3;

void makeCollection(const LibraryFixture& fx) {
    for (int a = 0; a < kArtists; ++a)
        for (int s = 0; s < kSongsPerArtist; ++s)
            fx.touch(QStringLiteral("m/genre%1/artist%2/song%3.mp3").arg(a % 4).arg(a).arg(s).toUtf8());
}

struct DatabaseCheck {
    QString integrity;
    int songs = -1;
    int maxSerial = -1;
};

// Opens the file on a connection of its own, as the next start of the program would.
DatabaseCheck checkDatabase(const QString& path) {
    DatabaseCheck check;
    const QString name = QStringLiteral("reliability-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) check.integrity = q.value(0).toString();
            if (q.exec(QStringLiteral("SELECT COUNT(*), COALESCE(MAX(Serial), 0) FROM Song")) && q.next()) {
                check.songs = q.value(0).toInt();
                check.maxSerial = q.value(1).toInt();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return check;
}

// Runs the build helper to its end; returns its run time in ms.
qint64 fullBuild(const LibraryFixture& fx) {
    QProcess helper;
    QElapsedTimer clock;
    clock.start();
    helper.start(QStringLiteral(LIBRARY_SCAN_HELPER), {fx.appFolder(), fx.root() + QStringLiteral("/m")});
    EXPECT_TRUE(helper.waitForFinished(120000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    return clock.elapsed();
}

TEST(LibraryFaults, BuildsKilledAtRandomPointsLeaveAWorkingDatabase) {
    LibraryFixture fx;
    makeCollection(fx);
    const qint64 buildMs = fullBuild(fx);
    ASSERT_EQ(checkDatabase(fx.dbPath()).songs, kArtists * kSongsPerArtist);

    // Kills anywhere from the process start to the end of the build: while the
    // tables are emptied, while the file is compacted and renamed, while songs
    // go in, and while the last statements are finished.
    quint32 seed = quint32(qEnvironmentVariableIntValue("LYRABOX_KILL_SEED"));
    if (seed == 0) seed = QRandomGenerator::global()->generate();
    std::cout << "kill points from seed " << seed << " (LYRABOX_KILL_SEED repeats them)\n";
    QRandomGenerator random(seed);
    for (int round = 0; round < 10; ++round) {
        const int delayMs = random.bounded(int(buildMs));
        SCOPED_TRACE(QStringLiteral("round %1, killed after %2 ms").arg(round).arg(delayMs).toStdString());
        QProcess helper;
        helper.start(QStringLiteral(LIBRARY_SCAN_HELPER), {fx.appFolder(), fx.root() + QStringLiteral("/m")});
        ASSERT_TRUE(helper.waitForStarted());
        if (!helper.waitForFinished(delayMs)) {
            helper.kill();  // SIGKILL
            ASSERT_TRUE(helper.waitForFinished());
        }
        const DatabaseCheck check = checkDatabase(fx.dbPath());
        EXPECT_EQ(check.integrity, QStringLiteral("ok"));
        EXPECT_GE(check.songs, 0) << "the song table can be read";
        EXPECT_EQ(check.maxSerial, check.songs) << "songs are entered in order, without gaps";
    }
    // The next build over what the kills left behind runs through.
    fullBuild(fx);
    const DatabaseCheck check = checkDatabase(fx.dbPath());
    EXPECT_EQ(check.integrity, QStringLiteral("ok"));
    EXPECT_EQ(check.songs, kArtists * kSongsPerArtist);
    EXPECT_EQ(check.maxSerial, kArtists * kSongsPerArtist);
}

// Runs the probe over the fixture, as another user when this one writes every file.
QProcess::ExitStatus runProbe(const LibraryFixture& fx, QString* output, int* exitCode) {
    QStringList arguments{fx.appFolder(), fx.root() + QStringLiteral("/m")};
    QString program = QStringLiteral(LIBRARY_BUILD_PROBE);
    if (geteuid() == 0) {
        // Root writes whatever the mode says: run as nobody, who may read the folders.
        QFile::setPermissions(fx.root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther);
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), program} + arguments;
        program = QStringLiteral("setpriv");
    }
    QProcess probe;
    probe.start(program, arguments);
    EXPECT_TRUE(probe.waitForFinished(60000));
    *output = QString::fromUtf8(probe.readAllStandardOutput());
    *exitCode = probe.exitCode();
    return probe.exitStatus();
}

TEST(LibraryFaults, AReadOnlyDatabaseLoadsButABuildEndsWithTheErrorAndKeepsTheFile) {
    LibraryFixture fx;
    makeCollection(fx);
    fullBuild(fx);
    const QByteArray before = ReadTestFile(fx.dbPath());
    QFile::setPermissions(fx.dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (geteuid() == 0 && QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "running as root without setpriv: the file cannot be made read-only";

    QString output;
    int exitCode = -1;
    ASSERT_EQ(runProbe(fx, &output, &exitCode), QProcess::NormalExit) << "the probe crashed: " << output.toStdString();
    EXPECT_EQ(exitCode, 3) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("songs %1\n").arg(kArtists * kSongsPerArtist)))
        << "the tree reads a read-only library: " << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("\nerror "))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("MovieDataBaseEN.db"))) << "the error names the file: " << output.toStdString();
    EXPECT_EQ(ReadTestFile(fx.dbPath()), before);
    EXPECT_EQ(QDir(fx.appFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("MovieDataBaseEN.db")});
}

// Runs write with files limited to `limit` bytes: a disk that fills up
// midway. The limit is lifted again before returning.
template <typename Result>
Result withFileSizeLimit(rlim_t limit, const std::function<Result()>& write) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit small{limit, old.rlim_max};
    // A write past the limit fails with EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const Result result = write();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

TEST(LibraryFaults, FilterSettingsSurviveAWriteThatRunsOutOfRoom) {
    QTemporaryDir dir;
    const QByteArray text = "[Other]\r\nKeep=1\r\n[Filter]\r\nExtensions=.JPG|.TXT|\r\n";
    const QString path = WriteTestFile(dir.path(), QStringLiteral("Automake.ini"), text);
    ASSERT_EQ(FilterSettings::Find(dir.path() + QLatin1Char('/')), path);

    // The new file is longer than the old one, so its write fails partway.
    const QStringList longer = {".JPG", ".TXT", ".NFO", ".LOG", ".CUE", ".LRC"};
    EXPECT_FALSE(withFileSizeLimit<bool>(rlim_t(text.size()), [&] { return FilterSettings::Save(path, longer); }));
    EXPECT_EQ(ReadTestFile(path), text);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Automake.ini")})
        << "no half-written file is left beside it";
    // With room again the save goes through.
    EXPECT_TRUE(FilterSettings::Save(path, longer));
    EXPECT_EQ(FilterSettings::Load(path), longer);
}

TEST(LibraryFaults, TheKeyFileSurvivesASaveThatRunsOutOfRoom) {
    QTemporaryDir dir;
    const QByteArray text = "[RemoteKey]\r\nPlay=F3\r\n";
    const QString path = WriteTestFile(dir.path(), QStringLiteral("remote control key.ini"), text);
    const QString app = dir.path() + QLatin1Char('/');
    std::optional<KeyFileValues> values = ReadKeyFileValues(app);
    ASSERT_TRUE(values.has_value());
    (*values)[0] = QStringLiteral("F9");
    EXPECT_FALSE(withFileSizeLimit<QString>(rlim_t(text.size()), [&] { return WriteKeyFileValues(app, *values); }).isEmpty());
    EXPECT_EQ(ReadTestFile(path), text);
    // With room again the save goes through.
    EXPECT_TRUE(WriteKeyFileValues(app, *values).isEmpty());
    EXPECT_EQ((*ReadKeyFileValues(app))[0], QStringLiteral("F9"));
}

TEST(LibraryFaults, TheUsersDefaultApplicationsSurviveARegistrationThatRunsOutOfRoom) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    // The user's own list, long enough that its rewrite passes the limit while
    // the program's small desktop entry does not.
    QByteArray list = "[Default Applications]\n";
    for (int i = 0; list.size() < 3000; ++i) list += QStringLiteral("text/x-kind%1=editor.desktop\n").arg(i).toUtf8();
    const QString listPath = WriteTestFile(home.filePath(QStringLiteral("config")), QStringLiteral("mimeapps.list"), list);

    QString error;
    EXPECT_FALSE(withFileSizeLimit<bool>(2000, [&] { return FileAssociations::Register(QStringLiteral("/opt/lyrabox/"), &error); }));
    EXPECT_TRUE(error.contains(QStringLiteral("mimeapps.list"))) << error.toStdString();
    EXPECT_EQ(ReadTestFile(listPath), list);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(LibraryFaults, FilterSettingsInAFolderThatCannotBeWrittenStayUnchanged) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder; the full disk above covers root";
    QTemporaryDir dir;
    const QByteArray text = "[Filter]\r\nExtensions=.JPG|\r\n";
    const QString path = WriteTestFile(dir.path(), QStringLiteral("Automake.ini"), text);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(FilterSettings::Save(path, {".JPG", ".TXT"}));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadTestFile(path), text);
}

}  // namespace
