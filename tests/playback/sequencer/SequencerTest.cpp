// The sequencer on the real media graph: items play in order through the
// captured audio sink, failures move the queue on, and the commands.
#include "FileNames.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "PlayQueue.h"
#include "PlayerState.h"
#include "RecordingView.h"
#include "Sequencer.h"
#include "SpeedControl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// Expected status texts, compared exactly against panel 0 and against view.wordFor for each row,
// so any difference in a single character fails every check that uses them.
const QString Playing = QStringLiteral("正在播放");
const QString Broken = QStringLiteral("残废文件");
const QString Stopped = QStringLiteral("已停止");

// Media shared by the whole suite: distinct tones, one-second items.
struct Media {
    // The temporary directory lives as long as the static Media object, so the generated fixtures
    // stay on disk for the whole run of the binary.
    QTemporaryDir dir;
    // Each fixture is made with the same frequency for both arguments, so left and right carry one
    // tone, named in the file. long550 gets an extra 4.0, making it the item still running when
    // the pause and stop tests act on it.
    QString wav440, mp3660, flac880, long550;
    Media() {
        wav440 = fixtures::makeStereoWav(dir.path(), QStringLiteral("tone440.wav"), 440, 440);
        mp3660 = fixtures::makeMp3(dir.path(), QStringLiteral("tone660.mp3"), 660, 660);
        flac880 = fixtures::makeFlac(dir.path(), QStringLiteral("tone880.flac"), 880, 880);
        long550 = fixtures::makeStereoWav(dir.path(), QStringLiteral("long550.wav"), 550, 550, 4.0);
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

// A function-local static, built on the first call and reused after that, so the media files are
// generated only once for all tests.
Media& media() {
    static Media m;
    return m;
}

class SequencerTest : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    PlayerState state;
    RecordingView view;
    PlayQueue queue{state};
    std::unique_ptr<MediaGraph> graph;
    std::unique_ptr<Sequencer> sequencer;
    std::vector<MessageBoxes::Shown> boxes;
    QString boxStatusWord;  // panel 0 while the last box was up

    // The audio sink is chosen before the graph exists.
    void start(const QString& audioSink = QStringLiteral("fakesink sync=false")) {
        // Called only for its side effect: it makes sure the media files exist before any graph or
        // sequencer does.
        media();
        // Overwritten on every start(), so a capture sink set by one test never carries over into
        // the next graph.
        qputenv("LYRABOX_AUDIO_SINK", audioSink.toUtf8());
        // fakesink discards the video frames, so video items run without a window.
        qputenv("LYRABOX_VIDEO_SINK", "fakesink");
        graph = std::make_unique<MediaGraph>();
        sequencer = std::make_unique<Sequencer>(state, queue, *graph, view);
        // Btn_PlayClick and waitForQueueEnd both read this flag, so every test begins from the
        // idle queue.
        state.Stopped = true;  // as after the main window is shown
        // The default responder records every box and snapshots panel 0 at the moment the box is
        // up. It then answers Ok so the queue carries on with no user. Tests may replace it.
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& box) {
            boxes.push_back(box);
            boxStatusWord = view.panels.value(0);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override {
        // The responder captures this, so it is cleared first. The sequencer goes before the graph
        // because it was built holding a reference to *graph.
        MessageBoxes::setResponder({});
        sequencer.reset();
        graph.reset();
    }
    void enqueue(const QStringList& paths) {
        // Rows are numbered from 1, so n paths leave QueueEnd at n + 1, as the cursor checks below
        // rely on.
        for (const QString& p : paths) queue.ADDtoList(p, true);
    }
    bool waitForQueueEnd(int timeoutMs = 20000) {
        // Both conditions are needed: Stopped is also true before anything has played. qWaitFor
        // spins the event loop, so timers and graph messages are delivered while it waits.
        return QTest::qWaitFor([&] { return state.Stopped && view.panels.value(0) == Stopped; }, timeoutMs);
    }
    bool waitForRunning(int timeoutMs = 10000) {
        // Polls the graph itself. Used where a command must be given while an item is mid-play.
        return QTest::qWaitFor([&] { return graph->state() == MediaGraph::State::Running; }, timeoutMs);
    }
};

TEST_F(SequencerTest, ThreeFilesPlayInOrderAndTheQueueEnds) {
    const QString raw = scratch.filePath(QStringLiteral("out.raw"));
    // append=true makes the capture file collect every item's audio in one stream, instead of each
    // item overwriting it.
    start(fixtures::captureSinkDescription(raw, false) + QStringLiteral(" append=true"));
    const QStringList files = {media().wav440, media().mp3660, media().flac880};
    sequencer->Menu_OpenfileClick(files);
    // Menu_OpenfileClick both enqueues and starts. Three files give QueueEnd 4, and Stopped is
    // already cleared when it returns.
    EXPECT_EQ(state.QueueEnd, 4);
    EXPECT_FALSE(state.Stopped);
    ASSERT_TRUE(waitForQueueEnd());

    // The cursor equals QueueEnd: it has moved past row 3.
    EXPECT_EQ(state.QueueCursor, 4);
    EXPECT_TRUE(state.Stopped);
    EXPECT_FALSE(graph->active());
    EXPECT_FALSE(sequencer->Timer1().isActive());
    EXPECT_FALSE(sequencer->Timer_error().isActive());
    // After a run the watchdog interval reads 2000, the value it keeps once the first row is done
    // (see the watchdog test below).
    EXPECT_EQ(sequencer->Timer_error().interval(), 2000);
    for (const QString& file : files) EXPECT_EQ(view.wordFor(file), Playing) << file.toStdString();
    EXPECT_EQ(view.titles, (QStringList{"tone440", "tone660", "tone880"}));
    EXPECT_EQ(view.title, QStringLiteral("tone880"));  // kept after the end
    EXPECT_EQ(view.stream1Clicks, 3);
    EXPECT_EQ(view.channelMark, QStringLiteral("S"));
    // One applied volume per item, the same 32750 each time.
    EXPECT_EQ(view.appliedVolumes, (QList<int>{32750, 32750, 32750}));
    // Audio items: the probe twice and the cue sheet reader once each.
    EXPECT_EQ(view.probes.size(), 6);
    EXPECT_EQ(view.cueSheets, files);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view.beeps, 0);

    // The capture holds the three tones, in the queue's order.
    const fixtures::Capture capture = fixtures::readCapture(raw);
    // order collects distinct tones. Spans with no left tone or shorter than 0.3 s are dropped,
    // and a span matching the last entry is merged. For example, spans 440, 440, 660, 880 give
    // {440, 660, 880}.
    std::vector<double> order;
    for (const fixtures::ToneSpan& span : fixtures::toneSpans(capture)) {
        if (span.leftHz <= 0 || span.seconds() < 0.3) continue;
        if (order.empty() || !fixtures::sameTone(span.leftHz, order.back())) order.push_back(span.leftHz);
    }
    // On failure, the captured length is printed to tell too little audio apart from a wrong
    // order.
    ASSERT_EQ(order.size(), 3u) << capture.seconds() << " s captured";
    EXPECT_TRUE(fixtures::sameTone(order[0], 440));
    EXPECT_TRUE(fixtures::sameTone(order[1], 660));
    EXPECT_TRUE(fixtures::sameTone(order[2], 880));
}

TEST_F(SequencerTest, MissingFileShowsTheBoxAndTheNextRowFollows) {
    start();
    // The file lies under a directory that is never created, so it cannot exist.
    const QString missing = scratch.filePath(QStringLiteral("gone/Missing Song.mp3"));
    enqueue({media().wav440, missing, media().flac880});
    sequencer->playRequest(Sequencer::PlayRequestKind::List, 1);
    ASSERT_TRUE(waitForQueueEnd());

    ASSERT_EQ(boxes.size(), 1u);
    // The box text has two spaces, a trailing space and "\r\n" before the path. While the box is
    // up, panel 0 shows the same words without the trailing space and the path.
    EXPECT_EQ(boxes[0].text, QStringLiteral("invalid  file \r\n") + missing);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("错误 - 源文件不存在！"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxStatusWord, QStringLiteral("invalid  file"));
    EXPECT_EQ(view.wordFor(missing), Broken);
    EXPECT_EQ(view.wordFor(media().flac880), Playing);
    // The missing row is still titled from its base name, without the extension.
    EXPECT_EQ(view.titles, (QStringList{"tone440", "Missing Song", "tone880"}));
    EXPECT_EQ(view.beeps, 0);
    EXPECT_EQ(view.stream1Clicks, 2);  // not for the missing file
    // Cursor 4 means all three rows were passed, including the one after the failure.
    EXPECT_EQ(state.QueueCursor, 4);
}

TEST_F(SequencerTest, BadInputNeverStopsTheQueue) {
    start();
    const QString dir = scratch.path();
    const QString empty = dir + QStringLiteral("/empty.mp3");
    // Opening for writing creates a zero-byte file. The temporary QFile closes it at the end of
    // the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString random = fixtures::makeRandomBytes(dir, QStringLiteral("noise.mp3"));
    const QString truncated = fixtures::makeTruncatedMp3(dir, QStringLiteral("cut.mp3"), 1.0);
    const QString folder = dir + QStringLiteral("/folder.mp3");
    QDir().mkpath(folder);
    // A name whose bytes are not UTF-8, holding a good file.
    const QByteArray rawName = QFile::encodeName(dir) + "/bad\xff\xfe.wav";
    {
        QFile source(media().wav440);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // The POSIX calls take the raw bytes, so the invalid UTF-8 name reaches the file system as
        // is.
        const int fd = ::open(rawName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    // The QString form of the raw name, used both for the queue and for the wordFor lookup.
    const QString nonUtf8 = FileNames::decode(rawName);
    enqueue({empty, random, truncated, folder, nonUtf8, media().flac880});
    sequencer->playRequest(Sequencer::PlayRequestKind::Tree, 1);
    ASSERT_TRUE(waitForQueueEnd(30000));

    // Six rows give QueueEnd 7, and reaching it shows that no row stalled.
    EXPECT_EQ(state.QueueCursor, 7);
    EXPECT_EQ(view.wordFor(empty), Broken);
    EXPECT_EQ(view.wordFor(random), Broken);
    // The empty and random files each fail to start. The truncated and non-UTF-8 rows may add
    // beeps, hence at least two.
    EXPECT_GE(view.beeps, 2);
    // The truncated file plays what it holds, or fails; either way the queue goes on.
    EXPECT_TRUE(view.wordFor(truncated) == Playing || view.wordFor(truncated) == Broken);
    // A directory is not a file: the missing-file box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("invalid  file \r\n") + folder);
    EXPECT_EQ(view.wordFor(folder), Broken);
    EXPECT_TRUE(view.wordFor(nonUtf8) == Playing || view.wordFor(nonUtf8) == Broken);
    EXPECT_EQ(view.wordFor(media().flac880), Playing);
}

TEST_F(SequencerTest, WatchdogIntervalDropsToTwoSecondsAfterTheFirstRowForGood) {
    start();
    const QString missing = scratch.filePath(QStringLiteral("none.wav"));
    QList<int> intervals;
    // Replaces the default responder, so each box records the watchdog interval at the moment it
    // is shown.
    MessageBoxes::setResponder([&](const MessageBoxes::Shown&) {
        intervals << sequencer->Timer_error().interval();
        return QMessageBox::Ok;
    });
    enqueue({missing, missing});
    // Before anything plays, the interval is 4000.
    EXPECT_EQ(sequencer->Timer_error().interval(), 4000);
    sequencer->playRequest(Sequencer::PlayRequestKind::List, 1);
    ASSERT_TRUE(waitForQueueEnd());
    // Each box comes before its row's watchdog restart; row 1 leaves 4000.
    EXPECT_EQ(intervals, (QList<int>{4000, 4000}));
    // After the first run it has dropped to 2000.
    EXPECT_EQ(sequencer->Timer_error().interval(), 2000);
    sequencer->playRequest(Sequencer::PlayRequestKind::List, 1);
    ASSERT_TRUE(waitForQueueEnd());
    // In the second run both boxes see 2000: the 4000 of the first row never comes back.
    EXPECT_EQ(intervals, (QList<int>{4000, 4000, 2000, 2000}));
}

TEST_F(SequencerTest, TitlesUpToFortyCodeUnitsAreCentred) {
    start();
    const QString forty(40, QChar(0x6B4C));  // 歌 x 40
    // Forty-one code units, one past the limit.
    const QString fortyOne = forty + QLatin1Char('a');
    // Neither file exists, so each row raises the missing-file box and moves on, but its title is
    // still set first.
    enqueue({scratch.filePath(forty + QStringLiteral(".mp3")), scratch.filePath(fortyOne + QStringLiteral(".mp3"))});
    QList<Qt::Alignment> alignments;
    QStringList titles;
    // Answers Ok without recording, so the two boxes do not stop the queue.
    MessageBoxes::setResponder([&](const MessageBoxes::Shown&) { return QMessageBox::Ok; });
    QObject probe;
    sequencer->playRequest(Sequencer::PlayRequestKind::List, 1);
    // On every poll, each new non-empty title is recorded with its alignment, so both titles are
    // caught as the queue passes them.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (titles.isEmpty() || titles.last() != view.title) {
            if (!view.title.isEmpty()) {
                titles << view.title;
                alignments << view.titleAlignment;
            }
        }
        return state.Stopped && view.panels.value(0) == Stopped;
    }, 20000));
    ASSERT_EQ(titles, (QStringList{forty, fortyOne}));
    EXPECT_EQ(alignments[0], Qt::AlignCenter);
    // Only the left flag is checked, leaving any vertical flags free.
    EXPECT_TRUE(alignments[1] & Qt::AlignLeft);
}

TEST_F(SequencerTest, PlayPausesResumesAndLeavesFastPlay) {
    // sync=true makes the sink consume in real time, so the four-second item is still running
    // while the commands are given.
    start(QStringLiteral("fakesink sync=true"));
    SpeedControl speed(state, *graph, view);
    enqueue({media().long550});
    sequencer->Btn_PlayClick();  // the queue is Stopped: starts at row 1
    EXPECT_FALSE(state.Stopped);
    ASSERT_TRUE(waitForRunning());
    // Cursor 2 already points past the row being played.
    EXPECT_EQ(state.QueueCursor, 2);

    // A second click while running pauses the graph, and the watchdog stops while paused.
    sequencer->Btn_PlayClick();
    EXPECT_EQ(graph->state(), MediaGraph::State::Paused);
    EXPECT_EQ(view.panels.value(0), QStringLiteral("暂停"));
    EXPECT_FALSE(sequencer->Timer_error().isActive());
    sequencer->Btn_PlayClick();
    EXPECT_TRUE(waitForRunning());
    EXPECT_EQ(view.panels.value(0), Playing);
    EXPECT_TRUE(sequencer->Timer_error().isActive());

    speed.Btn_FastplayClick();
    speed.Btn_FastplayClick();  // not cumulative
    EXPECT_EQ(graph->rate(), 2.0);
    EXPECT_TRUE(waitForRunning());
    sequencer->Btn_PlayClick();  // back to normal speed, still playing
    EXPECT_EQ(graph->rate(), 1.0);
    EXPECT_EQ(graph->state(), MediaGraph::State::Running);
    // Slow play is left the same way as fast play: the next play click only restores rate 1.0.
    speed.Btn_LowplayClick();
    EXPECT_EQ(graph->rate(), 0.5);
    sequencer->Btn_PlayClick();
    EXPECT_EQ(graph->rate(), 1.0);
    sequencer->Btn_PlayClick();  // now it pauses
    EXPECT_EQ(graph->state(), MediaGraph::State::Paused);
    // The cursor is unchanged: pausing and speed changes never advance the queue.
    EXPECT_EQ(state.QueueCursor, 2);
}

TEST_F(SequencerTest, StopKeepsTheQueueWhereItWas) {
    start(QStringLiteral("fakesink sync=true"));
    enqueue({media().long550, media().wav440});
    sequencer->playRequest(Sequencer::PlayRequestKind::List, 1);
    ASSERT_TRUE(waitForRunning());
    // MMStopClick stops the graph but leaves the queue's Stopped flag false, unlike the end of the
    // queue.
    sequencer->MMStopClick();
    EXPECT_EQ(graph->state(), MediaGraph::State::Stopped);
    EXPECT_EQ(view.panels.value(0), Stopped);
    EXPECT_FALSE(state.Stopped);
    EXPECT_FALSE(sequencer->Timer_error().isActive());
    QTest::qWait(1500);  // nothing moves on
    EXPECT_EQ(state.QueueCursor, 2);
    // Timer1 stays off, so nothing advances on its own.
    EXPECT_FALSE(sequencer->Timer1().isActive());
    // The play command runs the same item again.
    sequencer->Btn_PlayClick();
    EXPECT_TRUE(waitForRunning());
    // Still 2: play after a stop replays the same row rather than the next one.
    EXPECT_EQ(state.QueueCursor, 2);
}

TEST_F(SequencerTest, PlayRestartsAnEndedQueueAndIgnoresAnEmptyOne) {
    start();
    sequencer->Btn_PlayClick();  // empty queue: nothing
    EXPECT_TRUE(state.Stopped);
    EXPECT_FALSE(sequencer->Timer1().isActive());

    enqueue({media().wav440});
    sequencer->playRequest(Sequencer::PlayRequestKind::List, 1);
    ASSERT_TRUE(waitForQueueEnd());
    EXPECT_EQ(state.QueueCursor, 2);
    // After the end, Btn_PlayClick rewinds the cursor to 1 and returns with Timer1 running.
    sequencer->Btn_PlayClick();
    EXPECT_FALSE(state.Stopped);
    EXPECT_EQ(state.QueueCursor, 1);
    EXPECT_TRUE(sequencer->Timer1().isActive());
    ASSERT_TRUE(waitForQueueEnd());
    // Two clicks in total, one for each run of the single item.
    EXPECT_EQ(view.stream1Clicks, 2);
    EXPECT_EQ(state.QueueCursor, 2);
}

TEST_F(SequencerTest, ClearWhilePlayingLetsTheItemFinishThenStops) {
    start();
    enqueue({media().wav440, media().flac880});
    queue.epGrid_ListDblClick();  // current row is the last added: row 2
    EXPECT_EQ(state.QueueCursor, 2);
    // Waits until the item has begun (one click), then clears the queue while it plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.stream1Clicks == 1; }, 10000));
    queue.Menu_ClearClick();
    ASSERT_TRUE(waitForQueueEnd());
    // Only the row playing at the clear got a title. The cleared queue leaves nothing to follow
    // it.
    EXPECT_EQ(view.titles, QStringList{"tone880"});
}

TEST_F(SequencerTest, StreamErrorIsLeftToTheWatchdogOnlyWhileTheQueueRuns) {
    start();
    // With the queue idle, the stream error handler leaves StreamFailed false.
    state.Stopped = true;
    sequencer->MsPlayer1GraphStreamErrorStopped();
    EXPECT_FALSE(state.StreamFailed);
    state.Stopped = false;
    // With the queue running, it sets the flag and leaves recovery to the watchdog.
    sequencer->MsPlayer1GraphStreamErrorStopped();
    EXPECT_TRUE(state.StreamFailed);
    // The watchdog moves on and clears the flag.
    sequencer->Timer_error().start();
    sequencer->Timer_errorTimer();
    EXPECT_FALSE(state.StreamFailed);
    EXPECT_FALSE(sequencer->Timer_error().isActive());
    // The watchdog hands on to Timer1, which is stopped at the end so it does not fire after the
    // test.
    EXPECT_TRUE(sequencer->Timer1().isActive());
    EXPECT_EQ(view.panels.value(0), Playing);
    sequencer->Timer1().stop();
}

}  // namespace
