// Position tick, seeking, the DVD title time, volume words and the speed
// buttons.
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "PlayQueue.h"
#include "PlayerState.h"
#include "PositionControl.h"
#include "PositionMath.h"
#include "RecordingView.h"
#include "Sequencer.h"
#include "SpeedControl.h"
#include "SystemVolume.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

TEST(TimeText, FormatsHoursMinutesSeconds) {
    const struct {
        uint32_t ms;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},           {999, "0:00:00"},         {187000, "0:03:07"},
        {3600000, "1:00:00"},     {45296000, "12:34:56"},   {36000000, "10:00:00"},
        {4294967295u, "1193:02:47"},
    };
    // Milliseconds are floored to whole seconds, so 999 shows 0:00:00. Hours are not wrapped:
    // 4294967295 ms is 4294967 s, which is 1193 h 2 min 47 s.
    for (const auto& c : cases) EXPECT_EQ(TimeTextOfMs(c.ms), QString::fromLatin1(c.text)) << c.ms;
    EXPECT_EQ(TimeText(0, 3, 7), QStringLiteral("0:03:07"));
}

TEST(VolumeWord, LevelInBothHalves) {
    const struct {
        int level;
        uint32_t word;
    } cases[] = {{32750, 0x7FEE7FEEu}, {65535, 0xFFFFFFFFu}, {0, 0u}, {-1, 0u}, {70000, 0xFFFFFFFFu}, {1, 0x00010001u}};
    // The level is clamped to 0..65535 and then placed in both 16-bit halves. For example, 32750
    // is 0x7FEE, giving 0x7FEE7FEE, while -1 becomes 0 and 70000 becomes 0xFFFF.
    for (const auto& c : cases) EXPECT_EQ(VolumeWord(c.level), c.word) << c.level;
}

TEST(DvdSeek, BarReleaseToTitleTime) {
    const struct {
        uint32_t titleSeconds;
        int bar;
        int heldBar;
        int h, m, s;
    } cases[] = {
        {7200, 9995, 9990, 1, 59, 52},  // held off the very end
        {7200, 10000, 9990, 1, 59, 52},
        {3600, 5000, 5000, 0, 30, 0},
        {7200, 0, 0, 0, 0, 0},
        {500000, 9001, 9001, 125, 0, 50},  // T x P beyond 32 bits
    };
    for (const auto& c : cases) {
        // The cases fit a BarMax of 10000, with the bar held to 9990 at most. For example, 9995 is
        // held to 9990, and 7200 × 9990 / 10000 = 7192 s, which is 1:59:52. Likewise 500000 × 9001
        // overflows 32 bits, but still gives 450050 s, or 125:00:50.
        const DvdSeek seek = DvdSeekOf(c.titleSeconds, c.bar, PositionControl::BarMax);
        EXPECT_EQ(seek.barPosition, c.heldBar) << c.bar;
        EXPECT_EQ(seek.time.hours, c.h) << c.bar;
        EXPECT_EQ(seek.time.minutes, c.m) << c.bar;
        EXPECT_EQ(seek.time.seconds, c.s) << c.bar;
        EXPECT_EQ(seek.time.frames, 0);
    }
}

class PositionTest : public ::testing::Test {
protected:
    PlayerState state;
    RecordingView view;
    PlayQueue queue{state};
    std::unique_ptr<MediaGraph> graph;
    std::unique_ptr<Sequencer> sequencer;
    std::unique_ptr<PositionControl> position;

    void SetUp() override {
        // The sink variables are set before MediaGraph is built. fakesink discards the output, and
        // sync=true keeps the audio running at clock speed.
        qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=true");
        qputenv("LYRABOX_VIDEO_SINK", "fakesink");
        graph = std::make_unique<MediaGraph>();
        sequencer = std::make_unique<Sequencer>(state, queue, *graph, view);
        position = std::make_unique<PositionControl>(state, *graph, view, *sequencer);
    }
    void TearDown() override {
        // Objects are destroyed in the reverse order of creation, so none outlives the objects it
        // was built from.
        position.reset();
        sequencer.reset();
        graph.reset();
    }
};

TEST_F(PositionTest, TickShowsTimeAndMovesTheBar) {
    view.positionBar = -1;
    // The bar position is position × 10000 / duration: 83000 / 296000 × 10000 = 2804.05, which
    // shows as 2804. trackMax and trackPosition are in whole seconds (296 and 83).
    position->track(83000, 296000);
    EXPECT_EQ(view.panels.value(3), QStringLiteral("0:01:23 / 0:04:56"));
    EXPECT_EQ(view.positionBar, 2804);
    EXPECT_EQ(position->trackMax(), 296);
    EXPECT_EQ(position->trackPosition(), 83);

    position->track(0, 296000);
    EXPECT_EQ(view.panels.value(3), QStringLiteral("0:00:00 / 0:04:56"));
    // The time is zero-padded, so the panel text keeps the same length when the position drops to
    // zero.
    EXPECT_EQ(view.panels.value(3).size(), QStringLiteral("0:01:23 / 0:04:56").size());
    EXPECT_EQ(view.positionBar, 0);

    position->track(36000000, 36000000);
    EXPECT_EQ(view.panels.value(3), QStringLiteral("10:00:00 / 10:00:00"));
    EXPECT_EQ(view.positionBar, 10000);

    // Unknown duration: the current time alone, the bar stays.
    position->track(5000, 0);
    EXPECT_EQ(view.panels.value(3), QStringLiteral("0:00:05"));
    EXPECT_EQ(view.positionBar, 10000);

    // While the user holds the bar only the panel changes.
    position->TrackBar_MainMouseDown();
    // MouseDown sets SeekDragging. The tick that follows updates panel 3 but leaves the bar at
    // 10000.
    EXPECT_TRUE(state.SeekDragging);
    position->track(83000, 296000);
    EXPECT_EQ(view.panels.value(3), QStringLiteral("0:01:23 / 0:04:56"));
    EXPECT_EQ(view.positionBar, 10000);
}

TEST_F(PositionTest, KaraokeItemsEndTwoSecondsEarlyOnlyForCdgAndLrc) {
    const struct {
        bool cdg, lrc, kar;
        int endsAtSecond;  // -1: never
    } cases[] = {{true, false, false, 198}, {false, true, false, 198}, {false, false, true, -1}, {false, false, false, -1}};
    for (const auto& c : cases) {
        state.CdgMode = c.cdg;
        state.LrcMode = c.lrc;
        state.KarMode = c.kar;
        state.Stopped = false;
        view.panels.clear();
        int endedAt = -1;
        for (int second = 190; second <= 200 && endedAt < 0; ++second) {
            // The position is second × 1000 + 400 ms; for example, 198400 ms gives trackPosition
            // 198. For CDG or LRC, Timer1 starts at 198, which is Max 200 minus 2, and panel 0
            // shows its word. KAR and plain items never start it.
            position->track(uint32_t(second) * 1000 + 400, 200900);  // a 200.9 s item: Max 200
            if (sequencer->Timer1().isActive()) endedAt = position->trackPosition();
        }
        EXPECT_EQ(endedAt, c.endsAtSecond) << c.cdg << c.lrc << c.kar;
        if (endedAt >= 0) {
            EXPECT_EQ(view.panels.value(0), QStringLiteral("准备"));
        }
        // Stops Timer1 so the next case starts with it inactive.
        sequencer->Timer1().stop();
    }
}

TEST_F(PositionTest, DvdTitleTimeMovesTheBarUnlessHeld) {
    const DvdTimeCode oneHour{1, 0, 0, 12};
    position->MsPlayer1DVDCurrentHMSFTime(oneHour);  // no title time yet: nothing
    EXPECT_EQ(view.positionBar, 0);
    EXPECT_TRUE(view.panels.value(3).isEmpty());

    state.DvdTitleSeconds = 7200;
    state.DvdTotalTime = QStringLiteral("2:00:00");
    // With a 7200 s title, one hour puts the bar at 3600 / 7200 × 10000 = 5000. Panel 3 pairs the
    // time with DvdTotalTime.
    position->MsPlayer1DVDCurrentHMSFTime(oneHour);
    EXPECT_EQ(view.positionBar, 5000);
    EXPECT_EQ(view.panels.value(3), QStringLiteral("1:00:00 / 2:00:00"));
    position->MsPlayer1DVDCurrentHMSFTime(DvdTimeCode{0, 0, 1, 0});
    EXPECT_EQ(view.positionBar, 1);  // 1 / 7200 x 10000 = 1.39, rounded

    position->TrackBar_MainMouseDown();
    // While the bar is held, a DVD time code leaves the bar at 1.
    position->MsPlayer1DVDCurrentHMSFTime(oneHour);
    EXPECT_EQ(view.positionBar, 1);
}

TEST_F(PositionTest, DvdBarReleaseJumpsOnlyWithTitleTimeAndGraph) {
    state.DvdMode = true;
    position->TrackBar_MainMouseDown();
    // MouseUp clears SeekDragging even when it cannot jump. The next MouseUp has title seconds but
    // an inactive graph, so it still records no jump.
    position->TrackBar_MainMouseUp(9995);  // no title time yet
    EXPECT_FALSE(state.SeekDragging);
    state.DvdTitleSeconds = 7200;
    position->TrackBar_MainMouseUp(9995);  // graph inactive
    EXPECT_TRUE(view.dvdJumps.empty());

    graph->setActive(true);
    position->TrackBar_MainMouseDown();
    // A release at 9995 is held to 9990, and the jump goes to 7192 s, which is 1:59:52.
    position->TrackBar_MainMouseUp(9995);
    ASSERT_EQ(view.dvdJumps.size(), 1u);
    EXPECT_EQ(view.positionBar, 9990);
    EXPECT_EQ(view.dvdJumps[0].hours, 1);
    EXPECT_EQ(view.dvdJumps[0].minutes, 59);
    EXPECT_EQ(view.dvdJumps[0].seconds, 52);
    EXPECT_FALSE(state.SeekDragging);
}

TEST_F(PositionTest, SeekingAPlayingFileAndNotAKaraokeItem) {
    QTemporaryDir dir;
    // A four-second stereo WAV is written to a temporary folder, and the test waits until the
    // graph reports a position.
    const QString file = fixtures::makeStereoWav(dir.path(), QStringLiteral("seek.wav"), 440, 440, 4.0);
    graph->setActive(true);
    graph->renderFile(file);
    graph->run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->positionNs() > 0; }, 5000));

    // The real tick reports within a second or so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.panels.value(3).endsWith(QStringLiteral(" / 0:00:04")); }, 3000));

    for (bool kar : {true, false}) {
        state.KarMode = kar;
        const int64_t before = graph->positionNs();
        position->TrackBar_MainMouseDown();
        // Bar 7500 out of 10000 is 3 s of the 4 s file. In KarMode the seek is ignored, so the
        // position stays below the starting point plus 0.5 s. Otherwise it lands within 0.4 s of
        // 3.0. The KarMode case runs first.
        position->TrackBar_MainMouseUp(7500);  // 3 s of 4
        EXPECT_FALSE(state.SeekDragging);
        // Waits until positionNs is no longer negative before reading it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return graph->positionNs() >= 0; }, 2000));
        const double at = graph->positionNs() / 1e9;
        if (kar) {
            EXPECT_LT(at, before / 1e9 + 0.5);
        } else {
            EXPECT_NEAR(at, 3.0, 0.4);
        }
    }
}

TEST_F(PositionTest, SpeedButtonsNeedAnActiveGraphAndScanOnADvd) {
    SpeedControl speed(state, *graph, view);
    // Without an active graph, both buttons change nothing: the rate stays 1.0 and neither view
    // command is called.
    speed.Btn_FastplayClick();
    speed.Btn_LowplayClick();
    EXPECT_EQ(graph->rate(), 1.0);
    EXPECT_EQ(view.fastForwards + view.rewinds, 0);

    graph->setActive(true);
    state.DvdMode = true;
    // With an active graph in DVD mode, each button calls the view's fast-forward or rewind once,
    // and the graph rate stays 1.0.
    speed.Btn_FastplayClick();
    speed.Btn_LowplayClick();
    EXPECT_EQ(view.fastForwards, 1);
    EXPECT_EQ(view.rewinds, 1);
    EXPECT_EQ(graph->rate(), 1.0);
}

}  // namespace
