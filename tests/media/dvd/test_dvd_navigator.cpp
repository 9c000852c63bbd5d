// DVD playback through the real DVD source on a disc authored at test time
// (ffmpeg, spumux, dvdauthor): a root menu with two buttons, two titles of
// two chapters, English (440 Hz) and French (1000 Hz) audio.
#include "DvdIfo.h"
#include "DvdMenus.h"
#include "DvdNavigator.h"
#include "GraphTestSupport.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "PlayerState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> discFolder;

// The menu buttons' centres on the 720x576 frame, and the widget used for the
// pointer: 768x576 shows a 4:3 PAL picture without bars.
const QPointF Button1(200, 250);
const QPointF Button2(520, 250);
const QSize Widget(768, 576);
QPointF widgetPointOf(QPointF framePoint) { return QPointF(framePoint.x() * 768.0 / 720.0, framePoint.y()); }

}  // namespace

class DvdNavigatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (discFolder) return;
        discFolder = std::make_unique<QTemporaryDir>();
        fixtures::runTool(QStringLiteral("sh"), {QStringLiteral(LYRABOX_MAKE_DVD_SCRIPT), disc()}, 120000);
    }
    static QString disc() { return discFolder->filePath(QStringLiteral("disc")); }
    static QString ifo() { return disc() + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"); }
    int64_t positionSeconds() const { return graph_.positionNs() / 1000000000; }

    void SetUp() override {
        qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=true");
        qputenv("LYRABOX_VIDEO_SINK", "fakesink sync=true");
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& shown) {
            shown_.push_back(shown);
            return QMessageBox::Ok;
        });
        graph_.setMode(MediaGraph::Mode::Dvd);
    }
    void TearDown() override {
        graph_.setActive(false);
        MessageBoxes::setResponder({});
        qunsetenv("LYRABOX_AUDIO_SINK");
        qunsetenv("LYRABOX_VIDEO_SINK");
    }

    // Plays the disc and waits until its root menu shows.
    void playMenu() {
        navigator_.PlayDVD(ifo());
        ASSERT_TRUE(shown_.empty()) << shown_.front().text.toStdString();
        ASSERT_TRUE(waitUntil([&] { return navigator_.currentTitle() == 0; }, 10000));
    }
    // Points at a menu button and clicks it; waits for the title's first chapter.
    void startTitle(QPointF button, int title) {
        QSignalSpy chapters(&navigator_, &DvdNavigator::chapterStarted);
        ASSERT_TRUE(waitUntil([&] {
            navigator_.mouseClicked(widgetPointOf(button), Widget);
            spinEventLoop(200);
            return navigator_.currentTitle() == title;
        }, 10000));
        ASSERT_TRUE(chapters.count() > 0 || chapters.wait(5000));
    }

    MediaGraph graph_;
    PlayerState state_;
    DvdNavigator navigator_{graph_, state_};
    std::vector<MessageBoxes::Shown> shown_;
    QTemporaryDir scratch_;
};

TEST_F(DvdNavigatorTest, MenuButtonHighlightsAndStartsItsTitle) {
    playMenu();
    QSignalSpy highlight(&navigator_, &DvdNavigator::buttonHighlight);
    ASSERT_TRUE(waitUntil([&] {
        navigator_.mouseMoved(widgetPointOf(Button2), Widget);
        spinEventLoop(100);
        navigator_.mouseMoved(widgetPointOf(Button1), Widget);
        spinEventLoop(100);
        return !highlight.isEmpty();
    }, 5000));

    startTitle(Button2, 2);
    // The source reads ahead, so the first notice of a title may still carry
    // the menu's stream languages; the title's own arrive a moment later.
    EXPECT_TRUE(waitUntil([&] { return navigator_.streams().subtitleCaptions[0] == QStringLiteral("中文"); }, 3000));
    EXPECT_EQ(navigator_.currentChapter(), 1);
    EXPECT_EQ(state_.DvdTitleSeconds, 12u);
    EXPECT_EQ(state_.DvdTotalTime, QStringLiteral("0:00:12"));
    const DvdStreamInfo& streams = navigator_.streams();
    EXPECT_EQ(streams.audioCaptions[0], QStringLiteral("英语, AC3 48000Hz 6 Channels"));
    EXPECT_EQ(streams.audioCaptions[1], QStringLiteral("法语, AC3 48000Hz 2 Channels"));
    for (int i = 2; i < DvdStreamInfo::AudioSlots; ++i) EXPECT_TRUE(streams.audioCaptions[size_t(i)].isEmpty()) << i;
    EXPECT_EQ(streams.currentAudio, 0);
    EXPECT_EQ(streams.subtitleCaptions[0], QStringLiteral("中文"));
    EXPECT_TRUE(streams.subtitleCaptions[1].isEmpty());

    QSignalSpy chapters(&navigator_, &DvdNavigator::chapterStarted);
    navigator_.nextChapter();
    // The second chapter starts at 6 s: reached by the command, not by playing on.
    ASSERT_TRUE(waitUntil([&] { return navigator_.currentChapter() == 2; }, 3000));
    EXPECT_GE(chapters.count(), 1);
    EXPECT_EQ(navigator_.currentTitle(), 2);

    // The root menu comes back on its command.
    navigator_.showRootMenu();
    EXPECT_TRUE(waitUntil([&] { return navigator_.currentTitle() == 0; }, 5000));
}

// Choosing the second audio stream changes what is heard: English carries
// 440 Hz, French 1000 Hz.
TEST_F(DvdNavigatorTest, SecondAudioStreamIsHeard) {
    const QString raw = scratch_.filePath(QStringLiteral("capture.raw"));
    qputenv("LYRABOX_AUDIO_SINK", fixtures::captureSinkDescription(raw, true).toUtf8());
    playMenu();
    startTitle(Button1, 1);
    auto lastTone = [&] {
        const fixtures::Capture capture = fixtures::readCapture(raw);
        const size_t end = capture.left.size();
        const size_t window = fixtures::kCaptureRate / 5;
        return end < window ? 0.0 : fixtures::dominantHz(capture.left, end - window, end);
    };
    ASSERT_TRUE(waitUntil([&] { return std::abs(lastTone() - 440) < 20; }, 4000)) << lastTone();
    navigator_.selectAudioStream(1);
    EXPECT_EQ(navigator_.streams().currentAudio, 1);
    EXPECT_TRUE(waitUntil([&] { return std::abs(lastTone() - 1000) < 40; }, 9000)) << lastTone();
}

// The title time is reported once a second, a time inside the title is
// reached directly, and scanning jumps ahead until the disc plays normally again.
TEST_F(DvdNavigatorTest, TitleTimeSeekScanAndResume) {
    playMenu();
    QSignalSpy times(&navigator_, &DvdNavigator::currentTime);
    startTitle(Button1, 1);
    ASSERT_TRUE(waitUntil([&] { return times.count() >= 2; }, 4000));
    const auto first = times.first().first().value<DvdTimeCode>();
    const auto second = times.at(1).first().value<DvdTimeCode>();
    EXPECT_EQ(second.seconds, first.seconds + 1);

    navigator_.playAtTime(DvdTimeCode{0, 0, 8, 0});
    EXPECT_TRUE(waitUntil([&] { return positionSeconds() >= 8; }, 3000)) << positionSeconds();
    EXPECT_TRUE(waitUntil([&] { return navigator_.currentChapter() == 2; }, 3000));

    navigator_.playAtTime(DvdTimeCode{0, 0, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return positionSeconds() < 2; }, 3000));
    navigator_.fastForward();
    EXPECT_TRUE(navigator_.scanning());
    EXPECT_TRUE(waitUntil([&] { return positionSeconds() >= 7; }, 2500)) << positionSeconds();

    graph_.pause();
    navigator_.PlayDVD(QString());  // resume at normal speed
    EXPECT_FALSE(navigator_.scanning());
    EXPECT_EQ(graph_.state(), MediaGraph::State::Running);

    // Rewinding runs back to the start of the title and stops there.
    navigator_.playAtTime(DvdTimeCode{0, 0, 7, 0});
    ASSERT_TRUE(waitUntil([&] { return positionSeconds() >= 7; }, 3000));
    navigator_.rewind();
    EXPECT_TRUE(waitUntil([&] { return positionSeconds() <= 3; }, 2500)) << positionSeconds();
    EXPECT_TRUE(waitUntil([&] { return !navigator_.scanning(); }, 2500));
    EXPECT_EQ(navigator_.currentTitle(), 1);
    EXPECT_TRUE(shown_.empty());
}

// A disc that cannot be played shows its message(s) and leaves the graph
// active and empty; the commands then do nothing.
TEST_F(DvdNavigatorTest, MissingOrBrokenDiscGivesMessagesAndNoCrash) {
    QTemporaryDir dir;
    const QString noDisc = dir.filePath(QStringLiteral("plain"));
    QDir().mkpath(noDisc);
    QFile(noDisc + QStringLiteral("/VIDEO_TS.IFO")).open(QIODevice::WriteOnly);
    const QString broken = dir.filePath(QStringLiteral("broken/VIDEO_TS"));
    QDir().mkpath(broken);
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_1.VOB"}) {
        QFile file(broken + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString missing = QStringLiteral("The specified DVD volume to be played does not exist.");
    const QString unknown = QStringLiteral("No DVD volume is specified or isn't found.");
    const QString renderFail = QStringLiteral(
        "Some basic error occurred in building the graph.\r"
        "Possibilities include the DVD Navigator filter or the video or audio renderer not instantiating,\r"
        "a trivial connection or pin enumeration failing, or none of the streams rendering.");
    const struct {
        const char* name;
        QString path;
        MediaGraph::Mode mode;
        QStringList messages;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("gone/VIDEO_TS/VIDEO_TS.IFO")), MediaGraph::Mode::Dvd,
         {missing, unknown}},
        {"empty path", QString(), MediaGraph::Mode::Dvd, {missing, unknown}},
        {"folder without a disc", noDisc + QStringLiteral("/VIDEO_TS.IFO"), MediaGraph::Mode::Dvd, {missing}},
        {"broken disc", broken + QStringLiteral("/VIDEO_TS.IFO"), MediaGraph::Mode::Dvd, {unknown}},
        {"graph not in DVD mode", ifo(), MediaGraph::Mode::Normal, {renderFail}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graph_.setActive(false);
        graph_.setMode(c.mode);
        shown_.clear();
        navigator_.PlayDVD(c.path);
        QStringList texts;
        for (const auto& shown : shown_) {
            texts << shown.text;
            EXPECT_EQ(shown.caption, QStringLiteral("Error"));
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_TRUE(graph_.active());
        EXPECT_FALSE(navigator_.hasDisc());
        navigator_.nextChapter();
        navigator_.selectAudioStream(1);
        navigator_.selectSubpictureStream(0);
        navigator_.mouseClicked(QPointF(10, 10), Widget);
        navigator_.fastForward();
        EXPECT_FALSE(navigator_.scanning());
    }
}

// Audio and subtitle items of both menus after a chapter start and after the
// user's choices; the menu bar mirrors the pop-up copy.
TEST_F(DvdNavigatorTest, TrackItemsFollowTheDiscAndTheChoices) {
    std::vector<std::unique_ptr<QAction>> owned;
    auto makeItems = [&] {
        DvdTrackItems items;
        auto make = [&] {
            owned.push_back(std::make_unique<QAction>());
            owned.back()->setCheckable(true);
            owned.back()->setVisible(false);
            return owned.back().get();
        };
        for (QAction*& a : items.audio) a = make();
        for (QAction*& a : items.subtitles) a = make();
        items.subtitleOff = make();
        return items;
    };
    const DvdTrackItems popup = makeItems();
    const DvdTrackItems menuBar = makeItems();
    auto visibleCaptions = [](const auto& actions) {
        QStringList captions;
        for (QAction* a : actions)
            if (a->isVisible()) captions << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
        return captions;
    };

    playMenu();
    startTitle(Button1, 1);
    // As above: the title's own stream languages follow its first notice.
    ASSERT_TRUE(waitUntil([&] { return navigator_.streams().subtitleCaptions[0] == QStringLiteral("中文"); }, 3000));
    DvdMenus::rebuildOnChapterStart(navigator_, popup);
    EXPECT_EQ(visibleCaptions(popup.audio),
              QStringList({QStringLiteral("英语, AC3 48000Hz 6 Channels [x]"), QStringLiteral("法语, AC3 48000Hz 2 Channels")}));
    // The disc starts with its subpictures off: "Subtitle Off" is checked.
    EXPECT_EQ(visibleCaptions(popup.subtitles), QStringList({QStringLiteral("中文")}));
    EXPECT_TRUE(popup.subtitleOff->isChecked());
    EXPECT_TRUE(navigator_.streams().subpicturesOff);

    DvdMenus::mirrorToMenuBar(popup, menuBar);
    EXPECT_EQ(visibleCaptions(menuBar.audio), visibleCaptions(popup.audio));
    EXPECT_EQ(visibleCaptions(menuBar.subtitles), visibleCaptions(popup.subtitles));
    EXPECT_TRUE(menuBar.subtitleOff->isChecked());

    DvdMenus::chooseAudio(navigator_, 1, popup, menuBar);
    EXPECT_FALSE(popup.audio[0]->isChecked());
    EXPECT_TRUE(popup.audio[1]->isChecked());
    EXPECT_TRUE(menuBar.audio[1]->isChecked());
    EXPECT_EQ(navigator_.streams().currentAudio, 1);

    DvdMenus::chooseSubtitle(navigator_, 0, popup, menuBar);
    EXPECT_TRUE(popup.subtitles[0]->isChecked());
    EXPECT_TRUE(menuBar.subtitles[0]->isChecked());
    EXPECT_FALSE(popup.subtitleOff->isChecked());
    EXPECT_FALSE(menuBar.subtitleOff->isChecked());
    EXPECT_FALSE(navigator_.streams().subpicturesOff);
    EXPECT_EQ(navigator_.streams().currentSubpicture, 0);

    DvdMenus::chooseSubtitleOff(navigator_, popup);
    EXPECT_FALSE(popup.subtitles[0]->isChecked());
    EXPECT_TRUE(popup.subtitleOff->isChecked());
    EXPECT_TRUE(navigator_.streams().subpicturesOff);
    // The disc keeps playing through the stream changes.
    EXPECT_TRUE(shown_.empty());
    const int64_t before = graph_.positionNs();
    EXPECT_TRUE(waitUntil([&] { return graph_.positionNs() > before + 500000000; }, 3000));

    // A non-DVD item disables every DVD entry.
    std::array<QAction, 7> dvdEntries;
    QList<QAction*> entries;
    for (QAction& a : dvdEntries) entries << &a;
    DvdMenus::enableEntries(entries, false);
    for (QAction* a : entries) EXPECT_FALSE(a->isEnabled());
    DvdMenus::enableEntries(entries, true);
    for (QAction* a : entries) EXPECT_TRUE(a->isEnabled());

    // Without a disc the choices change nothing; "Subtitle Off" still checks
    // its item, and the rebuild only hides the items.
    graph_.setActive(false);
    DvdMenus::chooseAudio(navigator_, 0, popup, menuBar);
    EXPECT_TRUE(popup.audio[1]->isChecked());
    DvdMenus::chooseSubtitle(navigator_, 0, popup, menuBar);
    EXPECT_FALSE(popup.subtitles[0]->isChecked());
    popup.subtitleOff->setChecked(false);
    DvdMenus::chooseSubtitleOff(navigator_, popup);
    EXPECT_TRUE(popup.subtitleOff->isChecked());
    DvdMenus::rebuildOnChapterStart(navigator_, popup);
    EXPECT_TRUE(visibleCaptions(popup.audio).isEmpty());
    EXPECT_TRUE(visibleCaptions(popup.subtitles).isEmpty());
}

// Rate and channel count come from the disc's IFO files; unreadable or
// foreign files give nothing.
TEST_F(DvdNavigatorTest, TitleAudioAttributesFromTheIfoFiles) {
    const std::vector<DvdAudioAttributes> audio = ReadTitleAudio(disc(), 2);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].coding, 0);
    EXPECT_EQ(audio[0].rate, 48000);
    EXPECT_EQ(audio[0].channels, 6);
    EXPECT_EQ(audio[0].language, QStringLiteral("en"));
    EXPECT_EQ(audio[1].channels, 2);
    EXPECT_EQ(audio[1].language, QStringLiteral("fr"));

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("VIDEO_TS")));
    QFile garbage(dir.filePath(QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("DVDVIDEO-VMG" + QByteArray(300, '\xff'));
    garbage.close();
    for (const auto& [folder, title] : {std::pair{disc(), 0}, std::pair{disc(), 3}, std::pair{dir.path(), 1},
                                        std::pair{dir.filePath(QStringLiteral("none")), 1}})
        EXPECT_TRUE(ReadTitleAudio(folder, title).empty()) << folder.toStdString() << " " << title;
}
