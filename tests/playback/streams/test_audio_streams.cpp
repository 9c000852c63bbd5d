// The "Stream 01".."Stream 06" items on real files through the real graph:
// stream selection in a multi-audio file and the karaoke channel otherwise.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "AudioStreams.h"
#include "Balancer.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "PlayerState.h"

namespace {

// Two parallel sets of six checkable actions, popup and bar, like the two menus. Each action's
// data holds its item number 1 to 6, only the first three start visible, and owner parents them
// all so they are deleted together.
struct Menus {
    Menus() {
        for (int i = 0; i < 6; ++i) {
            for (auto* items : {&popup, &bar}) {
                (*items)[i] = new QAction(QStringLiteral("Stream %1").arg(i + 1), &owner);
                (*items)[i]->setData(i + 1);
                (*items)[i]->setCheckable(true);
                (*items)[i]->setVisible(i < 3);
            }
        }
    }
    QObject owner;
    AudioStreams::Items popup{};
    AudioStreams::Items bar{};
};

class AudioStreamsTest : public ::testing::Test {
protected:
    // Both sink variables are set before any test body builds a MediaGraph, and each test captures
    // to its own temporary out.raw.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath(QStringLiteral("out.raw"));
        qputenv("LYRABOX_AUDIO_SINK", fixtures::captureSinkDescription(capture_, false).toUtf8());
        qputenv("LYRABOX_VIDEO_SINK", "fakesink");
    }

    // Lets `choose` pick a stream, plays the file to the end and returns the
    // steady tones that were heard. Streams are chosen once the file is
    // rendered (they exist then); the karaoke channel before, since rendering
    // already sends the first second of audio through the balancer.
    enum class Choose { AfterRender, BeforeRender };
    // setActive(false) first resets a graph left active by the previous call in the same loop.
    fixtures::ToneSpan playChoosing(MediaGraph& graph, const QString& file, Choose when,
                                    const std::function<void()>& choose) {
        graph.setActive(false);
        graph.setActive(true);
        if (when == Choose::BeforeRender) choose();
        graph.renderFile(file);
        if (when == Choose::AfterRender) choose();
        // The spy exists before run(), so an early graphComplete is not missed. wait() spins the
        // event loop for up to 20 s.
        QSignalSpy complete(&graph, &MediaGraph::graphComplete);
        graph.run();
        EXPECT_TRUE(complete.wait(20000));
        graph.setActive(false);
        return fixtures::longestSpan(fixtures::toneSpans(fixtures::readCapture(capture_)));
    }

    QTemporaryDir dir_;
    QString capture_;
    PlayerState state_;
    Menus menus_;
};

}  // namespace

TEST_F(AudioStreamsTest, StreamSelectionPlaysTheChosenAudioStream) {
    // Three audio streams of 440, 660 and 880 Hz alongside the video.
    const QString file = fixtures::makeMultiAudioVideo(dir_.path(), QStringLiteral("three.mkv"), {440, 660, 880}, 1.5);
    MediaGraph graph;
    AudioStreams streams(state_, graph, menus_.popup, menus_.bar);
    state_.StreamSelectMode = true;

    struct Case { int item; double heardHz; };
    // The cases end on item 1, so each choice differs from the one before and a selection left
    // over from the last pass would show.
    for (const Case c : {Case{2, 660}, Case{3, 880}, Case{1, 440}}) {
        QAction* sender = menus_.popup[c.item - 1];
        const auto heard = playChoosing(graph, file, Choose::AfterRender, [&] {
            // The count includes the video stream: 1 + 3 = 4.
            EXPECT_EQ(streams.splitterStreamCount(), 4) << "one video and three audio streams";
            if (c.item == 1) streams.MenuStream1Click(sender);
            if (c.item == 2) streams.MenuStream2Click(sender);
            if (c.item == 3) streams.MenuStream3Click(sender);
        });
        EXPECT_TRUE(fixtures::sameTone(heard.leftHz, c.heardHz)) << "Stream 0" << c.item << ": " << heard.leftHz;
        for (int i = 0; i < 6; ++i) {
            // Both menus check the same single item and clear all the others.
            EXPECT_EQ(menus_.popup[i]->isChecked(), i == c.item - 1);
            EXPECT_EQ(menus_.bar[i]->isChecked(), i == c.item - 1);
        }
        // With three audio streams, items 4 to 6 stay hidden.
        for (int i = 3; i < 6; ++i) EXPECT_FALSE(menus_.bar[i]->isVisible()) << "three audio streams show no item 4 to 6";
    }
}

TEST_F(AudioStreamsTest, ItemsBeyondThreeShowAsFarAsTheFileHasStreams) {
    const QString file =
        fixtures::makeMultiAudioVideo(dir_.path(), QStringLiteral("five.mkv"), {300, 400, 500, 600, 700}, 0.5);
    MediaGraph graph;
    AudioStreams streams(state_, graph, menus_.popup, menus_.bar);
    state_.StreamSelectMode = true;
    graph.setActive(true);
    graph.renderFile(file);
    // Five audio streams plus the video make 6.
    EXPECT_EQ(streams.splitterStreamCount(), 6);
    streams.MenuStream1Click(menus_.popup[0]);
    // After a click, the visible items follow the stream count: items 4 and 5 appear, and 6 stays
    // hidden.
    EXPECT_TRUE(menus_.popup[3]->isVisible());
    EXPECT_TRUE(menus_.bar[4]->isVisible());
    EXPECT_FALSE(menus_.bar[5]->isVisible()) << "five audio streams: no sixth item";

    streams.MenuStream4Click(menus_.bar[4]);  // item 5 enables the fifth audio stream directly
    gint current = -1;
    // current-audio is playbin's zero-based audio index, so the fifth stream reads 4.
    g_object_get(graph.pipeline(), "current-audio", &current, nullptr);
    EXPECT_EQ(current, 4);
    EXPECT_TRUE(menus_.popup[4]->isChecked());
    graph.setActive(false);
}

TEST_F(AudioStreamsTest, KaraokeItemsPutOneChannelOnBothSpeakers) {
    // Left channel 440 Hz, right 880 Hz.
    const QString file = fixtures::makeMp3(dir_.path(), QStringLiteral("karaoke.mp3"), 440, 880, 1.5);
    MediaGraph graph;
    TBalancer balancer;
    AudioStreams streams(state_, graph, menus_.popup, menus_.bar);
    // The channel choice goes to the balancer through this setter. The balancer is attached to the
    // graph here and detached at the end.
    streams.setChannelSetter([&](int channel) { balancer.SetAudioChannel(TAudioChannel(channel)); });
    graph.attach(&balancer);

    struct Case { int item; double leftHz, rightHz; };
    // Item 2: the left channel on both speakers; item 3: the right one; item 1: stereo.
    for (const Case c : {Case{2, 440, 440}, Case{3, 880, 880}, Case{1, 440, 880}}) {
        const auto heard = playChoosing(graph, file, Choose::BeforeRender, [&] {
            if (c.item == 1) streams.MenuStream1Click(menus_.bar[0]);
            if (c.item == 2) streams.MenuStream2Click(menus_.bar[1]);
            if (c.item == 3) streams.MenuStream3Click(menus_.bar[2]);
        });
        EXPECT_TRUE(fixtures::sameTone(heard.leftHz, c.leftHz)) << "item " << c.item << " left " << heard.leftHz;
        EXPECT_TRUE(fixtures::sameTone(heard.rightHz, c.rightHz)) << "item " << c.item << " right " << heard.rightHz;
    }
    graph.detach(&balancer);
}

TEST_F(AudioStreamsTest, WithNothingPlayingOnlyTheCheckMarkMoves) {
    MediaGraph graph;
    int channelSets = 0;
    AudioStreams streams(state_, graph, menus_.popup, menus_.bar);
    streams.setChannelSetter([&](int) { ++channelSets; });
    streams.MenuStream3Click(menus_.bar[2]);
    // Nothing is playing, so the channel setter is never called.
    EXPECT_EQ(channelSets, 0);
    EXPECT_TRUE(menus_.popup[2]->isChecked());
    EXPECT_TRUE(menus_.bar[2]->isChecked());
    EXPECT_FALSE(menus_.bar[0]->isChecked());
}

TEST_F(AudioStreamsTest, OnADvdTheFirstThreeItemsChooseTheDiscAudioStream) {
    const QString file = fixtures::makeMp3(dir_.path(), QStringLiteral("a.mp3"), 440, 880, 0.3);
    MediaGraph graph;
    graph.setActive(true);
    graph.renderFile(file);
    std::vector<uint32_t> chosen;
    AudioStreams streams(state_, graph, menus_.popup, menus_.bar);
    streams.setDvdStreamSetter([&](uint32_t s) { chosen.push_back(s); });
    state_.DvdMode = true;
    state_.StreamSelectMode = true;  // a DVD goes by its own streams whatever this says
    streams.MenuStream2Click(menus_.popup[1]);
    streams.MenuStream3Click(menus_.popup[2]);
    // Items 2 and 3 give disc streams 1 and 2: the item number minus one.
    EXPECT_EQ(chosen, (std::vector<uint32_t>{1, 2}));
    graph.setActive(false);
}
