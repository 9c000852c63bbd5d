// Playback benchmarks against GStreamer's own players on the same files.
//   bench_playback start <file> [runs]   item start: our graph vs plain playbin,
//                                         both in this process, to the first
//                                         audio buffer at a synchronised sink
//   bench_playback cpu <runs> <file>...  CPU seconds (user + sys) of a child
//                                         playing each file to its end: ours vs
//                                         gst-play-1.0, same sinks
//   bench_playback play <file>           the child of `cpu`: plays one file
//                                         through the graph as the player does
// Figures are printed as FIGURE lines (see bench::PrintFigure).
#include "BenchSupport.h"
#include "Balancer.h"
#include "BalancerFilter.h"
#include "MediaGraph.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

// The moment the benchmark sink first rendered a buffer (0: not yet).
std::atomic<int64_t> g_firstBuffer{0};

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void OnHandoff(GstElement*, GstBuffer*, GstPad*, gpointer) {
    int64_t expected = 0;
    g_firstBuffer.compare_exchange_strong(expected, NowNs());
}

void BenchSinkInit(GTypeInstance* instance, gpointer) {
    g_signal_connect(instance, "handoff", G_CALLBACK(OnHandoff), nullptr);
}

// "lyrabenchsink": a fakesink that notes when it renders its first buffer.
bool RegisterBenchSink() {
    GstElementFactory* fakesink = gst_element_factory_find("fakesink");
    if (!fakesink) return false;
    GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(fakesink));
    const GType parent = gst_element_factory_get_element_type(GST_ELEMENT_FACTORY(loaded));
    gst_object_unref(loaded);
    gst_object_unref(fakesink);
    GTypeQuery query;
    g_type_query(parent, &query);
    GTypeInfo info{};
    info.class_size = static_cast<guint16>(query.class_size);
    info.instance_size = static_cast<guint16>(query.instance_size);
    info.instance_init = &BenchSinkInit;
    const GType type = g_type_register_static(parent, "LyraBenchSink", &info, GTypeFlags(0));
    return gst_element_register(nullptr, "lyrabenchsink", GST_RANK_NONE, type);
}

constexpr const char* kAudioSink = "lyrabenchsink sync=true signal-handoffs=true";
constexpr const char* kVideoSink = "fakesink sync=true";


// Waits for the first buffer; milliseconds since start, or -1 after 10 s.
double WaitFirstBuffer(int64_t start) {
    const int64_t deadline = start + 10'000'000'000;
    while (g_firstBuffer.load() == 0) {
        if (NowNs() > deadline) return -1;
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return double(g_firstBuffer.load() - start) / 1e6;
}

// The player's way: the graph with the channel balancer attached, made
// active, the file rendered, then run.
double OurItemStart(const QString& file) {
    MediaGraph graph;
    TBalancer balancer;
    graph.attach(&balancer);
    g_firstBuffer = 0;
    const int64_t start = NowNs();
    graph.setActive(true);
    graph.renderFile(file);
    graph.run();
    const double ms = WaitFirstBuffer(start);
    graph.setActive(false);
    return ms;
}

// playbin the plain way, with the same sinks.
double PlaybinItemStart(const QString& file) {
    g_firstBuffer = 0;
    const int64_t start = NowNs();
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    const QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "audio-sink",
                 gst_parse_bin_from_description(kAudioSink, TRUE, nullptr), "video-sink",
                 gst_parse_bin_from_description(kVideoSink, TRUE, nullptr), nullptr);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    const double ms = WaitFirstBuffer(start);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return ms;
}

int ItemStart(const QString& file, int runs) {
    OurItemStart(file);  // warm both paths (plugin loading, file cache)
    PlaybinItemStart(file);
    std::vector<double> ours, reference;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(OurItemStart(file));
        reference.push_back(PlaybinItemStart(file));
        std::printf("run %d: graph %.1f ms, playbin %.1f ms\n", i + 1, ours.back(), reference.back());
    }
    if (std::count(ours.begin(), ours.end(), -1.0) || std::count(reference.begin(), reference.end(), -1.0)) {
        std::fprintf(stderr, "no first buffer within 10 s\n");
        return 1;
    }
    bench::PrintFigure("item_start_ms", ours, reference);
    return 0;
}

int PlayToEnd(const QString& file) {
    MediaGraph graph;
    TBalancer balancer;
    graph.attach(&balancer);
    int result = 0;
    QObject::connect(&graph, &MediaGraph::graphComplete, [] { QCoreApplication::quit(); });
    QObject::connect(&graph, &MediaGraph::streamErrorStopped, [&] {
        result = 3;
        QCoreApplication::quit();
    });
    try {
        graph.setActive(true);
        graph.renderFile(file);
        graph.run();
    } catch (const MediaGraphError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    QCoreApplication::exec();
    graph.setActive(false);
    return result;
}


// Plays every file with both players at once (they sleep most of the time;
// sync=true keeps each at real-time speed), each a child whose CPU time is read
// from wait4().
int CpuCost(const char* self, int runs, const std::vector<QString>& files) {
    std::vector<std::vector<double>> ours(files.size()), reference(files.size());
    for (int run = 0; run < runs; ++run) {
        std::vector<std::pair<pid_t, double*>> children;
        std::vector<double> seconds(files.size() * 2, -1);
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string file = files[i].toStdString();
            children.emplace_back(bench::Spawn({self, "play", file}), &seconds[2 * i]);
            children.emplace_back(bench::Spawn({"gst-play-1.0", "--no-interactive", "-q",
                                         std::string("--audiosink=") + kVideoSink,
                                         std::string("--videosink=") + kVideoSink, file}),
                                  &seconds[2 * i + 1]);
        }
        for (auto& [pid, out] : children) {
            int status = 0;
            rusage usage{};
            if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "a player failed (run %d)\n", run + 1);
                return 1;
            }
            *out = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
        for (size_t i = 0; i < files.size(); ++i) {
            ours[i].push_back(seconds[2 * i]);
            reference[i].push_back(seconds[2 * i + 1]);
            std::printf("run %d: %s: graph %.2f s, gst-play-1.0 %.2f s\n", run + 1, qPrintable(files[i]),
                        seconds[2 * i], seconds[2 * i + 1]);
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const QString name = files[i].section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        bench::PrintFigure("cpu_" + name.toStdString() + "_s", ours[i], reference[i]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_playback start <file> [runs] | cpu <runs> <file>... | play <file>\n");
        return 2;
    }
    RegisterBalancerElement();
    if (!RegisterBenchSink()) return 2;
    qputenv("LYRABOX_AUDIO_SINK", args.at(1) == QLatin1String("start") ? kAudioSink : kVideoSink);
    qputenv("LYRABOX_VIDEO_SINK", kVideoSink);
    if (args.at(1) == QLatin1String("start")) return ItemStart(args.at(2), args.size() > 3 ? args.at(3).toInt() : 5);
    if (args.at(1) == QLatin1String("play")) return PlayToEnd(args.at(2));
    if (args.at(1) == QLatin1String("cpu") && args.size() > 3) {
        std::vector<QString> files;
        for (int i = 3; i < args.size(); ++i) files.push_back(args.at(i));
        return CpuCost(argv[0], args.at(2).toInt(), files);
    }
    return 2;
}
