/*
 * Builds the fixture media files once per test program in a temporary folder held in file statics,
 * and hands their paths to every suite derived from GraphTest. Before each test it sets both sink
 * environment variables to fakesink with sync=false, so no device is needed and playback need not
 * keep real time. TearDown removes the variables again. It also provides event-loop waits for
 * asynchronous graph signals, a recursive listing of the factory names in a pipeline, and a check
 * of the "<text> ($<hex>)." error message form.
 */
#include "GraphTestSupport.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <memory>

namespace {
// Created by the first SetUpTestSuite and never reset (TearDownTestSuite is empty), so the
// fixtures are made once and later suites reuse the same files.
std::unique_ptr<QTemporaryDir> suiteFolder;
QString stereoWavPath, longWavPath, flacPath, videoPath;
}  // namespace

void GraphTest::SetUpTestSuite() {
    if (suiteFolder) return;
    suiteFolder = std::make_unique<QTemporaryDir>();
    const QString dir = suiteFolder->path();
    stereoWavPath = fixtures::makeStereoWav(dir, "tones.wav", 440, 880, 1.0);
    longWavPath = fixtures::makeStereoWav(dir, "long.wav", 440, 880, 2.0);
    flacPath = fixtures::makeFlac(dir, "tones.flac", 440, 880, 1.0);
    videoPath = fixtures::makeVideo(dir, "clip.mkv", 1.0, 660);
}

void GraphTest::TearDownTestSuite() {}

QString GraphTest::folder() { return suiteFolder->path(); }
QString GraphTest::stereoWav() { return stereoWavPath; }
QString GraphTest::longWav() { return longWavPath; }
QString GraphTest::flac() { return flacPath; }
QString GraphTest::video() { return videoPath; }

void GraphTest::SetUp() {
    ASSERT_TRUE(scratch_.isValid());
    qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=false");
    // sync=false lets the fakesink take buffers as fast as they come, so a 1 s file finishes in
    // less than a second.
    qputenv("LYRABOX_VIDEO_SINK", "fakesink sync=false");
}

void GraphTest::TearDown() {
    // Removing both variables keeps a test's own sink setting, such as a capture sink or a bad
    // description, out of the next test.
    qunsetenv("LYRABOX_AUDIO_SINK");
    qunsetenv("LYRABOX_VIDEO_SINK");
}

QString GraphTest::captureAudio(bool sync) {
    const QString raw = scratch_.filePath(QStringLiteral("capture.raw"));
    // Only graphs activated after this call pick up the capture sink. The file name is the same on
    // every call, so within one test each capture uses the same path.
    qputenv("LYRABOX_AUDIO_SINK", fixtures::captureSinkDescription(raw, sync).toUtf8());
    return raw;
}

bool GraphTest::playToEnd(MediaGraph& graph, const QString& path, int timeoutMs) {
    QSignalSpy complete(&graph, &MediaGraph::graphComplete);
    graph.setActive(true);
    graph.renderFile(path);
    graph.run();
    // run() may already have emitted graphComplete. QSignalSpy::wait only waits for a new
    // emission, so the count is checked first.
    return complete.count() > 0 || complete.wait(timeoutMs);
}

// The condition is checked before any events are processed, so a condition that already holds
// returns true at once. Otherwise each round processes events for up to 20 ms and sleeps 5 ms.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void spinEventLoop(int ms) {
    // The condition never holds, so this runs events until the deadline; the false result is
    // ignored.
    waitUntil([] { return false; }, ms);
}

QStringList elementFactories(GstElement* pipeline) {
    QStringList names;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    // The loop ends on any result other than OK. The value is reset between items because the
    // iterator fills the same GValue each time.
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        // Elements without a factory are left out of the list.
        if (GstElementFactory* factory = gst_element_get_factory(element))
            names << QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return names;
}

::testing::AssertionResult hasGraphErrorForm(const MediaGraphError& error) {
    // The text must start with a non-blank and end in " ($<lowercase hex>).". For example "Bad
    // item ($1f)." captures "1f", which is read as 31 and compared with code().
    static const QRegularExpression form(QStringLiteral("^\\S.* \\(\\$([0-9a-f]+)\\)\\.$"));
    const QRegularExpressionMatch match = form.match(error.text());
    if (!match.hasMatch()) return ::testing::AssertionFailure() << "message: " << error.what();
    if (match.captured(1).toUInt(nullptr, 16) != error.code())
        return ::testing::AssertionFailure() << "code " << std::hex << error.code() << " vs " << error.what();
    return ::testing::AssertionSuccess();
}
