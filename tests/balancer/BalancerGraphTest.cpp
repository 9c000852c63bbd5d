// The balancer component on the real media graph: what the listener hears in
// each mode, a channel change while playing, and the filter's life per graph.
#include "Balancer.h"
#include "BalancerFilter.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

using fixtures::sameTone;

namespace {

constexpr double kLeftHz = 440;
constexpr double kRightHz = 880;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class BalancerGraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterBalancerElement();
        folder_ = std::make_unique<QTemporaryDir>();
        const QString dir = folder_->path();
        wav_ = fixtures::makeStereoWav(dir, "tones.wav", kLeftHz, kRightHz, 1.0);
        longWav_ = fixtures::makeStereoWav(dir, "long.wav", kLeftHz, kRightHz, 3.0);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        qputenv("LYRABOX_VIDEO_SINK", "fakesink sync=false");
    }
    void TearDown() override {
        qunsetenv("LYRABOX_AUDIO_SINK");
        qunsetenv("LYRABOX_VIDEO_SINK");
    }

    // Set before the graph is activated: the sink is made with the graph.
    QString captureAudio(bool sync) {
        const QString raw = scratch_.filePath(QStringLiteral("capture.raw"));
        qputenv("LYRABOX_AUDIO_SINK", fixtures::captureSinkDescription(raw, sync).toUtf8());
        return raw;
    }

    // Attaches the balancer, sets its channel on the new graph's filter and plays.
    static void play(MediaGraph& graph, TBalancer& balancer, const QString& path, TAudioChannel channel) {
        balancer.SetFilterGraph(&graph);
        graph.setActive(true);
        ASSERT_NE(balancer.filter(), nullptr);
        balancer.SetAudioChannel(channel);
        graph.renderFile(path);
        graph.run();
    }

    static void expectTones(const fixtures::ToneSpan& span, double leftHz, double rightHz) {
        EXPECT_TRUE(sameTone(span.leftHz, leftHz)) << span.leftHz << " Hz on the left";
        EXPECT_TRUE(sameTone(span.rightHz, rightHz)) << span.rightHz << " Hz on the right";
    }

    static std::unique_ptr<QTemporaryDir> folder_;
    static QString wav_, longWav_;
    QTemporaryDir scratch_;
};

std::unique_ptr<QTemporaryDir> BalancerGraphTest::folder_;
QString BalancerGraphTest::wav_, BalancerGraphTest::longWav_;

TEST_F(BalancerGraphTest, EachModeReachesBothSpeakers) {
    const QString dir = scratch_.path();
    using F = fixtures::SampleFormat;
    const struct {
        const char* what;
        std::function<QString()> make;
    } items[] = {
        {"WAV S16", [] { return wav_; }},
        {"WAV F32", [&] { return fixtures::makeStereoWav(dir, "f32.wav", kLeftHz, kRightHz, 1.0, F::F32); }},
        {"MP3", [&] { return fixtures::makeMp3(dir, "tones.mp3", kLeftHz, kRightHz); }},
    };
    const struct {
        TAudioChannel channel;
        double leftHz, rightHz;
    } modes[] = {
        {acStereo, kLeftHz, kRightHz},
        {acRight, kLeftHz, kLeftHz},    // the left channel on both speakers
        {acLeft, kRightHz, kRightHz},   // the right channel on both speakers
    };
    for (const auto& item : items) {
        const QString path = item.make();
        for (const auto& mode : modes) {
            SCOPED_TRACE(std::string(item.what) + ", channel " + std::to_string(int(mode.channel)));
            const QString raw = captureAudio(false);
            TBalancer balancer;  // declared first: the graph releases its filter before the component goes
            MediaGraph graph;
            ASSERT_NO_FATAL_FAILURE(play(graph, balancer, path, mode.channel));
            QSignalSpy complete(&graph, &MediaGraph::graphComplete);  // completion arrives through the event loop
            ASSERT_TRUE(complete.wait(15000));
            graph.setActive(false);
            const fixtures::Capture capture = fixtures::readCapture(raw);
            EXPECT_NEAR(capture.seconds(), 1.0, 0.1);
            const fixtures::ToneSpan steady = fixtures::longestSpan(fixtures::toneSpans(capture));
            EXPECT_GT(steady.seconds(), 0.8 * capture.seconds());
            expectTones(steady, mode.leftHz, mode.rightHz);
        }
    }
}

TEST_F(BalancerGraphTest, ChannelSwitchedWhilePlayingIsHeardAtOnce) {
    const QString raw = captureAudio(true);
    TBalancer balancer;  // declared first: the graph releases its filter before the component goes
    MediaGraph graph;
    ASSERT_NO_FATAL_FAILURE(play(graph, balancer, longWav_, acStereo));
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    ASSERT_TRUE(waitUntil([&] { return graph.positionNs() > 700 * GST_MSECOND; }, 5000));
    const double switchedAt = double(graph.positionNs()) / GST_SECOND;
    balancer.SetAudioChannel(acRight);
    EXPECT_EQ(BalancerChannelMode(balancer.filter()), acRight);  // the current filter has it at once
    ASSERT_TRUE(complete.wait(10000));

    const std::vector<fixtures::ToneSpan> spans = fixtures::toneSpans(fixtures::readCapture(raw));
    ASSERT_GE(spans.size(), 2u);
    expectTones(spans.front(), kLeftHz, kRightHz);
    expectTones(spans.back(), kLeftHz, kLeftHz);
    // Heard from where it was switched, once what had already passed the filter
    // has played: playbin queues up to a second of audio between its audio
    // filter and the sink.
    EXPECT_GT(spans.back().startSeconds, switchedAt - 0.1);
    EXPECT_LT(spans.back().startSeconds, switchedAt + 1.4);
    EXPECT_GT(spans.back().seconds(), 3.0 - switchedAt - 1.4);
}

// Each graph gets a fresh filter in stereo; the component keeps its channel
// across graphs and when it holds no filter at all.
TEST_F(BalancerGraphTest, FilterLivesOneGraphAndStartsInStereo) {
    qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=false");
    TBalancer balancer;  // declared first: the graph releases its filter before the component goes
    MediaGraph graph;
    EXPECT_EQ(balancer.AudioChannel(), acStereo);
    EXPECT_EQ(balancer.filter(), nullptr);

    balancer.SetAudioChannel(acLeft);  // no filter yet: only the component keeps it
    EXPECT_EQ(balancer.AudioChannel(), acLeft);

    balancer.SetFilterGraph(&graph);
    EXPECT_EQ(balancer.FilterGraph(), &graph);
    EXPECT_TRUE(graph.isAttached(&balancer));
    graph.setActive(true);
    GstElement* first = balancer.filter();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(GST_OBJECT_NAME(first), kBalancerElementName);
    EXPECT_EQ(BalancerChannelMode(first), acStereo);
    balancer.SetAudioChannel(acRight);
    EXPECT_EQ(BalancerChannelMode(first), acRight);

    graph.setActive(false);
    EXPECT_EQ(balancer.filter(), nullptr);
    EXPECT_EQ(balancer.AudioChannel(), acRight);

    graph.setActive(true);
    ASSERT_NE(balancer.filter(), nullptr);
    EXPECT_EQ(BalancerChannelMode(balancer.filter()), acStereo);
    EXPECT_EQ(balancer.AudioChannel(), acRight);
    graph.setActive(false);

    balancer.SetFilterGraph(nullptr);
    EXPECT_EQ(balancer.FilterGraph(), nullptr);
    EXPECT_FALSE(graph.isAttached(&balancer));
    graph.setActive(true);
    EXPECT_EQ(balancer.filter(), nullptr);
    graph.setActive(false);
}

TEST_F(BalancerGraphTest, DestroyedGraphLeavesTheComponentDetached) {
    TBalancer balancer;
    auto graph = std::make_unique<MediaGraph>();
    balancer.SetFilterGraph(graph.get());
    graph.reset();
    EXPECT_EQ(balancer.FilterGraph(), nullptr);
    balancer.SetFilterGraph(nullptr);  // nothing left to detach from
    balancer.SetAudioChannel(acLeft);
    EXPECT_EQ(balancer.AudioChannel(), acLeft);
}

}  // namespace
