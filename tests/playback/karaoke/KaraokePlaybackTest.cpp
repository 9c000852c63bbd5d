// CD+G, LRC and KAR items played through the real graph: the pictures reach
// the video sink in time with the song, the audio plays, and the sequencer's
// position tick treats the items as karaoke.
#include "CdgDecoder.h"
#include "GraphErrorCodes.h"
#include "KaraokeFiles.h"
#include "KaraokeFont.h"
#include "LyricLines.h"
#include "LyricScreen.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "PlayQueue.h"
#include "PlayerState.h"
#include "PositionControl.h"
#include "RecordingView.h"
#include "Sequencer.h"

#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <mutex>

using namespace karaoke;

namespace {

// Name of the fakesink that setSinks puts in the video sink description; attach finds it by this
// name.
constexpr const char* FrameSinkName = "karaoke-frames";

struct Frame {
    double seconds;
    size_t hash;
    // Same order as the recorder's probe list.
    std::vector<uint32_t> samples;  // the pixels at the probe points
};

// Records the frames a fakesink in the graph receives: their time, a hash of
// the whole picture and the pixels at a few points.
class FrameRecorder {
public:
    explicit FrameRecorder(std::vector<std::pair<int, int>> probes) : probes_(std::move(probes)) {}

    // Call after renderFile builds the pipeline and before run, so the first buffer is seen. The
    // lookup returns a reference that is released once the handoff signal holds the recorder
    // pointer.
    void attach(GstElement* pipeline) {
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), FrameSinkName);
        ASSERT_NE(sink, nullptr);
        g_signal_connect(sink, "handoff", G_CALLBACK(&FrameRecorder::onHandoff), this);
        gst_object_unref(sink);
    }
    // Handoffs arrive on a streaming thread, so readers get a copy taken under the lock.
    std::vector<Frame> frames() const {
        const std::lock_guard<std::mutex> guard(lock_);
        return frames_;
    }
    // The last frame at or before the time.
    std::optional<Frame> at(double seconds) const {
        // The 1e-6 slack keeps a frame whose PTS converts to just above the asked time. Using >=
        // lets the latest of equal times win. The result is empty when no frame is that early.
        std::optional<Frame> found;
        for (const Frame& f : frames())
            if (f.seconds <= seconds + 1e-6 && (!found || f.seconds >= found->seconds)) found = f;
        return found;
    }

private:
    // Buffers are skipped when the pad has no video caps or the buffer cannot be mapped, because
    // the stride comes from the caps.
    static void onHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, FrameRecorder* self) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        GstVideoInfo info;
        const bool ok = caps && gst_video_info_from_caps(&info, caps);
        if (caps) gst_caps_unref(caps);
        GstMapInfo map;
        if (!ok || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
        Frame frame{GST_BUFFER_PTS(buffer) / 1e9, 0, {}};
        const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
        frame.hash = qHashBits(map.data, map.size);
        for (const auto& [x, y] : self->probes_)
            frame.samples.push_back(*reinterpret_cast<const uint32_t*>(map.data + y * stride + x * 4) & 0xFFFFFF);
        gst_buffer_unmap(buffer, &map);
        const std::lock_guard<std::mutex> guard(self->lock_);
        self->frames_.push_back(std::move(frame));
    }

    std::vector<std::pair<int, int>> probes_;
    mutable std::mutex lock_;
    std::vector<Frame> frames_;
};

class KaraokePlaybackTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString rawAudio;

    // setSinks(false) is the default: unsynchronised sinks let the graph play as fast as it can.
    // Tests that seek or watch timers switch to real time.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        rawAudio = dir.path() + QStringLiteral("/audio.raw");
        setSinks(false);
    }
    void setSinks(bool realTime) {
        qputenv("LYRABOX_AUDIO_SINK", fixtures::captureSinkDescription(rawAudio, realTime).toUtf8());
        // signal-handoffs=true is required for the handoff signal that the recorder listens to.
        qputenv("LYRABOX_VIDEO_SINK", QByteArray("fakesink name=") + FrameSinkName +
                                          " signal-handoffs=true sync=" + (realTime ? "true" : "false"));
    }
    // Renders and plays to the end, recording the frames.
    void playToEnd(MediaGraph& graph, const QString& path, FrameRecorder& recorder) {
        bool complete = false;
        QObject::connect(&graph, &MediaGraph::graphComplete, [&] { complete = true; });
        graph.setActive(true);
        graph.renderFile(path);
        recorder.attach(graph.pipeline());
        graph.run();
        // qWaitFor keeps processing events while waiting, and the test fails if graphComplete has
        // not arrived within 30 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return complete; }, 30000));
    }
    // Makes a 440 Hz MP3 of the given length, then renames it so the item's companion lookup finds
    // it under this name.
    QString song(const QString& name, double seconds) {
        const QString made = fixtures::makeMp3(dir.path(), QStringLiteral("made.mp3"), 440, 440, seconds);
        const QString target = dir.path() + u'/' + name;
        EXPECT_TRUE(QFile::rename(made, target));
        return target;
    }
};

// Tile (5, 10) turns green at 1 s, tile (10, 20) blue at 2 s, on red.
QByteArray drawingCdg(int seconds) {
    // Packet 300 is due at 1 s and 600 at 2 s. Row r and column c cover y 12r to 12r+11 and x 6c
    // to 6c+5, in colour 2 (green) or 3 (blue) on colour 1 (red).
    return cdgFile(seconds * CdgDecoder::PacketsPerSecond,
                   {{0, colourTablePacket(false, {0x000, 0xF00, 0x0F0, 0x00F})},
                    {1, cdgPacket(CdgDecoder::MemoryPreset, {1})},
                    {300, solidTilePacket(5, 10, 2)},
                    {600, solidTilePacket(10, 20, 3)}});
}
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;

TEST_F(KaraokePlaybackTest, CdgTilesAppearAtTheirTimesBesideTheCompanionMp3) {
    writeFile(dir.path() + QStringLiteral("/Duet.cdg"), drawingCdg(3));
    song(QStringLiteral("duet.MP3"), 3.0);  // found whatever its case

    MediaGraph graph;
    // Probes sit at the tile centres, column*6+3 and row*12+6, giving (63, 66) and (123, 126).
    // (150, 100) lies in neither tile and stays red.
    FrameRecorder recorder({{10 * 6 + 3, 5 * 12 + 6}, {20 * 6 + 3, 10 * 12 + 6}, {150, 100}});
    playToEnd(graph, dir.path() + QStringLiteral("/Duet.cdg"), recorder);

    const struct {
        double seconds;
        uint32_t first, second;
    } expected[] = {{0.5, Red, Red}, {0.96, Red, Red}, {1.04, Green, Red}, {1.5, Green, Red},
                    {2.04, Green, Blue}, {2.8, Green, Blue}};
    for (const auto& e : expected) {
        // The times sit 0.04 s, one frame at 25 a second, on either side of each change, so no
        // check hinges on the frame at the exact packet time.
        const auto frame = recorder.at(e.seconds);
        ASSERT_TRUE(frame.has_value()) << e.seconds;
        EXPECT_EQ(frame->samples[0], e.first) << e.seconds;
        EXPECT_EQ(frame->samples[1], e.second) << e.seconds;
        EXPECT_EQ(frame->samples[2], Red) << e.seconds;
    }
    // The song's audio played whole beside the pictures.
    EXPECT_NEAR(fixtures::readCapture(rawAudio).seconds(), 3.0, 0.15);
    // Three seconds at 25 frames a second is 75; 60 leaves slack.
    EXPECT_GE(recorder.frames().size(), 60u);  // 25 a second
}

TEST_F(KaraokePlaybackTest, GraphSeeksACdgItemForwardAndBack) {
    // Real-time sinks make the position follow the clock, so seeks land on a running pipeline.
    setSinks(true);
    writeFile(dir.path() + QStringLiteral("/seek.cdg"), drawingCdg(4));
    song(QStringLiteral("seek.mp3"), 4.0);
    MediaGraph graph;
    FrameRecorder recorder({{10 * 6 + 3, 5 * 12 + 6}, {20 * 6 + 3, 10 * 12 + 6}});
    graph.setActive(true);
    graph.renderFile(dir.path() + QStringLiteral("/seek.cdg"));
    recorder.attach(graph.pipeline());
    graph.run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.positionNs() > 200000000; }, 5000));
    EXPECT_NEAR(graph.durationNs() / 1e9, 4.0, 0.1);

    // The first frame after each seek shows the screen of its new time.
    const struct {
        double seconds;
        uint32_t first, second;
    } seeks[] = {{2.5, Green, Blue}, {0.5, Red, Red}, {1.5, Green, Red}};
    for (const auto& s : seeks) {
        // Counts the frames before the seek so only frames recorded afterwards are searched.
        const size_t seen = recorder.frames().size();
        ASSERT_TRUE(graph.seekNs(int64_t(s.seconds * 1e9))) << s.seconds;
        // Waits for a frame within 0.05 s of the target. Then only the first such frame is checked
        // against the expected tiles.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto frames = recorder.frames();
                for (size_t i = seen; i < frames.size(); ++i)
                    if (std::abs(frames[i].seconds - s.seconds) < 0.05) return true;
                return false;
            },
            5000))
            << s.seconds;
        const auto frames = recorder.frames();
        for (size_t i = seen; i < frames.size(); ++i) {
            if (std::abs(frames[i].seconds - s.seconds) >= 0.05) continue;
            EXPECT_EQ(frames[i].samples[0], s.first) << s.seconds;
            EXPECT_EQ(frames[i].samples[1], s.second) << s.seconds;
            break;
        }
    }
}

TEST_F(KaraokePlaybackTest, LrcShowsTheLineOfEachMoment) {
    const LyricLines lines = {{500, QStringLiteral("第一句")}, {1500, QStringLiteral("Second line")},
                              {2500, QStringLiteral("第三句 third")}};
    writeFile(dir.path() + QStringLiteral("/lines.lrc"),
              "[ar:Someone]\n[00:00.50]第一句\n[00:01.50]Second line\n[00:02.50]第三句 third\n");
    song(QStringLiteral("lines.mp3"), 3.2);

    // The pictures the screen draws for each line, to compare the frames with.
    LyricScreen reference(lines, KaraokeLyricFont());
    std::vector<size_t> pictureOfLine;
    for (int line = -1; line < 3; ++line) {
        std::vector<uint32_t> picture(size_t(LyricScreen::Width) * LyricScreen::Height);
        reference.compose(line, picture.data(), LyricScreen::Width);
        pictureOfLine.push_back(qHashBits(picture.data(), picture.size() * 4));
    }

    MediaGraph graph;
    FrameRecorder recorder({});
    playToEnd(graph, dir.path() + QStringLiteral("/lines.lrc"), recorder);
    const struct {
        double seconds;
        int line;
    } expected[] = {{0.3, -1}, {0.6, 0}, {1.4, 0}, {1.6, 1}, {2.4, 1}, {2.6, 2}, {3.1, 2}};
    for (const auto& e : expected) {
        const auto frame = recorder.at(e.seconds);
        ASSERT_TRUE(frame.has_value()) << e.seconds;
        // The index is offset by one because pictureOfLine starts at line -1.
        EXPECT_EQ(frame->hash, pictureOfLine[size_t(e.line + 1)]) << e.seconds;
    }
}

TEST_F(KaraokePlaybackTest, KarSongSoundsThroughTheSynthesizerAndItsLyricsAdvance) {
    MidiFile midi(480);  // 120 beats a minute by default: a quarter is half a second
    // A raw program-change event on channel 0, program 0.
    MidiFile::Track notes = {{0, {0xC0, 0}}};  // piano
    for (uint32_t beat = 0; beat < 6; ++beat) {
        notes.push_back(MidiFile::note(beat * 480, true, uint8_t(60 + beat)));
        notes.push_back(MidiFile::note(beat * 480 + 400, false, uint8_t(60 + beat)));
    }
    midi.addTrack(notes);
    // With no tempo event, lines start at 240 ticks (0.25 s), 960 (1 s) and 1920 (2 s). The
    // backslash and slash start new lines, and these are text events of type 1.
    midi.addTrack({MidiFile::meta(0, 0x01, "@KMIDI KARAOKE FILE"), MidiFile::meta(240, 0x01, "\\Do re"),
                   MidiFile::meta(960, 0x01, "/mi fa"), MidiFile::meta(1920, 0x01, "/so")});
    const QString kar = dir.path() + QStringLiteral("/scale.kar");
    writeFile(kar, midi.bytes());

    MediaGraph graph;
    FrameRecorder recorder({});
    playToEnd(graph, kar, recorder);

    // Audio, and not silence.
    const fixtures::Capture capture = fixtures::readCapture(rawAudio);
    ASSERT_GT(capture.seconds(), 2.5);
    double energy = 0;
    for (int16_t s : capture.left) energy += double(s) * s;
    // The RMS of the left channel must exceed 100, which separates the notes from silence.
    EXPECT_GT(std::sqrt(energy / double(capture.left.size())), 100.0);

    // Lines at 0.25 s, 1 s and 2 s: the picture changes at each of them.
    const auto before = recorder.at(0.2), first = recorder.at(0.9), second = recorder.at(1.9), third = recorder.at(2.5);
    ASSERT_TRUE(before && first && second && third);
    EXPECT_NE(before->hash, first->hash);
    EXPECT_NE(first->hash, second->hash);
    EXPECT_NE(second->hash, third->hash);
    // Between 0.5 s and 0.8 s no line starts, so the picture must not change.
    EXPECT_EQ(recorder.at(0.5)->hash, recorder.at(0.8)->hash);
}

TEST_F(KaraokePlaybackTest, MissingCompanionOrDamagedFilesNeverCrash) {
    writeFile(dir.path() + QStringLiteral("/alone.cdg"), drawingCdg(1));
    writeFile(dir.path() + QStringLiteral("/alone.lrc"), "[00:01.00]x");
    MediaGraph graph;
    graph.setActive(true);
    for (const char* name : {"/alone.cdg", "/alone.lrc", "/missing.kar"}) {
        try {
            graph.renderFile(dir.path() + QLatin1String(name));
            ADD_FAILURE() << name << " rendered";
        } catch (const MediaGraphError& error) {
            // A CD+G or LRC item with no companion audio, and a missing KAR file, all raise the
            // same resource error with sub-code 3.
            EXPECT_EQ(error.code(), GraphErrorCode::make(GraphErrorCode::Resource, 3)) << name;
        }
    }

    // A cut CD+G and a garbled LRC play as far as they go.
    QByteArray cut = drawingCdg(2);
    // Of the 600 packets, 299 whole ones and a 17-byte partial remain, so the 1 s tile at packet
    // 300 never plays.
    cut.chop(300 * 24 + 7);
    writeFile(dir.path() + QStringLiteral("/cut.cdg"), cut);
    song(QStringLiteral("cut.mp3"), 2.0);
    // The explicit size keeps the embedded NUL and the bytes after it, up to 24.
    writeFile(dir.path() + QStringLiteral("/garbled.lrc"), QByteArray("[00:0\xff\xfe[[]]]\x00\x01[99:99.999]z\n", 24));
    song(QStringLiteral("garbled.mp3"), 1.0);
    for (const char* name : {"/cut.cdg", "/garbled.lrc"}) {
        MediaGraph player;
        FrameRecorder recorder({{150, 100}});
        playToEnd(player, dir.path() + QLatin1String(name), recorder);
        // Only requires that some frame reached the sink.
        EXPECT_FALSE(recorder.frames().empty()) << name;
    }
}

TEST_F(KaraokePlaybackTest, SequencerShowsTheSongLengthAndEndsTheCdgTwoSecondsEarly) {
    // Real time lets the sequencer's timer and the position advance with the wall clock.
    setSinks(true);
    writeFile(dir.path() + QStringLiteral("/five.cdg"), drawingCdg(5));
    song(QStringLiteral("five.mp3"), 5.0);

    PlayerState state;
    RecordingView view;
    PlayQueue queue{state};
    MediaGraph graph;
    Sequencer sequencer(state, queue, graph, view);
    PositionControl position(state, graph, view, sequencer);
    queue.ADDtoList(dir.path() + QStringLiteral("/five.cdg"), true);
    sequencer.playRequest(Sequencer::PlayRequestKind::List, 1);

    // CdgMode is set once the sequencer treats the item as karaoke.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.CdgMode && graph.positionNs() > 0; }, 10000));
    EXPECT_FALSE(graph.isAttached(nullptr));
    // Panel 3 ends with the length taken from the 5 s companion MP3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.panels.value(3).endsWith(QStringLiteral(" / 0:00:05")); }, 5000));
    EXPECT_EQ(position.trackMax(), 5);

    // The end check moves on at 3 s of 5, before the graph completes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sequencer.Timer1().isActive() || !state.CdgMode; }, 10000));
    EXPECT_EQ(position.trackPosition(), 3);
    EXPECT_LT(graph.positionNs(), int64_t(4.5e9));
}

}  // namespace
