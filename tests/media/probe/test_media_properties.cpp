// The media properties window: what it reads for a video file and a song, the
// karaoke and DVD substitutions, and that it never opens twice.
#include "MediaFixtures.h"
#include "MediaProperties.h"
#include "PlayerState.h"
#include "ProbeFixtures.h"
#include "UnitMediaInfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A template for QTemporaryDir under the test scratch folder (made if missing).
QString scratch() {
    // The root comes from LYRABOX_TEST_TMP when that is set, else from the system temp folder;
    // mkpath makes it first, so QTemporaryDir can create its unique folder there by replacing the
    // XXXXXX part of the template.
    const QString root = qEnvironmentVariable("LYRABOX_TEST_TMP", QDir::tempPath());
    QDir().mkpath(root);
    return QDir(root).filePath(QStringLiteral("props-XXXXXX"));
}

// The pattern is anchored and wrapped in a group, so an alternation inside it must match the whole
// text: "a|b" becomes "^(a|b)$" rather than matching any text that starts with a or ends with b.
bool matches(const QString& text, const QString& pattern) {
    return QRegularExpression("^(" + pattern + ")$").match(text).hasMatch();
}

class MediaPropertiesTest : public ::testing::Test {
protected:
    // The three media files are built once for the whole suite and only read by the tests; if the
    // folder is not valid, ASSERT_TRUE returns from this setup early and leaves the paths empty.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir(scratch());
        ASSERT_TRUE(dir_->isValid());
        video_ = fixtures::makeVideo(dir_->path(), "clip.mkv");
        song_ = fixtures::makeMp3(dir_->path(), "song.mp3", 440, 660);
        // One value per audio stream: the eight values give the file the eight audio streams that
        // EveryAudioStreamGetsALine counts.
        eight_ = fixtures::makeMultiAudioVideo(dir_->path(), "eight.mkv", {220, 330, 440, 550, 660, 770, 880, 990});
    }
    // Deleting the QTemporaryDir removes the folder and every fixture in it after the last test of
    // the suite.
    static void TearDownTestSuite() { delete dir_; }

    static QTemporaryDir* dir_;
    static QString video_, song_, eight_;
};
QTemporaryDir* MediaPropertiesTest::dir_ = nullptr;
QString MediaPropertiesTest::video_, MediaPropertiesTest::song_, MediaPropertiesTest::eight_;

TEST_F(MediaPropertiesTest, VideoFileFields) {
    const MediaProperties p = ReadMediaProperties(PlayerState{}, video_);
    EXPECT_EQ(p.path, video_);
    EXPECT_TRUE(p.exists);
    EXPECT_EQ(p.type, "Matroska");
    // Size and length are checked by shape only, such as "12.5 KiB" or "3 s 40 ms", so the exact
    // bytes of the fixture do not matter.
    EXPECT_TRUE(matches(p.size, "\\d+(\\.\\d+)? KiB")) << p.size.toStdString();
    EXPECT_TRUE(matches(p.length, "\\d+ s \\d+ ms")) << p.length.toStdString();
    EXPECT_EQ(p.videoSize, "160 x 120");
    EXPECT_EQ(p.author, "");
    // The first stream line is the video one, followed by one line for each audio stream.
    ASSERT_EQ(p.streamLines.size(), 2);
    EXPECT_TRUE(matches(p.streamLines[0], "Video: AVC 160x120 \\(4:3\\) 25\\.000 FPS  .*")) << p.streamLines[0].toStdString();
    EXPECT_TRUE(matches(p.streamLines[1], "Audio #1: FLAC 44100Hz 2ch .*")) << p.streamLines[1].toStdString();
    EXPECT_TRUE(p.report.contains("Matroska"));
    EXPECT_TRUE(p.report.contains("clip.mkv"));
}

TEST_F(MediaPropertiesTest, SongFieldsHaveAnEmptyVideoPart) {
    const MediaProperties p = ReadMediaProperties(PlayerState{}, song_);
    EXPECT_EQ(p.type, "MPEG Audio");
    // Without video the width and height are empty but the separator stays, and the video stream
    // line below keeps all its separators around the empty values.
    EXPECT_EQ(p.videoSize, " x ");
    EXPECT_EQ(p.author, "");
    EXPECT_EQ(p.streamLines, QStringList({"Video:  x ()   ", "Audio #1: MPEG-1 Audio Layer 3 44100Hz 2ch 192 kb/s"}));
}

TEST_F(MediaPropertiesTest, EveryAudioStreamGetsALine) {
    const MediaProperties p = ReadMediaProperties(PlayerState{}, eight_);
    // Eight audio lines plus the video line make nine; audio streams are numbered from 1, so the
    // ninth line is "Audio #8".
    ASSERT_EQ(p.streamLines.size(), 9);
    EXPECT_TRUE(p.streamLines[8].startsWith("Audio #8: FLAC"));
}

TEST_F(MediaPropertiesTest, SubstitutionsAndMissingFiles) {
    QTemporaryDir dir(scratch());
    ASSERT_TRUE(dir.isValid());
    PlayerState karaoke;
    karaoke.KarMode = true;
    // Karaoke item without its MP3: nothing at all, not even the path.
    MediaProperties p = ReadMediaProperties(karaoke, dir.path() + "/tune.kar");
    EXPECT_TRUE(p.path.isEmpty());
    EXPECT_FALSE(p.exists);
    // The MP3 is found by the .kar file's base name even though its extension is upper case, and
    // that MP3 then becomes the path that is read.
    ASSERT_TRUE(QFile::copy(song_, dir.path() + "/tune.MP3"));
    p = ReadMediaProperties(karaoke, dir.path() + "/tune.kar");
    EXPECT_EQ(p.path, dir.path() + "/tune.MP3");
    EXPECT_EQ(p.type, "MPEG Audio");

    // A VIDEO_TS.IFO item is read as VTS_01_1.VOB in the same folder; unlike the karaoke case, the
    // path is filled in even while that file is absent.
    QDir().mkpath(dir.path() + "/VIDEO_TS");
    p = ReadMediaProperties(PlayerState{}, dir.path() + "/VIDEO_TS/VIDEO_TS.IFO");
    EXPECT_EQ(p.path, dir.path() + "/VIDEO_TS/VTS_01_1.VOB");  // the path alone: the file is not there
    EXPECT_FALSE(p.exists);
    EXPECT_TRUE(p.streamLines.isEmpty());
    ASSERT_TRUE(QFile::copy(video_, dir.path() + "/VIDEO_TS/VTS_01_1.VOB"));
    p = ReadMediaProperties(PlayerState{}, dir.path() + "/VIDEO_TS/VIDEO_TS.IFO");
    EXPECT_EQ(p.videoSize, "160 x 120");

    p = ReadMediaProperties(PlayerState{}, "");
    EXPECT_TRUE(p.path.isEmpty());
    // Bytes in no known format: the file exists, but the type is empty and only the empty video
    // line is produced, with no audio line.
    p = ReadMediaProperties(PlayerState{}, fixtures::makeRandomBytes(dir.path(), "noise.avi"));
    EXPECT_TRUE(p.exists);
    EXPECT_EQ(p.type, "");
    EXPECT_EQ(p.streamLines, QStringList({"Video:  x ()   "}));
}

// The window as the user sees it, checked from inside its modal loop, with a
// second request made while it is open.
TEST_F(MediaPropertiesTest, WindowShowsTheFieldsAndNeverOpensTwice) {
    int windowsSeen = 0;
    bool checked = false;
    // A zero-delay single shot runs once the modal loop started at the bottom of the test is
    // processing events, so these checks see the open window.
    QTimer::singleShot(0, [&] {
        TFrmMediaInfo::ShowModalOnce(PlayerState{}, song_, nullptr);  // does nothing: one is open
        // Counting the visible windows shows that the second request made no window of its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmMediaInfo*>(w) != nullptr && w->isVisible()) ++windowsSeen;
        auto* window = qobject_cast<TFrmMediaInfo*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "媒体属性显示");
        auto* tabs = window->findChild<QTabWidget*>("PageControl1");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), "描述       ");
        EXPECT_EQ(tabs->tabText(1), "媒体数据");
        const auto field = [&](const char* name) { return window->findChild<QLineEdit*>(name)->text(); };
        // The file field still shows the video, so the second request did not replace what the
        // open window shows.
        EXPECT_EQ(field("Edit_file"), video_);
        EXPECT_EQ(field("Edit1"), "Matroska");
        EXPECT_EQ(field("Edit4"), "160 x 120");
        EXPECT_TRUE(window->findChild<QLineEdit*>("Edit1")->isReadOnly());
        // The clip has two stream lines, so joining them gives exactly one newline.
        EXPECT_EQ(window->findChild<QPlainTextEdit*>("Memo2")->toPlainText().count('\n'), 1);
        EXPECT_TRUE(window->findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("Matroska"));
        checked = true;
        // Rejecting ends the modal loop, so the call below returns and the checks after it run.
        window->reject();
    });
    TFrmMediaInfo::ShowModalOnce(PlayerState{}, video_, nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(windowsSeen, 1);
    EXPECT_FALSE(TFrmMediaInfo::IsOpen());
    // After closing, no media properties window is left among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TFrmMediaInfo*>(w), nullptr);
}

}  // namespace
