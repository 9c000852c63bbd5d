// The video window's screen modes under the offscreen platform, with one
// display and (test_video_window_two_displays) with two.
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "VideoWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Fixture that puts the video window in the middle slot of a three-widget page and hands it a
// full-screen item and a window item. Each test can then check where the widget ends up and how
// the two check marks move. Both sinks are fakesink, so an active graph produces no output.
class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("LYRABOX_AUDIO_SINK", "fakesink");
        qputenv("LYRABOX_VIDEO_SINK", "fakesink");
        // Every message box is recorded and answered with Ok, so tests can check its text, caption
        // and icon without a dialog blocking the run.
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& shown) {
            shown_.push_back(shown);
            return QMessageBox::Ok;
        });
        // The layout takes ownership of all three widgets. The plain widgets on either side give
        // the video a slot of its own at index 1, which inPage() expects it to return to.
        auto* layout = new QVBoxLayout(&page_);
        layout->addWidget(new QWidget);
        video_ = new VideoWindow(graph_);
        // Inserted after the first plain widget, so the final order is plain, video, plain.
        layout->insertWidget(1, video_);
        layout->addWidget(new QWidget);
        fullItem_.setCheckable(true);
        windowItem_.setCheckable(true);
        // Windowed is the starting mode, so only the window item starts checked, matching
        // expectChecks(false).
        windowItem_.setChecked(true);
        video_->setCheckActions(&fullItem_, &windowItem_);
        // The page is shown so the video gets real geometry and a native window before any mode
        // change.
        page_.resize(400, 300);
        page_.show();
    }
    void TearDown() override {
        MessageBoxes::setResponder({});
        qunsetenv("LYRABOX_AUDIO_SINK");
        qunsetenv("LYRABOX_VIDEO_SINK");
    }
    // True only when the video is again the page's child, sits at layout index 1 and is not a
    // top-level window. A widget that was left as its own window or put back in the wrong slot
    // fails this check.
    bool inPage() const {
        return video_->parentWidget() == &page_ && page_.layout()->indexOf(video_) == 1 && !video_->isWindow();
    }
    // The two items are exclusive: when full is true the full-screen item must be checked and the
    // window item unchecked, and the reverse when full is false.
    void expectChecks(bool full) {
        EXPECT_EQ(fullItem_.isChecked(), full);
        EXPECT_EQ(windowItem_.isChecked(), !full);
    }

    MediaGraph graph_;
    QWidget page_;
    // Owned by the page through its layout, so the fixture never deletes it.
    VideoWindow* video_ = nullptr;
    QAction fullItem_;
    QAction windowItem_;
    std::vector<MessageBoxes::Shown> shown_;
};

// setActive(true) is never called here, so every entry point, including a real double click, must
// leave the window in the page with its marks and show no message.
TEST_F(VideoWindowTest, NothingChangesWithoutAnActiveGraph) {
    video_->VideoBoxDblClick();
    video_->Menu_FullscrClick();
    video_->MMenutoTVClick(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Lyrabox"));
    QTest::mouseDClick(video_, Qt::LeftButton);
    EXPECT_FALSE(video_->FullScreen());
    EXPECT_TRUE(inPage());
    expectChecks(false);
    EXPECT_TRUE(shown_.empty());
}

// The object name and the native-window attribute are checked first, because full screen turns
// this same widget into a top-level window.
TEST_F(VideoWindowTest, DoubleClickTogglesFullScreenAndReturnsIntoThePage) {
    graph_.setActive(true);
    ASSERT_EQ(video_->objectName(), QStringLiteral("VideoBox"));
    EXPECT_TRUE(video_->testAttribute(Qt::WA_NativeWindow));

    // A real double click enters full screen. The widget becomes a window covering the whole
    // primary screen, and the FullScreen property follows the getter.
    QTest::mouseDClick(video_, Qt::LeftButton);
    EXPECT_TRUE(video_->FullScreen());
    EXPECT_TRUE(video_->property("FullScreen").toBool());
    EXPECT_TRUE(video_->isWindow());
    EXPECT_EQ(video_->geometry(), QGuiApplication::primaryScreen()->geometry());
    expectChecks(true);

    video_->VideoBoxDblClick();
    EXPECT_FALSE(video_->FullScreen());
    EXPECT_TRUE(inPage());
    EXPECT_TRUE(video_->isVisible());
    expectChecks(false);
}

// The marks start opposite to the real mode, so the test shows that the handlers rewrite both
// marks even when the mode does not change.
TEST_F(VideoWindowTest, MenuItemsSetTheirCheckMarksEvenWithoutAChange) {
    graph_.setActive(true);
    fullItem_.setChecked(true);  // drifted from the real state
    windowItem_.setChecked(false);
    video_->Menu_Fullscr_ReClick();  // already in the window
    EXPECT_TRUE(inPage());
    expectChecks(false);

    video_->Menu_FullscrClick();
    // A second full-screen click does not toggle back.
    video_->Menu_FullscrClick();  // already full screen: stays
    EXPECT_TRUE(video_->FullScreen());
    expectChecks(true);

    // Leaving full screen by other means (end of the queue, Escape) keeps the marks.
    QTest::keyClick(video_, Qt::Key_Escape);
    EXPECT_FALSE(video_->FullScreen());
    EXPECT_TRUE(inPage());
    expectChecks(true);
}

// Needs exactly one display. The television item then warns with the two given lines joined by CR
// LF under the given caption, and leaves the mode and the marks unchanged.
TEST_F(VideoWindowTest, TelevisionItemWarnsOnASingleDisplay) {
    if (QGuiApplication::screens().size() != 1) GTEST_SKIP() << "needs one display";
    graph_.setActive(true);
    video_->MMenutoTVClick(QStringLiteral("第一行"), QStringLiteral("第二行"), QStringLiteral("Lyrabox"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(shown_[0].caption, QStringLiteral("Lyrabox"));
    EXPECT_EQ(shown_[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(video_->FullScreen());
    EXPECT_TRUE(inPage());
    expectChecks(false);

    // A given display: the video covers it.
    QScreen* screen = QGuiApplication::primaryScreen();
    // An explicit screen is covered edge to edge. A null screen is refused with false, and
    // setFullScreen(false) puts the video back into its slot.
    EXPECT_TRUE(video_->startFullScreenOn(screen));
    EXPECT_EQ(video_->geometry(), screen->geometry());
    EXPECT_FALSE(video_->startFullScreenOn(nullptr));
    video_->setFullScreen(false);
    EXPECT_TRUE(inPage());
}

// Run with two displays (two_displays.json): the television item puts the
// video full screen on the second display, and it comes back.
TEST_F(VideoWindowTest, TelevisionItemFillsTheSecondDisplay) {
    // Skipped unless the platform reports at least two screens.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs two displays";
    graph_.setActive(true);
    video_->MMenutoTVClick(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Lyrabox"));
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(video_->FullScreen());
    // Polled rather than checked once, since the move to the second screen and its resize can land
    // after the call returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video_->screen() == screens.at(1); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return video_->geometry() == screens.at(1)->geometry(); }, 3000))
        << video_->geometry().width() << "x" << video_->geometry().height();
    expectChecks(false);  // the television item leaves the check marks alone
    video_->Menu_Fullscr_ReClick();
    EXPECT_FALSE(video_->FullScreen());
    EXPECT_TRUE(inPage());
}

// No active graph here, so pointer reporting works without one. Moves carry the widget-pixel point
// and the widget size. Only the left click counts as a click, so the right click must not raise
// clickedOnVideo.
TEST_F(VideoWindowTest, PointerMovesAndClicksAreReportedInWidgetPixels) {
    QSignalSpy moves(video_, &VideoWindow::mouseMovedOverVideo);
    QSignalSpy clicks(video_, &VideoWindow::clickedOnVideo);
    QTest::mouseMove(video_, QPoint(30, 40));
    QTest::mouseClick(video_, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseClick(video_, Qt::RightButton, {}, QPoint(5, 6));
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.first().at(0).toPointF(), QPointF(30, 40));
    EXPECT_EQ(moves.first().at(1).toSize(), video_->size());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().at(0).toPointF(), QPointF(50, 60));
}

}  // namespace
