// Where the program finds its own files and keeps the user's: a build tree or
// portable copy keeps everything beside the executable; an installed copy
// reads its own files from share/lyrabox and keeps the user's in the desktop's
// data folder, filled from the empty library template at the first start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "KeyMap.h"
#include "KeyTable.h"
#include "PlayerState.h"
#include "UserDataFolder.h"

namespace {

// Creates the parent folders first, so callers can name files in folders that do not exist yet.
// The ASSERT only returns from this helper, and the calling test goes on. The path is printed when
// the open fails.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as the placeholder "<missing>", so comparing it with expected
// bytes fails visibly instead of matching an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A temporary prefix and data home ($XDG_DATA_HOME) for one case.
class UserDataFolderTest : public ::testing::Test {
protected:
    // Points XDG_DATA_HOME at a folder under the temporary root and keeps the previous value for
    // TearDown. The folder itself is not created, so each case decides whether it exists.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        dataHome = root.filePath(QStringLiteral("data-home"));
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedDataHome); }

    QString path(const QString& relative) const { return root.filePath(relative); }
    // The folder the tests expect prepare to return for an installed copy. The trailing slash lets
    // file names be appended directly and makes it compare equal to the returned path.
    QString desktopFolder() const { return dataHome + QStringLiteral("/Lyrabox/"); }
    // Taken from the layer itself, so the tests follow whatever database name it uses.
    QString db() const { return UserDataFolder::databaseFileName(); }

    // bin/ with share/lyrabox/ beside it holding the help page and the template.
    QString makeInstalledPrefix(const QByteArray& templateBytes) {
        // bin/ stays empty and is the executable's folder; share/lyrabox/ beside it gets the help
        // page and the template under the database name. The returned bin path ends in "/", as
        // application folders are passed.
        QDir().mkpath(path(QStringLiteral("prefix/bin")));
        writeFile(path(QStringLiteral("prefix/share/lyrabox/Index.htm")), "<html/>");
        writeFile(path(QStringLiteral("prefix/share/lyrabox/")) + db(), templateBytes);
        return path(QStringLiteral("prefix/bin/"));
    }

    // Removed with everything inside it, the data home included, when the fixture is destroyed.
    QTemporaryDir root;
    QString dataHome;
    QByteArray savedDataHome;
};

TEST_F(UserDataFolderTest, FoldersFollowTheLayoutBesideTheExecutable) {
    // In "copied beside an installed tree", Index.htm lies in usr/bin itself, so the folder beside
    // the executable is chosen even though share/lyrabox exists. In "bare folder" nothing is
    // found, so everything stays beside the program.
    struct Case {
        const char* name;
        QStringList files;           // made under the temporary root
        QString appFolder;           // relative to the root
        QString expectedOwnFiles;    // relative to the root
        bool userFilesBesideProgram;
    };
    const QList<Case> cases = {
        {"build tree", {QStringLiteral("app/Index.htm"), QStringLiteral("app/MovieDataBaseEN.db")},
         QStringLiteral("app/"), QStringLiteral("app/"), true},
        {"installed", {QStringLiteral("usr/share/lyrabox/Index.htm"), QStringLiteral("usr/share/lyrabox/MovieDataBaseEN.db")},
         QStringLiteral("usr/bin/"), QStringLiteral("usr/share/lyrabox/"), false},
        {"copied beside an installed tree", {QStringLiteral("usr/bin/Index.htm"), QStringLiteral("usr/share/lyrabox/Index.htm")},
         QStringLiteral("usr/bin/"), QStringLiteral("usr/bin/"), true},
        {"bare folder", {}, QStringLiteral("bare/"), QStringLiteral("bare/"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const auto at = [&](const QString& relative) { return scratch.filePath(relative); };
        // Made even when no files are listed, so the bare case still has a real folder.
        QDir().mkpath(at(c.appFolder));
        for (const QString& file : c.files) writeFile(at(file), "x");

        // Without its trailing "/" the folder is read the same way.
        const QString app = at(c.appFolder);
        EXPECT_EQ(UserDataFolder::programFilesFolder(app), at(c.expectedOwnFiles));
        // chopped(1) drops the trailing "/"; the expected folder still ends with "/", so the
        // result is normalised.
        EXPECT_EQ(UserDataFolder::programFilesFolder(app.chopped(1)), at(c.expectedOwnFiles));
        QString error;
        const QString user = UserDataFolder::prepare(app, &error);
        EXPECT_EQ(user, c.userFilesBesideProgram ? app : desktopFolder());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // Cleared after every case, so the next case starts without a desktop folder.
        QDir(dataHome).removeRecursively();
    }
    EXPECT_FALSE(QFileInfo::exists(desktopFolder())) << "a program beside its files never touches the data home";
}

TEST_F(UserDataFolderTest, FirstStartOfAnInstalledCopyGetsAWritableCopyOfTheTemplate) {
    // The explicit size 24 keeps the zero byte and the eight bytes after it; built from the
    // literal alone, the array would end at the first zero.
    const QString bin = makeInstalledPrefix(QByteArray("SQLite format 3\0template", 24));
    // Installed files are read-only for the user.
    QFile::setPermissions(path(QStringLiteral("prefix/share/lyrabox/")) + db(), QFile::ReadOwner | QFile::ReadOther);

    QString error;
    ASSERT_EQ(UserDataFolder::prepare(bin, &error), desktopFolder());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The copy must match the template byte for byte, the zero byte included.
    EXPECT_EQ(readFile(desktopFolder() + db()), readFile(path(QStringLiteral("prefix/share/lyrabox/")) + db()));
    // The template was made read-only above, so a copy that kept its permissions would fail here.
    EXPECT_TRUE(QFileInfo(desktopFolder() + db()).permissions() & QFile::WriteOwner);
    // Only the database file may exist, so no temporary or partial file is left behind.
    EXPECT_EQ(QDir(desktopFolder()).entryList(QDir::Files), QStringList{db()}) << "no partial copy is left";
    EXPECT_EQ(QDir(bin).entryList(QDir::Files), QStringList{}) << "nothing is written beside the executable";
}

// An existing library in the desktop folder must not be replaced by the template.
TEST_F(UserDataFolderTest, LaterStartsKeepTheUsersLibrary) {
    const QString bin = makeInstalledPrefix("template");
    writeFile(desktopFolder() + db(), "the user's own library");
    QString error;
    EXPECT_EQ(UserDataFolder::prepare(bin, &error), desktopFolder());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(readFile(desktopFolder() + db()), QByteArray("the user's own library"));
}

TEST_F(UserDataFolderTest, AMissingTemplateIsReportedAndLeavesNoLibrary) {
    const QString bin = makeInstalledPrefix("template");
    // Removed after the prefix is built, so the installed layout is still recognised but the copy
    // has no source.
    QFile::remove(path(QStringLiteral("prefix/share/lyrabox/")) + db());
    QString error;
    EXPECT_EQ(UserDataFolder::prepare(bin, &error), desktopFolder());
    // prepare still returns the desktop folder; only the error, which must name the database file,
    // shows the failure.
    EXPECT_TRUE(error.contains(db())) << error.toStdString();
    EXPECT_EQ(QDir(desktopFolder()).entryList(QDir::Files), QStringList{});
}

TEST_F(UserDataFolderTest, AnUnusableDataHomeIsReported) {
    const QString bin = makeInstalledPrefix("template");
    // A regular file stands where the data home folder should be, so nothing can be created under
    // it. Only the error is checked, not the returned path.
    writeFile(dataHome, "a file where the data home should be");
    QString error;
    UserDataFolder::prepare(bin, &error);
    EXPECT_FALSE(error.isEmpty());
}

// The user's files are read where the layer says, not beside the executable.
TEST_F(UserDataFolderTest, TheKeyFileIsReadFromTheUsersFolder) {
    PlayerState state;
    state.AppFolder = path(QStringLiteral("prefix/bin/"));
    QDir().mkpath(state.AppFolder);
    // With UserDataFolder left empty, of() falls back to AppFolder.
    EXPECT_EQ(UserDataFolder::of(state), state.AppFolder) << "no folder prepared: the program folder";

    state.UserDataFolder = desktopFolder();
    EXPECT_EQ(UserDataFolder::of(state), desktopFolder());
    // The two key files differ only in the key for Play, so the loaded code shows which folder was
    // read.
    writeFile(desktopFolder() + KeyFileName(), "[RemoteKey]\r\nPlay=F7\r\n");
    writeFile(state.AppFolder + KeyFileName(), "[RemoteKey]\r\nPlay=F9\r\n");
    LoadRemoteKeys(state);
    EXPECT_EQ(state.KeyMap[Index(KeyCommand::Play)].KeyCode, QString::number(0x76)) << "F7, from the user's folder";
}

}  // namespace
