// What the graph really played: captured output analysed per channel.
#include "FilterSlot.h"
#include "GraphTestSupport.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <QSignalSpy>

#include <functional>

using fixtures::sameTone;

// These tests read back the output of the capture sink and check what was actually played.
class MediaGraphCaptureTest : public GraphTest {
protected:
    // The steady part of a capture, checked against the two tones.
    static void expectTones(const fixtures::Capture& capture, double leftHz, double rightHz) {
        // Only the longest steady span is checked, and it must cover more than 80 % of the
        // capture. A 1 s capture therefore needs a span over 0.8 s, which leaves room for brief
        // noise at the start and end.
        const fixtures::ToneSpan steady = fixtures::longestSpan(fixtures::toneSpans(capture));
        EXPECT_TRUE(sameTone(steady.leftHz, leftHz)) << steady.leftHz;
        EXPECT_TRUE(sameTone(steady.rightHz, rightHz)) << steady.rightHz;
        EXPECT_GT(steady.seconds(), 0.8 * capture.seconds());
    }
};

// The cases cover several WAV sample formats and rates, compressed audio, the audio of a video
// file, and a file name holding a blank, "#" and a literal "%20". That name has to reach the file
// unchanged instead of being read as an escaped blank.
TEST_F(MediaGraphCaptureTest, EachChannelPlaysWhatTheFileHolds) {
    const QString dir = scratch_.path();
    using F = fixtures::SampleFormat;
    const struct {
        const char* what;
        std::function<QString()> make;
        double left, right;
    } cases[] = {
        {"WAV S16", [&] { return stereoWav(); }, 440, 880},
        {"WAV S24", [&] { return fixtures::makeStereoWav(dir, "s24.wav", 550, 330, 1.0, F::S24); }, 550, 330},
        {"WAV F32 48 kHz", [&] { return fixtures::makeStereoWav(dir, "f32.wav", 1000, 500, 1.0, F::F32, 48000); },
         1000, 500},
        {"WAV U8", [&] { return fixtures::makeStereoWav(dir, "u8.wav", 700, 350, 1.0, F::U8); }, 700, 350},
        {"MP3", [&] { return fixtures::makeMp3(dir, "tones.mp3", 440, 880); }, 440, 880},
        {"FLAC", [&] { return flac(); }, 440, 880},
        {"Matroska video", [&] { return video(); }, 660, 660},
        {"Chinese name with blank, # and %",
         [&] { return fixtures::makeStereoWav(dir, QStringLiteral("歌曲 #1 %20.wav"), 440, 880); }, 440, 880},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        // Each case gets a fresh capture and a fresh graph. make() runs inside the trace scope, so
        // a fixture that fails to build is reported against its case.
        const QString raw = captureAudio();
        MediaGraph graph;
        ASSERT_TRUE(playToEnd(graph, item.make()));
        graph.setActive(false);
        const fixtures::Capture capture = fixtures::readCapture(raw);
        EXPECT_NEAR(capture.seconds(), 1.0, 0.1);
        expectTones(capture, item.left, item.right);
    }
}

// The cut file has to finish with graphComplete and no streamErrorStopped, and the part that plays
// lasts about 1 s.
TEST_F(MediaGraphCaptureTest, TruncatedMp3PlaysWhatIsThereAndCompletes) {
    const QString mp3 = fixtures::makeTruncatedMp3(scratch_.path(), "cut.mp3", 2.0, 0.5);
    const QString raw = captureAudio();
    MediaGraph graph;
    QSignalSpy errors(&graph, &MediaGraph::streamErrorStopped);
    ASSERT_TRUE(playToEnd(graph, mp3));
    EXPECT_EQ(errors.count(), 0);
    const fixtures::Capture capture = fixtures::readCapture(raw);
    EXPECT_NEAR(capture.seconds(), 1.0, 0.15);
    expectTones(capture, 440, 440);
}

// At rate 2.0 the 2 s file plays in about 1 s, and the tones stay at 440 and 880 Hz, so the pitch
// is unchanged. The rate set before activation is applied once the file is rendered.
TEST_F(MediaGraphCaptureTest, DoubleRateHalvesTheTimeKeepsThePitchAndIsReappliedAfterRender) {
    const QString raw = captureAudio();
    MediaGraph graph;
    graph.setRate(2.0);  // stored while inactive
    ASSERT_TRUE(playToEnd(graph, longWav()));
    EXPECT_EQ(graph.rate(), 2.0);
    fixtures::Capture capture = fixtures::readCapture(raw);
    EXPECT_NEAR(capture.seconds(), 1.0, 0.1);
    expectTones(capture, 440, 880);

    // The next render on the same graph plays at the stored rate again.
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.renderFile(longWav());
    graph.run();
    ASSERT_TRUE(complete.wait(10000));
    capture = fixtures::readCapture(raw);
    EXPECT_NEAR(capture.seconds(), 1.0, 0.1);
    expectTones(capture, 440, 880);

    // Back to normal speed at once.
    graph.renderFile(longWav());
    graph.setRate(1.0);
    graph.run();
    ASSERT_TRUE(complete.wait(10000));
    EXPECT_NEAR(fixtures::readCapture(raw).seconds(), 2.0, 0.1);
}

// The capture sink runs with sync=true, so the position moves in real time and the switch comes
// after at least 0.5 s of playing.
TEST_F(MediaGraphCaptureTest, RateChangeWhilePlayingTakesEffectAtOnce) {
    const QString raw = captureAudio(true);
    MediaGraph graph;
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.setActive(true);
    graph.renderFile(longWav());
    graph.run();
    ASSERT_TRUE(waitUntil([&] { return graph.positionNs() > 500 * GST_MSECOND; }, 5000));
    const double switchedAt = double(graph.positionNs()) / GST_SECOND;
    graph.setRate(2.0);
    ASSERT_TRUE(complete.wait(10000));
    // The rate change is a flushing seek, which restarts the capture file: it
    // holds the rest of the media played at double speed.
    const fixtures::Capture capture = fixtures::readCapture(raw);
    // The rest of the 2 s file plays at double speed. For example, switching at 0.6 s leaves 1.4 s
    // of media, which gives a 0.7 s capture.
    EXPECT_NEAR(capture.seconds(), (2.0 - switchedAt) / 2, 0.1);
    expectTones(capture, 440, 880);
}

// A filter component that hands out a fresh element for every graph.
class ElementFilter : public GraphFilter {
public:
    explicit ElementFilter(std::function<GstElement*()> make) : make_(std::move(make)) {}
    Position position() const override { return Position::AudioFilter; }
    GstElement* createElement() override {
        ++created;
        return make_();
    }
    void elementReleased() override { ++released; }
    int created = 0;
    int released = 0;

private:
    std::function<GstElement*()> make_;
};

TEST_F(MediaGraphCaptureTest, AttachedAudioFilterIsInTheAudioPath) {
    // Panned fully left: the right channel of the capture falls silent.
    ElementFilter panLeft([] {
        GstElement* pan = gst_element_factory_make("audiopanorama", "lyra-test-pan");
        g_object_set(pan, "panorama", -1.0f, "method", 1 /* simple */, nullptr);
        return pan;
    });
    const QString raw = captureAudio();
    MediaGraph graph;
    graph.attach(&panLeft);
    graph.setActive(true);
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.renderFile(stereoWav());
    EXPECT_TRUE(elementFactories(graph.pipeline()).contains("audiopanorama"));
    graph.run();
    ASSERT_TRUE(complete.wait(10000));
    graph.setActive(false);
    // One render makes one element, and releasing the graph hands it back exactly once.
    EXPECT_EQ(panLeft.created, 1);
    EXPECT_EQ(panLeft.released, 1);
    expectTones(fixtures::readCapture(raw), 440, 0);

    // Detached: the next graph plays both channels.
    graph.detach(&panLeft);
    ASSERT_TRUE(playToEnd(graph, stereoWav()));
    EXPECT_FALSE(elementFactories(graph.pipeline()).contains("audiopanorama"));
    expectTones(fixtures::readCapture(raw), 440, 880);
}

// The capsfilter only accepts 11111 Hz and nothing before it resamples, so linking fails. The
// graph drops the filter's element, still plays the item, and keeps the filter attached for later
// graphs.
TEST_F(MediaGraphCaptureTest, FilterRefusingTheFormatIsLeftOutAndTheItemPlays) {
    // Accepts nothing the converter before it can offer (it does not resample).
    ElementFilter refusing([] {
        GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* only = gst_caps_from_string("audio/x-raw,rate=11111");
        g_object_set(caps, "caps", only, nullptr);
        gst_caps_unref(only);
        return caps;
    });
    const QString raw = captureAudio();
    MediaGraph graph;
    graph.attach(&refusing);
    ASSERT_TRUE(playToEnd(graph, stereoWav()));
    expectTones(fixtures::readCapture(raw), 440, 880);
    EXPECT_EQ(refusing.released, 1);  // its element went with the first try
    EXPECT_TRUE(graph.isAttached(&refusing));
}

// The test is skipped when the factory is not installed. The factory's rank is recorded first, to
// check that it is back to that value after the graph is released.
TEST_F(MediaGraphCaptureTest, AttachedDecoderSlotIsPreferredWhileTheGraphExists) {
    FilterSlot slot("avdec_flac");
    if (slot.isEmpty()) GTEST_SKIP() << "avdec_flac (gstreamer1.0-libav) not installed";
    GstElementFactory* factory = gst_element_factory_find("avdec_flac");
    const guint rankBefore = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory));

    const QString raw = captureAudio();
    MediaGraph graph;
    graph.attach(&slot);
    ASSERT_TRUE(playToEnd(graph, flac()));
    EXPECT_TRUE(elementFactories(graph.pipeline()).contains("avdec_flac"));
    expectTones(fixtures::readCapture(raw), 440, 880);
    graph.setActive(false);
    EXPECT_EQ(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)), rankBefore);

    // Without the slot the usual decoder plays it.
    graph.detach(&slot);
    ASSERT_TRUE(playToEnd(graph, flac()));
    EXPECT_FALSE(elementFactories(graph.pipeline()).contains("avdec_flac"));
    // gst_element_factory_find returned a reference, which is dropped here.
    gst_object_unref(factory);
}

// A slot whose factory does not exist is attached but has no effect on playback.
TEST_F(MediaGraphCaptureTest, EmptySlotLeavesTheGraphAsItWas) {
    FilterSlot absent("no_such_decoder_factory");
    ASSERT_TRUE(absent.isEmpty());
    const QString raw = captureAudio();
    MediaGraph graph;
    graph.attach(&absent);
    ASSERT_TRUE(playToEnd(graph, stereoWav()));
    expectTones(fixtures::readCapture(raw), 440, 880);
}

// The volume is stored before activation and must be set on the pipeline after each render;
// dominantHz of 0 means the output is silent. The final change to 0.5 is made while the graph is
// active and takes effect at once.
TEST_F(MediaGraphCaptureTest, StreamVolumeIsKeptAcrossRenders) {
    const QString raw = captureAudio();
    MediaGraph graph;
    graph.setStreamVolume(0.0);  // stored while inactive
    for (int render = 0; render < 2; ++render) {
        SCOPED_TRACE(render);
        ASSERT_TRUE(playToEnd(graph, stereoWav()));
        EXPECT_EQ(gst_stream_volume_get_volume(GST_STREAM_VOLUME(graph.pipeline()), GST_STREAM_VOLUME_FORMAT_CUBIC),
                  0.0);
        const fixtures::Capture capture = fixtures::readCapture(raw);
        EXPECT_NEAR(capture.seconds(), 1.0, 0.1);
        EXPECT_EQ(fixtures::dominantHz(capture.left, 0, capture.left.size()), 0);  // silent
    }
    graph.setStreamVolume(0.5);
    EXPECT_NEAR(gst_stream_volume_get_volume(GST_STREAM_VOLUME(graph.pipeline()), GST_STREAM_VOLUME_FORMAT_CUBIC),
                0.5, 1e-6);
}

// After rendering, the pipeline reports three audio streams. Picking stream 2 (0-based) before run
// selects the third tone, 1200 Hz.
TEST_F(MediaGraphCaptureTest, MultiAudioFixtureOffersThreeStreamsWithTheirTones) {
    const QString clip = fixtures::makeMultiAudioVideo(scratch_.path(), "three.mkv", {300, 600, 1200});
    const QString raw = captureAudio();
    MediaGraph graph;
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.setActive(true);
    graph.renderFile(clip);
    gint streams = 0;
    g_object_get(graph.pipeline(), "n-audio", &streams, nullptr);
    EXPECT_EQ(streams, 3);
    g_object_set(graph.pipeline(), "current-audio", 2, nullptr);
    graph.run();
    ASSERT_TRUE(complete.wait(10000));
    const fixtures::ToneSpan steady = fixtures::longestSpan(fixtures::toneSpans(fixtures::readCapture(raw)));
    EXPECT_TRUE(sameTone(steady.leftHz, 1200)) << steady.leftHz;
}
