// Lifecycle, states, events and errors of the media graph.
#include "GraphErrorCodes.h"
#include "GraphTestSupport.h"

#include <gst/gst.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <cstdio>

using State = MediaGraph::State;

// These tests cover the graph's lifecycle, its error codes and how it delivers messages.
class MediaGraphTest : public GraphTest {};

TEST_F(MediaGraphTest, CompletionArrivesOnTheUserInterfaceThread) {
    MediaGraph graph;
    QThread* deliveredOn = nullptr;
    // The handler records the thread it runs on, which must be the application's main thread.
    QObject::connect(&graph, &MediaGraph::graphComplete, [&] { deliveredOn = QThread::currentThread(); });
    QSignalSpy errors(&graph, &MediaGraph::streamErrorStopped);
    ASSERT_TRUE(playToEnd(graph, stereoWav()));
    EXPECT_EQ(deliveredOn, qApp->thread());
    EXPECT_EQ(errors.count(), 0);
}

// Before activation every command is ignored. The pipeline is null, position and duration read -1,
// and seeking fails.
TEST_F(MediaGraphTest, StatesFollowTheCommands) {
    MediaGraph graph;
    // Inactive: commands do nothing, the state is none.
    graph.run();
    graph.pause();
    graph.stop();
    EXPECT_EQ(graph.state(), State::None);
    EXPECT_EQ(graph.pipeline(), nullptr);
    EXPECT_EQ(graph.positionNs(), -1);
    EXPECT_EQ(graph.durationNs(), -1);
    EXPECT_FALSE(graph.seekNs(0));

    graph.setActive(true);
    EXPECT_TRUE(graph.active());
    EXPECT_EQ(graph.state(), State::Stopped);
    graph.renderFile(longWav());
    EXPECT_EQ(graph.state(), State::Stopped);
    graph.run();
    EXPECT_EQ(graph.state(), State::Running);
    graph.pause();
    EXPECT_EQ(graph.state(), State::Paused);
    graph.stop();
    EXPECT_EQ(graph.state(), State::Stopped);
    graph.run();
    EXPECT_EQ(graph.state(), State::Running);

    graph.setActive(false);
    EXPECT_FALSE(graph.active());
    EXPECT_EQ(graph.state(), State::None);
    graph.setActive(false);  // a second release does nothing
    EXPECT_EQ(graph.state(), State::None);
}

TEST_F(MediaGraphTest, StopKeepsThePositionAndRunContinues) {
    // This test needs real-time playback, so the sink runs with sync=true. TearDown removes the
    // setting afterwards.
    qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=true");
    MediaGraph graph;
    graph.setActive(true);
    graph.renderFile(longWav());
    graph.run();
    ASSERT_TRUE(waitUntil([&] { return graph.positionNs() > 300 * GST_MSECOND; }, 5000));
    graph.stop();
    const int64_t stoppedAt = graph.positionNs();
    spinEventLoop(200);
    EXPECT_EQ(graph.state(), State::Stopped);
    // After 200 ms stopped, the position must still be within 50 ms of where it stopped.
    EXPECT_NEAR(double(graph.positionNs()), double(stoppedAt), double(50 * GST_MSECOND));

    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.run();
    // Running again continues from the stopped position, and the 2 s file does not complete within
    // the next 100 ms.
    ASSERT_TRUE(waitUntil([&] { return graph.positionNs() > stoppedAt + 100 * int64_t(GST_MSECOND); }, 5000));
    EXPECT_EQ(complete.count(), 0);
}

TEST_F(MediaGraphTest, PositionDurationAndSeek) {
    const QString raw = captureAudio();
    MediaGraph graph;
    graph.setActive(true);
    graph.renderFile(longWav());
    // The duration is known right after renderFile, before run: 2 s within 20 ms, with the
    // position at 0.
    EXPECT_NEAR(double(graph.durationNs()), 2e9, 2e7);
    EXPECT_EQ(graph.positionNs(), 0);
    ASSERT_TRUE(graph.seekNs(int64_t(1500) * GST_MSECOND));
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.run();
    ASSERT_TRUE(complete.wait(10000));
    // Only the half second after the seek was played.
    EXPECT_NEAR(fixtures::readCapture(raw).seconds(), 0.5, 0.05);
}

TEST_F(MediaGraphTest, UnplayableItemsRaiseAnErrorAndTheGraphStaysUsable) {
    const QString dir = scratch_.path();
    // The temporary QFile is opened and closed within this statement, which leaves a zero-length
    // file.
    QFile(dir + "/empty.mp3").open(QIODevice::WriteOnly);
    fixtures::makeRandomBytes(dir, "noise.mp3");
    QDir(dir).mkdir("folder.mp3");
    // A file name that is not valid UTF-8 (GBK bytes). Qt's listings skip such
    // names; decoding them gives replacement characters.
    const QByteArray gbkName = QFile::encodeName(dir) + "/\xb8\xe8\xc7\xfa.mp3";
    // fopen takes the raw bytes, which bypasses Qt's encoding of file names.
    if (FILE* f = std::fopen(gbkName.constData(), "wb")) std::fclose(f);
    const QString nonUtf8 = QFile::decodeName(gbkName);

    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing file", dir + "/missing.mp3"},
        {"empty file", dir + "/empty.mp3"},
        {"random bytes named .mp3", dir + "/noise.mp3"},
        {"a directory", dir + "/folder.mp3"},
        {"a name that is not UTF-8", nonUtf8},
        {"an empty path", QString()},
    };
    MediaGraph graph;
    graph.setPrerollTimeoutMs(5000);
    // Each case releases and reactivates the graph before rendering. Every failure must throw with
    // the base code in the upper 16 bits and the usual message form. It must not be a preroll
    // timeout, so the 5 s limit only guards against a hang.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        graph.setActive(false);
        graph.setActive(true);
        try {
            graph.renderFile(item.path);
            ADD_FAILURE() << "rendered " << item.path.toStdString();
        } catch (const MediaGraphError& error) {
            EXPECT_TRUE(hasGraphErrorForm(error));
            EXPECT_EQ(error.code() & 0xFFFF0000u, GraphErrorCode::Base);
            EXPECT_NE(error.code(), GraphErrorCode::PrerollTimeout);
        }
    }
    // The same graph plays a good item afterwards, without a new activation.
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    // The last case left the graph active, so the good item is rendered without reactivating it.
    graph.renderFile(stereoWav());
    graph.run();
    EXPECT_TRUE(complete.wait(10000));
    std::remove(gbkName.constData());  // QTemporaryDir can not name it
}

// The working folder is restored before the result is checked, so a failure does not leave the
// next test in the fixture folder.
TEST_F(MediaGraphTest, RelativePathIsTakenFromTheWorkingFolder) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder());
    MediaGraph graph;
    const bool played = playToEnd(graph, QFileInfo(stereoWav()).fileName());
    QDir::setCurrent(before);
    EXPECT_TRUE(played);
}

TEST_F(MediaGraphTest, MissingFileCarriesTheResourceCode) {
    MediaGraph graph;
    graph.setActive(true);
    try {
        graph.renderFile(scratch_.filePath("absent.wav"));
        FAIL() << "rendered a missing file";
    } catch (const MediaGraphError& error) {
        // A missing file gives a code built from the resource domain and GStreamer's not-found
        // error.
        EXPECT_EQ(error.code(), GraphErrorCode::make(GraphErrorCode::Resource, GST_RESOURCE_ERROR_NOT_FOUND));
    }
}

TEST_F(MediaGraphTest, RenderOnAnInactiveGraphRaises) {
    MediaGraph graph;
    try {
        graph.renderFile(stereoWav());
        FAIL() << "rendered without a graph";
    } catch (const MediaGraphError& error) {
        EXPECT_EQ(error.code(), GraphErrorCode::NotActive);
        EXPECT_TRUE(hasGraphErrorForm(error));
    }
}

// A sink description that names an unknown element makes setActive throw, and the graph stays
// inactive.
TEST_F(MediaGraphTest, BadSinkDescriptionRaisesAndLeavesTheGraphInactive) {
    qputenv("LYRABOX_AUDIO_SINK", "no_such_element_here ! fakesink");
    MediaGraph graph;
    try {
        graph.setActive(true);
        FAIL() << "activated with a bad sink";
    } catch (const MediaGraphError& error) {
        EXPECT_EQ(error.code(), GraphErrorCode::BadSinkDescription);
        EXPECT_TRUE(hasGraphErrorForm(error));
    }
    EXPECT_FALSE(graph.active());
}

// An audio filter that can be told to fail: a real stream error mid-play.
class FailingFilter : public GraphFilter {
public:
    Position position() const override { return Position::AudioFilter; }
    GstElement* createElement() override { return gst_element_factory_make("identity", "failing-filter"); }
    // From now on the element fails after a few buffers, as a broken element
    // does: an error message and a flow error upstream.
    static void failSoon(GstElement* pipeline) {
        GstElement* identity = gst_bin_get_by_name(GST_BIN(pipeline), "failing-filter");
        ASSERT_NE(identity, nullptr);
        GstPad* src = gst_element_get_static_pad(identity, "src");
        // The counter belongs to the probe and is deleted by the destroy callback when the probe
        // goes away.
        gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_BUFFER, &FailingFilter::onBuffer, new int(0),
                          [](gpointer count) { delete static_cast<int*>(count); });
        gst_object_unref(src);
        // gst_bin_get_by_name returned a reference, which is dropped here.
        gst_object_unref(identity);
    }

private:
    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer count) {
        // Buffers 1 to 4 pass. The fifth posts an error message and returns GST_FLOW_ERROR
        // upstream, as a failing element would.
        if (++*static_cast<int*>(count) < 5) return GST_PAD_PROBE_OK;
        GstElement* element = gst_pad_get_parent_element(pad);
        GST_ELEMENT_ERROR(element, STREAM, FAILED, ("Test failure."), (nullptr));
        gst_object_unref(element);
        GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
        return GST_PAD_PROBE_HANDLED;
    }
};

TEST_F(MediaGraphTest, StreamErrorDuringPlayStopsAndIsReported) {
    FailingFilter failing;
    MediaGraph graph;
    graph.attach(&failing);
    QSignalSpy errors(&graph, &MediaGraph::streamErrorStopped);
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.setActive(true);
    graph.renderFile(longWav());
    FailingFilter::failSoon(graph.pipeline());
    graph.run();
    // A stream error stops the graph without graphComplete, and the graph stays active in the
    // Stopped state.
    ASSERT_TRUE(errors.count() > 0 || errors.wait(10000));
    EXPECT_EQ(complete.count(), 0);
    EXPECT_EQ(graph.state(), State::Stopped);
    EXPECT_TRUE(graph.active());
}

// An EOS is posted on the bus before the graph is released, and no completion may follow. After
// reactivation the generation has grown, and a message on the old bus is still ignored.
TEST_F(MediaGraphTest, MessagesOfAReleasedGraphAreIgnored) {
    MediaGraph graph;
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.setActive(true);
    GstBus* oldBus = gst_element_get_bus(graph.pipeline());
    const quint64 oldGeneration = graph.generation();
    gst_bus_post(oldBus, gst_message_new_eos(GST_OBJECT(graph.pipeline())));
    graph.setActive(false);
    spinEventLoop(150);
    EXPECT_EQ(complete.count(), 0);

    graph.setActive(true);
    EXPECT_GT(graph.generation(), oldGeneration);
    // The old bus is taken out of flushing so that it does not drop the message itself. If the
    // message then has no effect, the graph is what ignored it.
    gst_bus_set_flushing(oldBus, FALSE);
    gst_bus_post(oldBus, gst_message_new_eos(nullptr));
    spinEventLoop(150);
    EXPECT_EQ(complete.count(), 0);
    gst_object_unref(oldBus);

    // The current graph's messages still arrive.
    GstBus* bus = gst_element_get_bus(graph.pipeline());
    // An EOS on the current bus still raises graphComplete.
    gst_bus_post(bus, gst_message_new_eos(GST_OBJECT(graph.pipeline())));
    gst_object_unref(bus);
    EXPECT_TRUE(complete.wait(2000));
}

TEST_F(MediaGraphTest, OtherMessagesReachBusMessage) {
    MediaGraph graph;
    int stateChanges = 0;
    // Messages that the graph does not turn into its own signals, such as state changes, go out
    // through busMessage.
    QObject::connect(&graph, &MediaGraph::busMessage, [&](GstMessage* message) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STATE_CHANGED) ++stateChanges;
    });
    ASSERT_TRUE(playToEnd(graph, stereoWav()));
    EXPECT_GT(stateChanges, 0);
}

TEST_F(MediaGraphTest, DvdModeRendersDvdUrisAndFailsCleanlyWithoutADisc) {
    MediaGraph graph;
    graph.setMode(MediaGraph::Mode::Dvd);
    EXPECT_EQ(graph.mode(), MediaGraph::Mode::Dvd);
    graph.setPrerollTimeoutMs(5000);
    graph.setActive(true);
    EXPECT_THROW(graph.renderUri("dvd://" + scratch_.path()), MediaGraphError);  // a folder without VIDEO_TS
    graph.setActive(false);
}
