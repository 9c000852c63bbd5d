// The key map: key words, the key file (name, section, encodings) and its atomic save.
#include "KeyFile.h"
#include "KeyMap.h"
#include "KeyTestFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct WordCase {
    const char* word;
    const char* code;
    const char* kind;
};

// Each row gives a word, the KeyCode it must bind and its KeyKind, where "1" marks a character and
// "2" a named key. Characters keep their case and bind their own code ("t" 116, "T" 84). Names
// ignore case ("f2" and "F2" both bind 113). "t" and "F5" share 116, so only the kind tells them
// apart. An empty word binds nothing but still gets kind "1".
TEST(KeyNameToCode, CharactersNamesAndWordsThatBindNothing) {
    const WordCase cases[] = {
        {"t", "116", "1"},   {"T", "84", "1"},      {"+", "43", "1"},     {"[", "91", "1"},
        {"F5", "116", "2"},  {"f2", "113", "2"},    {"F2", "113", "2"},   {"Esc", "27", "2"},
        {"pageDown", "34", "2"}, {"RETURN", "13", "2"}, {"Delete", "46", "2"}, {"space", "32", "2"},
        // Unknown names, empty words and words of non-ASCII characters bind nothing.
        {"ENTER", "", "2"},  {"F13", "", "2"},      {"F 2", "", "2"},     {"", "", "1"},
        {"中", "", "2"},     {"中文", "", "2"},     {"é", "", "2"},       {"ınsert", "", "2"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        // Words come from UTF-8 so that the non-ASCII rows reach KeyNameToCode as the real
        // characters; a dotless-i "ınsert" must not match INSERT.
        const KeyBinding binding = KeyNameToCode(QString::fromUtf8(c.word));
        EXPECT_EQ(binding.KeyCode, QString::fromUtf8(c.code));
        EXPECT_EQ(binding.KeyKind, QString::fromUtf8(c.kind));
    }
}

// Checks all 26 upper-case names against their numbers, each with kind "2"; adding a name to the
// map needs a row here.
TEST(KeyNameToCode, EveryNamedKeyHasItsVirtualKeyNumber) {
    const std::pair<const char*, int> names[] = {
        {"F1", 112}, {"F2", 113}, {"F3", 114}, {"F4", 115}, {"F5", 116}, {"F6", 117}, {"F7", 118},
        {"F8", 119}, {"F9", 120}, {"F10", 121}, {"F11", 122}, {"F12", 123}, {"ESC", 27}, {"BACK", 8},
        {"RETURN", 13}, {"INSERT", 45}, {"DELETE", 46}, {"HOME", 36}, {"END", 35}, {"PAGEUP", 33},
        {"PAGEDOWN", 34}, {"SPACE", 32}, {"LEFT", 37}, {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40},
    };
    for (const auto& [name, code] : names) {
        SCOPED_TRACE(name);
        const KeyBinding binding = KeyNameToCode(QString::fromLatin1(name));
        EXPECT_EQ(binding.KeyCode, QString::number(code));
        EXPECT_EQ(binding.KeyKind, QStringLiteral("2"));
    }
}

// Each test gets its own temporary folder as the application folder, so a key file written by one
// test is never seen by another.
class KeyFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PlayerState state;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.AppFolder = AppFolderOf(dir.path());
    }
    QString WriteKeyFile(const QByteArray& bytes, const QString& name = KeyFileName()) {
        return WriteTestFile(dir.path(), name, bytes);
    }
    // Shorthand for the binding that state holds for a command after LoadRemoteKeys.
    const KeyBinding& Bound(KeyCommand command) const { return Binding(state, command); }
};

// Without a key file, LoadRemoteKeys leaves every slot as it was: slot 0 keeps the binding set
// here and slot 1 stays empty. ReadKeyFileValues returns no value at all rather than a set of
// empty values.
TEST_F(KeyFileTest, NoFileLeavesTheKeyMapAsItWas) {
    state.KeyMap[0] = KeyBinding{QStringLiteral("113"), QStringLiteral("2")};
    LoadRemoteKeys(state);
    EXPECT_EQ(state.KeyMap[0].KeyCode, QStringLiteral("113"));
    EXPECT_TRUE(state.KeyMap[1].KeyCode.isEmpty());
    EXPECT_FALSE(ReadKeyFileValues(state.AppFolder).has_value());
}

TEST_F(KeyFileTest, ValuesAreTrimmedAndAbsentKeysTakeTheirAssumedValues) {
    // The values cover a padded name, an empty value, a lower-case name, an unknown name and a
    // character, each with CRLF endings.
    WriteKeyFile("[RemoteKey]\r\n"
                 "Video full screen= F2 \r\n"
                 "Exit program=\r\n"
                 "Play=f6\r\n"
                 "Open play list=ENTER\r\n"
                 "Increase volume=+\r\n");
    LoadRemoteKeys(state);
    // " F2 " is trimmed before it is looked up, so it binds 113 with kind "2".
    EXPECT_EQ(Bound(KeyCommand::VideoFullScreen).KeyCode, QStringLiteral("113"));
    EXPECT_EQ(Bound(KeyCommand::VideoFullScreen).KeyKind, QStringLiteral("2"));
    // A key that is present but empty binds nothing; it does not fall back to its assumed value.
    EXPECT_TRUE(Bound(KeyCommand::ExitProgram).KeyCode.isEmpty());
    EXPECT_EQ(Bound(KeyCommand::Play).KeyCode, QStringLiteral("117"));
    // "ENTER" is not a known name, so Open play list is left unbound.
    EXPECT_TRUE(Bound(KeyCommand::OpenPlayList).KeyCode.isEmpty());
    EXPECT_EQ(Bound(KeyCommand::IncreaseVolume).KeyCode, QStringLiteral("43"));
    EXPECT_EQ(Bound(KeyCommand::IncreaseVolume).KeyKind, QStringLiteral("1"));
    // Absent: the assumed values, "t" and "n" for the play-list keys.
    EXPECT_EQ(Bound(KeyCommand::Pause).KeyCode, QStringLiteral("118"));
    EXPECT_EQ(Bound(KeyCommand::Back).KeyCode, QStringLiteral("27"));
    EXPECT_EQ(Bound(KeyCommand::PlayListTop).KeyCode, QStringLiteral("116"));
    EXPECT_EQ(Bound(KeyCommand::PlayListTop).KeyKind, QStringLiteral("1"));
    EXPECT_EQ(Bound(KeyCommand::PlayListDown).KeyCode, QStringLiteral("110"));
    EXPECT_EQ(Bound(KeyCommand::Delete).KeyCode, QStringLiteral("46"));
    // The editor sees the values as written.
    EXPECT_EQ((*ReadKeyFileValues(state.AppFolder))[0], QStringLiteral(" F2 "));
}

// The file name, the section name and the key names are all matched without regard to case.
TEST_F(KeyFileTest, FoundWhateverTheCaseOfItsNameSectionAndKeys) {
    const char* names[] = {"remote control key.ini", "Remote control key.ini", "REMOTE CONTROL KEY.INI",
                           "Remote Control Key.Ini"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        WriteTestFile(folder.path(), QString::fromLatin1(name), "[remotekey]\nVIDEO FULL SCREEN=F3\n");
        state.AppFolder = AppFolderOf(folder.path());
        // The key map is reset each round so that a binding left by an earlier name cannot make a
        // later round pass.
        state.KeyMap = {};
        LoadRemoteKeys(state);
        EXPECT_EQ(Bound(KeyCommand::VideoFullScreen).KeyCode, QStringLiteral("114"));
    }
}

TEST_F(KeyFileTest, OnlySectionRemoteKeyCountsAndTheFirstOccurrenceWins) {
    // Play=F1 in [Other] is ignored, the first Play in [RemoteKey] (F3) beats the later F5, and
    // the commented Pause line and the Pause in [More] do not count.
    WriteKeyFile("; remote keys\n[Other]\nPlay=F1\n[RemoteKey]\nPlay=F3\nPlay=F5\n;Pause=F12\n[More]\nPause=F11\n");
    const KeyFileValues values = *ReadKeyFileValues(state.AppFolder);
    EXPECT_EQ(values[Index(KeyCommand::Play)], QStringLiteral("F3"));
    // Pause is absent from [RemoteKey], so the read values hold its assumed text "F7", not an
    // empty string.
    EXPECT_EQ(values[Index(KeyCommand::Pause)], QStringLiteral("F7"));
}

TEST_F(KeyFileTest, ChineseValuesInGbkAndUtf8ReadAlikeAndBindNothing) {
    const QString chinese = QStringLiteral("中文");
    // The same two characters as GBK bytes, as UTF-8 bytes and as UTF-8 with a byte-order mark;
    // each round overwrites the one key file.
    const QByteArray files[] = {
        QByteArray("[RemoteKey]\r\nPlay=\xD6\xD0\xCE\xC4\r\nPause=F8\r\n"),          // GBK
        QByteArray("[RemoteKey]\r\nPlay=\xE4\xB8\xAD\xE6\x96\x87\r\nPause=F8\r\n"),  // UTF-8
        QByteArray("\xEF\xBB\xBF[RemoteKey]\r\nPlay=\xE4\xB8\xAD\xE6\x96\x87\r\nPause=F8\r\n"),
    };
    for (const QByteArray& bytes : files) {
        // The hex dump in the trace shows which of the three files failed.
        SCOPED_TRACE(bytes.toHex().toStdString());
        WriteKeyFile(bytes);
        // All three encodings must decode to the same QString.
        EXPECT_EQ((*ReadKeyFileValues(state.AppFolder))[Index(KeyCommand::Play)], chinese);
        LoadRemoteKeys(state);
        // Non-ASCII values bind nothing, while the Pause line that follows them still binds F8
        // (119).
        EXPECT_TRUE(Bound(KeyCommand::Play).KeyCode.isEmpty());
        EXPECT_EQ(Bound(KeyCommand::Pause).KeyCode, QStringLiteral("119"));
    }
}

// Starts from each command's design text and then overrides the first three values with a padded
// name, a non-ASCII character and an empty value.
KeyFileValues SampleValues() {
    KeyFileValues values;
    for (std::size_t i = 0; i < KeyCommandCount; ++i)
        values[i] = QString::fromUtf8(KeyCommandTable()[i].designText);
    values[0] = QStringLiteral(" F2 ");
    values[1] = QStringLiteral("中");
    values[2] = QString();
    return values;
}

TEST_F(KeyFileTest, SaveWritesAllFifteenKeysInOrderAndReadsBackAsWritten) {
    // An empty QString from WriteKeyFileValues means success; any other text is the error.
    ASSERT_EQ(WriteKeyFileValues(state.AppFolder, SampleValues()), QString());
    const QByteArray text = ReadTestFile(QDir(dir.path()).filePath(KeyFileName()));
    // A new file starts with the section header and uses CRLF line ends. Values are written
    // untrimmed, and an empty value is written as "key=".
    EXPECT_TRUE(text.startsWith("[RemoteKey]\r\nVideo full screen= F2 \r\nExit program=\xE4\xB8\xAD\r\nPlay=\r\n"));
    qsizetype last = 0;
    // Each key's position must be greater than the one before it. Because last starts at 0, the
    // first key must also come after the header, so the lines follow KeyCommandTable order.
    for (const KeyCommandInfo& info : KeyCommandTable()) {
        const qsizetype at = text.indexOf(QByteArray(info.iniKey) + '=');
        EXPECT_GT(at, last) << info.iniKey;
        last = at;
    }
    EXPECT_EQ(*ReadKeyFileValues(state.AppFolder), SampleValues());
}

TEST_F(KeyFileTest, SaveRewritesTheExistingFileInPlaceAndKeepsItsOtherLines) {
    // The existing file has LF endings, another section before and after, a lower-case key and a
    // key that is not in the table.
    const QString path = WriteKeyFile("; my remote\n[Other]\nX=1\n[remotekey]\nplay=F3\nCustom=7\n\n[Tail]\nY=2\n",
                                      QStringLiteral("Remote Control Key.INI"));
    ASSERT_EQ(WriteKeyFileValues(state.AppFolder, SampleValues()), QString());
    // Only the existing file, under its own mixed-case name, remains; no second file with the
    // standard name is created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Remote Control Key.INI")});
    const QString text = QString::fromUtf8(ReadTestFile(path));
    // The other sections and the unknown Custom line are kept, and endings become CRLF. The old
    // "play" line is rewritten as "Play=" with the new empty value. Keys the section lacked are
    // added after its last line, before the blank line that ends it.
    for (const char* kept : {"; my remote\r\n[Other]\r\nX=1\r\n[remotekey]\r\n", "Play=\r\nCustom=7\r\n",
                             "Delete=Delete\r\n\r\n[Tail]\r\nY=2\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept << "\n" << text.toStdString();
    EXPECT_EQ(*ReadKeyFileValues(state.AppFolder), SampleValues());
}

TEST_F(KeyFileTest, ValuesCannotBreakOutOfTheirLine) {
    KeyFileValues values = SampleValues();
    // A value with CR and LF inside it, which would otherwise start a new section with its own
    // Play line.
    values[0] = QStringLiteral("F3\r\n[Other]\nPlay=F9");
    ASSERT_EQ(WriteKeyFileValues(state.AppFolder, values), QString());
    const KeyFileValues read = *ReadKeyFileValues(state.AppFolder);
    // The line breaks are dropped on saving, so the whole text stays in the one value. Play (index
    // 2) keeps its empty value instead of taking F9.
    EXPECT_EQ(read[0], QStringLiteral("F3[Other]Play=F9"));
    EXPECT_EQ(read[2], QString());
}

// Makes a folder unwritable, even for root (where a read-only mode is not enough).
bool MakeUnwritable(const QString& folder) {
    // Root ignores mode bits, so for root the folder is given the immutable attribute instead. A
    // failed chattr returns false so that the caller can skip the test.
    if (geteuid() != 0) return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
}

void MakeWritable(const QString& folder) {
    // The immutable attribute has to be cleared before the permissions can be restored, so that
    // the temporary folder can be deleted.
    if (geteuid() == 0) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(KeyFileTest, AFailedSaveReportsAndLeavesTheOldFileUnchanged) {
    const QByteArray old = "[RemoteKey]\r\nPlay=F3\r\n";
    const QString path = WriteKeyFile(old);
    if (!MakeUnwritable(dir.path())) GTEST_SKIP() << "cannot make a folder unwritable here";
    // The folder is made writable again before any check, so that a failed EXPECT does not leave
    // an undeletable folder behind.
    const QString error = WriteKeyFileValues(state.AppFolder, SampleValues());
    MakeWritable(dir.path());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadTestFile(path), old);
    // Hidden files are listed too, so a temporary file left by the failed save would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{KeyFileName()});
}

TEST_F(KeyFileTest, SavingIntoAMissingFolderReportsAnError) {
    // A folder that does not exist, and an empty folder path, must both give an error text rather
    // than an empty string.
    EXPECT_FALSE(WriteKeyFileValues(AppFolderOf(dir.filePath(QStringLiteral("missing"))), SampleValues()).isEmpty());
    EXPECT_FALSE(WriteKeyFileValues(QString(), SampleValues()).isEmpty());
}

}  // namespace
