// DVD playback through the real DVD source on a disc authored at test time
// (ffmpeg, spumux, dvdauthor): a root menu with two buttons, two titles of
// two chapters, English (440 Hz) and French (1000 Hz) audio.
#include "DvdNavigator.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "PlayerState.h"

#include <gtest/gtest.h>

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

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void spin(int ms) { waitUntil([] { return false; }, ms); }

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
            spin(200);
            return navigator_.currentTitle() == title;
        }, 10000));
        ASSERT_TRUE(chapters.count() > 0 || chapters.wait(5000));
    }

    MediaGraph graph_;
    PlayerState state_;
    DvdNavigator navigator_{graph_, state_};
    std::vector<MessageBoxes::Shown> shown_;
};

TEST_F(DvdNavigatorTest, MenuButtonHighlightsAndStartsItsTitle) {
    playMenu();
    QSignalSpy highlight(&navigator_, &DvdNavigator::buttonHighlight);
    ASSERT_TRUE(waitUntil([&] {
        navigator_.mouseMoved(widgetPointOf(Button2), Widget);
        spin(100);
        navigator_.mouseMoved(widgetPointOf(Button1), Widget);
        spin(100);
        return !highlight.isEmpty();
    }, 5000));

    startTitle(Button2, 2);
    EXPECT_EQ(navigator_.currentChapter(), 1);
    EXPECT_EQ(state_.DvdTitleSeconds, 6u);
    EXPECT_EQ(state_.DvdTotalTime, QStringLiteral("0:00:06"));
    const DvdStreamInfo& streams = navigator_.streams();
    EXPECT_EQ(streams.audioCaptions[0], QStringLiteral("英语, AC3 48000Hz 6 Channels"));
    EXPECT_EQ(streams.audioCaptions[1], QStringLiteral("法语, MPEG1 48000Hz 2 Channels"));
    for (int i = 2; i < DvdStreamInfo::AudioSlots; ++i) EXPECT_TRUE(streams.audioCaptions[size_t(i)].isEmpty()) << i;
    EXPECT_EQ(streams.currentAudio, 0);

    QSignalSpy chapters(&navigator_, &DvdNavigator::chapterStarted);
    navigator_.nextChapter();
    ASSERT_TRUE(waitUntil([&] { return navigator_.currentChapter() == 2; }, 5000));
    EXPECT_GE(chapters.count(), 1);
    EXPECT_EQ(navigator_.currentTitle(), 2);

    // The root menu comes back on its command.
    navigator_.showRootMenu();
    EXPECT_TRUE(waitUntil([&] { return navigator_.currentTitle() == 0; }, 5000));
}
