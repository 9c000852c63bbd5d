// The picture show: the folder's picture list, the show's order and timer,
// pausing, stopping, broken pictures, and the transition the view draws.
#include "FolderPictures.h"
#include "PicShow.h"
#include "PictureList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Solid-colour JPEG made at test time.
void makeJpeg(const QString& path, QColor color, QSize size = {64, 48}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
}

void makeBroken(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 this is no picture");
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

class PictureShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        view_.resize(200, 100);
    }
    QString folder() const { return dir_.path() + "/"; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString shown() const { return QFileInfo(view_.picturePath()).fileName(); }

    QTemporaryDir dir_;
    TPicShow view_;
    FolderPictures show_{&view_};
    QSignalSpy pageShown_{&show_, &FolderPictures::showPicturePage};
};

}  // namespace

// ListFolderPictures keeps plain files whose extension is ".jpg" in any letter case and sorts them
// without regard to case, so "B.JPG" lands between "a.jpg" and "c.jpg". Here it skips ".jpeg" and
// ".png", a folder named "f.jpg", and pictures inside sub-folders. A missing folder or an empty
// path gives an empty list instead of an error.
TEST_F(PictureShowTest, ListHoldsTheJpgFilesSortedWithoutRegardToCase) {
    makeJpeg(path("c.jpg"), Qt::red);
    makeJpeg(path("B.JPG"), Qt::red);
    makeJpeg(path("a.jpg"), Qt::red);
    makeJpeg(path("d.jpeg"), Qt::red);  // only ".jpg" counts
    makeJpeg(path("e.png"), Qt::red);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("f.jpg"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    makeJpeg(path("sub/g.jpg"), Qt::red);
    EXPECT_EQ(ListFolderPictures(folder()), (QStringList{"a.jpg", "B.JPG", "c.jpg"}));
    EXPECT_EQ(ListFolderPictures(path("missing/")), QStringList());
    EXPECT_EQ(ListFolderPictures(QString()), QStringList());
}

// PictureIndex points one past the picture on screen. With three pictures, the tick that finds the
// index at 3 only resets it to 0 and changes nothing, so the show rests one extra interval on
// "c.jpg" before "a.jpg" comes back.
TEST_F(PictureShowTest, CyclesThroughThePicturesWithOneStepWithoutChange) {
    makeJpeg(path("a.jpg"), Qt::red);
    makeJpeg(path("b.jpg"), Qt::green);
    makeJpeg(path("c.jpg"), Qt::blue);

    show_.ShowFolderPictures(folder(), true);
    EXPECT_EQ(pageShown_.count(), 1);
    EXPECT_EQ(shown(), "a.jpg");
    EXPECT_EQ(show_.PictureIndex, 1);
    EXPECT_TRUE(show_.TimerImage.isActive());
    EXPECT_EQ(show_.TimerImage.interval(), 4000);
    EXPECT_TRUE(view_.transitionRunning());

    // Ticks at 4, 8, 12 and 16 seconds: b, c, no change, a again.
    const struct {
        const char* shown;
        int index;
    } ticks[] = {{"b.jpg", 2}, {"c.jpg", 3}, {"c.jpg", 0}, {"a.jpg", 1}, {"b.jpg", 2}};
    for (const auto& tick : ticks) {
        show_.TimerImageTimer();
        EXPECT_EQ(shown(), tick.shown);
        EXPECT_EQ(show_.PictureIndex, tick.index);
        EXPECT_TRUE(show_.TimerImage.isActive());
    }
    // showPicturePage comes only from the start that found a picture; the ticks do not send it
    // again.
    EXPECT_EQ(pageShown_.count(), 1);

    // A new start reads the list afresh and begins at the first picture.
    makeJpeg(path("0.jpg"), Qt::white);
    show_.ShowFolderPictures(folder(), true);
    EXPECT_EQ(shown(), "0.jpg");
    EXPECT_EQ(show_.pictures().size(), 4);
}

// This test waits in real time, so it needs the event loop running rather than direct calls to
// TimerImageTimer.
TEST_F(PictureShowTest, TheTimerBringsTheNextPictureAfterFourSeconds) {
    makeJpeg(path("a.jpg"), Qt::red);
    makeJpeg(path("b.jpg"), Qt::green);
    show_.ShowFolderPictures(folder(), true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "b.jpg"; }, 6000));
    // 4000 ms less 5 % is 3800; the bound of 3750 leaves some room below that.
    EXPECT_GE(clock.elapsed(), 3750);  // a coarse timer may fire up to 5 % early
    // Meanwhile the first transition ran to its end on its 70 ms steps.
    EXPECT_TRUE(show_.TimerImage.isActive());
}

// A tick keeps loading until a picture decodes or the list ends. From "b.jpg" at index 2, one tick
// skips the broken "c.jpg" and shows "d.jpg" (index 4). The next tick skips "e.jpg", reaches the
// end and stops at index 0 with "d.jpg" still shown. The tick after that skips "a.jpg" and shows
// "b.jpg".
TEST_F(PictureShowTest, BrokenPicturesAreSkipped) {
    makeBroken(path("a.jpg"));
    makeJpeg(path("b.jpg"), Qt::red);
    makeBroken(path("c.jpg"));
    makeJpeg(path("d.jpg"), Qt::green);
    makeBroken(path("e.jpg"));

    show_.ShowFolderPictures(folder(), true);
    EXPECT_EQ(shown(), "b.jpg");
    EXPECT_EQ(show_.PictureIndex, 2);
    const struct {
        const char* shown;
        int index;
    } ticks[] = {{"d.jpg", 4}, {"d.jpg", 0}, {"b.jpg", 2}};
    for (const auto& tick : ticks) {
        show_.TimerImageTimer();
        EXPECT_EQ(shown(), tick.shown);
        EXPECT_EQ(show_.PictureIndex, tick.index);
    }
}

// Each case uses its own temporary folder on the same show, so the second case also checks that an
// earlier failed start left nothing running.
TEST_F(PictureShowTest, FoldersWithoutAPictureToShowLeaveThePageAlone) {
    const struct {
        const char* what;
        QStringList broken;
    } cases[] = {{"no pictures", {}}, {"only broken pictures", {"x.jpg", "y.JPG"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir empty;
        for (const QString& name : c.broken)
            makeBroken(empty.filePath(name));
        show_.ShowFolderPictures(empty.path() + "/", true);
        EXPECT_EQ(pageShown_.count(), 0);
        EXPECT_FALSE(show_.TimerImage.isActive());
        show_.PicShowDblClick();  // nothing to pause or resume
        EXPECT_FALSE(show_.TimerImage.isActive());
        EXPECT_TRUE(view_.picturePath().isEmpty());
    }
}

// With one picture, the first tick resets the index to 0 without a change and the second reloads
// "only.jpg" at index 1. So two ticks bring the index back to where it started.
TEST_F(PictureShowTest, OnePictureStaysAndTheTimerTicksWithoutEffect) {
    makeJpeg(path("only.jpg"), Qt::red);
    show_.ShowFolderPictures(folder(), true);
    EXPECT_EQ(shown(), "only.jpg");
    show_.TimerImageTimer();
    show_.TimerImageTimer();
    EXPECT_EQ(shown(), "only.jpg");
    EXPECT_EQ(show_.PictureIndex, 1);
    EXPECT_TRUE(show_.TimerImage.isActive());
}

TEST_F(PictureShowTest, DoubleClickPausesAndResumesStopClearsTheView) {
    makeJpeg(path("a.jpg"), Qt::red);
    makeJpeg(path("b.jpg"), Qt::green);
    show_.ShowFolderPictures(folder(), true);

    // The double click reaches the show through the view, so this also checks the wiring between
    // view_ and show_.
    QTest::mouseDClick(&view_, Qt::LeftButton);
    EXPECT_FALSE(show_.TimerImage.isActive());
    EXPECT_EQ(shown(), "a.jpg");
    QTest::mouseDClick(&view_, Qt::LeftButton);
    EXPECT_TRUE(show_.TimerImage.isActive());

    // The sequencer stops the show at the start of every item.
    show_.ShowFolderPictures(QString(), false);
    EXPECT_FALSE(show_.TimerImage.isActive());
    EXPECT_FALSE(view_.transitionRunning());
    EXPECT_EQ(show_.PictureIndex, 0);
    EXPECT_TRUE(view_.picturePath().isEmpty());
    const QImage cleared = view_.grab().toImage();
    // The view is 200 by 100, so (100, 50) is its centre, which is black once nothing is shown.
    EXPECT_TRUE(near(cleared.pixelColor(100, 50), Qt::black));
}

// This test uses a bare view with no show, so it checks the transition apart from any timer.
TEST(PicShowView, ExpandsTheNewPictureFromTheTopRight) {
    QTemporaryDir dir;
    makeJpeg(dir.filePath("red.jpg"), Qt::red, {200, 100});
    makeJpeg(dir.filePath("green.jpg"), Qt::green, {200, 100});
    TPicShow view;
    view.resize(200, 100);

    // Without a loaded picture, or with a broken one, there is nothing to run.
    view.runTransition();
    EXPECT_FALSE(view.transitionRunning());
    makeBroken(dir.filePath("broken.jpg"));
    EXPECT_FALSE(view.loadPicture(dir.filePath("broken.jpg")));

    ASSERT_TRUE(view.loadPicture(dir.filePath("red.jpg")));
    view.runTransition();
    view.stopTransition();
    EXPECT_TRUE(near(view.grab().toImage().pixelColor(10, 90), Qt::red));

    ASSERT_TRUE(view.loadPicture(dir.filePath("green.jpg")));
    view.runTransition();
    ASSERT_TRUE(view.transitionRunning());
    // The view refuses to clear while a transition runs, so the show has to stop the transition
    // before it clears, as in the stop step above.
    view.clearView();  // refused while a transition runs
    EXPECT_FALSE(view.picturePath().isEmpty());
    // At half the steps the new picture has grown from the top right corner, so the top right
    // pixel is new and the bottom left one is still old.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.transitionStep() >= TPicShow::kTransitionSteps / 2; }, 3000));
    const QImage midway = view.grab().toImage();
    EXPECT_TRUE(near(midway.pixelColor(195, 5), Qt::green));  // top right: the new picture
    EXPECT_TRUE(near(midway.pixelColor(5, 95), Qt::red));     // bottom left: still the old one
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.transitionRunning(); }, 3000));
    const QImage done = view.grab().toImage();
    EXPECT_TRUE(near(done.pixelColor(5, 95), Qt::green));
}

// The picture is decoded within kDecodeBound, then scaled to fit the view and centred. A 4:1
// picture in a 200 by 200 view becomes 200 by 50 and fills rows 75 to 125, so rows 10 and 190 stay
// black.
TEST(PicShowView, LargePicturesAreDecodedSmallAndFittedToTheView) {
    QTemporaryDir dir;
    makeJpeg(dir.filePath("wide.jpg"), Qt::blue, {6000, 1500});
    TPicShow view;
    view.resize(200, 200);
    ASSERT_TRUE(view.loadPicture(dir.filePath("wide.jpg")));
    EXPECT_LE(view.pictureSize().width(), TPicShow::kDecodeBound.width());
    EXPECT_LE(view.pictureSize().height(), TPicShow::kDecodeBound.height());
    view.runTransition();
    view.stopTransition();
    // 4:1 in a square view: centred, black above and below.
    const QImage frame = view.grab().toImage();
    EXPECT_TRUE(near(frame.pixelColor(100, 100), Qt::blue));
    EXPECT_TRUE(near(frame.pixelColor(100, 10), Qt::black));
    EXPECT_TRUE(near(frame.pixelColor(100, 190), Qt::black));
}
