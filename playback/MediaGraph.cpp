#include "MediaGraph.h"

#include "FileNames.h"
#include "GraphErrorCodes.h"
#include "KaraokeFont.h"
#include "KaraokeItem.h"
#include "KaraokeVisualizer.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>

#include <QByteArray>

#include <algorithm>
#include <map>
#include <string>

namespace {

// Rank given to a preferred decoder while a graph that prefers it exists:
// above every rank GStreamer's own plugins use (PRIMARY + a few).
constexpr guint kPreferredRank = GST_RANK_PRIMARY + 0x100;

// Decoder ranks are process-wide: several graphs may prefer the same factory,
// so the original rank comes back only when the last of them is released.
struct RaisedRank {
    guint original = 0;
    int holders = 0;
};
std::map<std::string, RaisedRank>& raisedRanks() {
    static std::map<std::string, RaisedRank> ranks;
    return ranks;
}

uint32_t codeFor(const GError* error) {
    if (!error) return GraphErrorCode::StateChangeFailed;
    using namespace GraphErrorCode;
    Domain domain = Other;
    if (error->domain == GST_CORE_ERROR) domain = Core;
    else if (error->domain == GST_LIBRARY_ERROR) domain = Library;
    else if (error->domain == GST_RESOURCE_ERROR) domain = Resource;
    else if (error->domain == GST_STREAM_ERROR) domain = Stream;
    return make(domain, uint32_t(error->code));
}

[[noreturn]] void raiseError(GError* error, const char* fallbackText) {
    const QString text = QString::fromUtf8(error && error->message ? error->message : fallbackText).trimmed();
    const uint32_t code = codeFor(error);
    if (error) g_error_free(error);
    throw MediaGraphError(text, code);
}

// The error message waiting on the bus, if any (after a refused state change).
GError* pendingError(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GError* error = nullptr;
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        gst_message_parse_error(message, &error, nullptr);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return error;
}

void flushBus(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_flushing(bus, TRUE);
    gst_bus_set_flushing(bus, FALSE);
    gst_object_unref(bus);
}

// An output: the bin described by the environment variable (ghost pads for its
// unlinked pads), or the automatic sink. Floating reference.
GstElement* makeSink(const char* variable, const char* automaticFactory) {
    const QByteArray description = qgetenv(variable).trimmed();
    if (description.isEmpty()) {
        GstElement* sink = gst_element_factory_make(automaticFactory, nullptr);
        if (!sink)
            throw MediaGraphError(QStringLiteral("No element \"%1\".").arg(QLatin1String(automaticFactory)),
                                  GraphErrorCode::MissingElement);
        return sink;
    }
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description_full(description.constData(), TRUE, nullptr,
                                                          GST_PARSE_FLAG_FATAL_ERRORS, &error);
    if (!bin) {
        const QString text = QString::fromUtf8(error ? error->message : "Bad sink description");
        g_clear_error(&error);
        throw MediaGraphError(QStringLiteral("%1: %2").arg(QLatin1String(variable), text),
                              GraphErrorCode::BadSinkDescription);
    }
    g_clear_error(&error);
    return bin;
}

GstElement* makeElement(const char* factory) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element)
        throw MediaGraphError(QStringLiteral("No element \"%1\".").arg(QLatin1String(factory)),
                              GraphErrorCode::MissingElement);
    return element;
}

// Builds a bin element by element from the last linked one.
class ChainBuilder {
public:
    explicit ChainBuilder(const char* name) : bin_(gst_bin_new(name)) {}
    ~ChainBuilder() {
        if (bin_) gst_object_unref(gst_object_ref_sink(bin_));
    }
    // Adds and links; false (and the element dropped) when it does not link.
    bool append(GstElement* element) {
        gst_object_ref_sink(element);
        gst_bin_add(GST_BIN(bin_), element);
        if (last_ && !gst_element_link(last_, element)) {
            gst_element_set_state(element, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(bin_), element);
            gst_object_unref(element);
            return false;
        }
        if (!first_) first_ = element;
        last_ = element;
        gst_object_unref(element);
        return true;
    }
    // The finished bin with ghost pads (floating).
    GstElement* finish() {
        GstPad* sink = gst_element_get_static_pad(first_, "sink");
        GstPad* src = gst_element_get_static_pad(last_, "src");
        gst_element_add_pad(bin_, gst_ghost_pad_new("sink", sink));
        gst_element_add_pad(bin_, gst_ghost_pad_new("src", src));
        gst_object_unref(sink);
        gst_object_unref(src);
        GstElement* bin = bin_;
        bin_ = nullptr;
        return bin;
    }

private:
    GstElement* bin_;
    GstElement* first_ = nullptr;
    GstElement* last_ = nullptr;
};

}  // namespace

MediaGraphError::MediaGraphError(const QString& platformText, uint32_t code)
    : std::runtime_error((platformText + QString::asprintf(" ($%x).", code)).toStdString()), code_(code) {}

struct MediaGraph::WatchContext {
    MediaGraph* graph;
    quint64 generation;
};

MediaGraph::MediaGraph(QObject* parent) : QObject(parent) {}

MediaGraph::~MediaGraph() { releasePipeline(); }

void MediaGraph::setMode(Mode mode) { mode_ = mode; }

void MediaGraph::setActive(bool active) {
    if (active == this->active()) return;
    if (active) buildPipeline(true);
    else releasePipeline();
}

void MediaGraph::attach(GraphFilter* filter) {
    if (filter && !isAttached(filter)) attached_.push_back(filter);
}

void MediaGraph::detach(GraphFilter* filter) {
    attached_.erase(std::remove(attached_.begin(), attached_.end(), filter), attached_.end());
    // A component detached while its element is still in the graph (for
    // instance because it is going away) is told now, never later.
    const auto placed = std::find(placed_.begin(), placed_.end(), filter);
    if (placed != placed_.end()) {
        placed_.erase(placed);
        filter->elementReleased();
    }
}

bool MediaGraph::isAttached(GraphFilter* filter) const {
    return std::find(attached_.begin(), attached_.end(), filter) != attached_.end();
}

// The audio path of playbin takes one element, so the attached audio filters
// and scaletempo (speed without a change of pitch) go into one bin. A converter
// stands before every filter so that a filter accepting only some formats
// still gets one it can take.
static GstElement* makeAudioFilterBin(const std::vector<GraphFilter*>& filters, std::vector<GraphFilter*>& placed) {
    ChainBuilder chain("lyrabox-audio-filters");
    for (GraphFilter* filter : filters) {
        if (filter->position() != GraphFilter::Position::AudioFilter) continue;
        GstElement* element = filter->createElement();
        if (!element) continue;
        chain.append(makeElement("audioconvert"));
        if (chain.append(element)) placed.push_back(filter);
        else filter->elementReleased();  // its pads do not fit raw audio: left out
    }
    chain.append(makeElement("audioconvert"));
    if (!chain.append(makeElement("scaletempo")))
        throw MediaGraphError(QStringLiteral("scaletempo does not link."), GraphErrorCode::MissingElement);
    chain.append(makeElement("audioconvert"));
    return chain.finish();
}

void MediaGraph::buildPipeline(bool withAudioFilters) {
    ++generation_;
    raiseDecoderRanks();
    GstElement* playbin = gst_element_factory_make("playbin", "lyrabox-graph");
    if (!playbin) {
        restoreDecoderRanks();
        throw MediaGraphError(QStringLiteral("No element \"playbin\"."), GraphErrorCode::MissingElement);
    }
    gst_object_ref_sink(playbin);
    try {
        g_object_set(playbin, "audio-sink", makeSink("LYRABOX_AUDIO_SINK", "autoaudiosink"), nullptr);
        g_object_set(playbin, "video-sink", makeSink("LYRABOX_VIDEO_SINK", "autovideosink"), nullptr);
        static const std::vector<GraphFilter*> none;
        g_object_set(playbin, "audio-filter", makeAudioFilterBin(withAudioFilters ? attached_ : none, placed_),
                     nullptr);
    } catch (...) {
        gst_object_unref(playbin);
        for (GraphFilter* filter : placed_) filter->elementReleased();
        placed_.clear();
        restoreDecoderRanks();
        throw;
    }
    audioFiltersInGraph_ = !placed_.empty();

    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&MediaGraph::onBusSync), this, nullptr);
    busWatch_ = gst_bus_add_watch_full(
        bus, G_PRIORITY_DEFAULT, reinterpret_cast<GstBusFunc>(&MediaGraph::onBusMessage),
        new WatchContext{this, generation_}, [](gpointer context) { delete static_cast<WatchContext*>(context); });
    gst_object_unref(bus);

    pipeline_ = playbin;
    stopped_ = false;
    appliedRate_ = 1.0;
    applyStreamVolume();
}

void MediaGraph::releasePipeline() {
    if (!pipeline_) return;
    GstElement* pipeline = pipeline_;
    pipeline_ = nullptr;
    if (busWatch_) {
        g_source_remove(busWatch_);
        busWatch_ = 0;
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    for (GraphFilter* filter : placed_) filter->elementReleased();
    placed_.clear();
    audioFiltersInGraph_ = false;
    stopped_ = false;
    restoreDecoderRanks();
}

void MediaGraph::raiseDecoderRanks() {
    for (GraphFilter* filter : attached_) {
        if (filter->position() != GraphFilter::Position::Decoder) continue;
        const QByteArray name = filter->preferredFactory().toUtf8();
        if (name.isEmpty()) continue;
        GstElementFactory* factory = gst_element_factory_find(name.constData());
        if (!factory) continue;
        RaisedRank& raised = raisedRanks()[name.toStdString()];
        if (raised.holders++ == 0) {
            raised.original = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory));
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), kPreferredRank);
        }
        raisedFactories_.push_back(QString::fromUtf8(name));
        gst_object_unref(factory);
    }
}

void MediaGraph::restoreDecoderRanks() {
    for (const QString& name : raisedFactories_) {
        const std::string key = name.toStdString();
        auto it = raisedRanks().find(key);
        if (it == raisedRanks().end() || --it->second.holders > 0) continue;
        if (GstElementFactory* factory = gst_element_factory_find(key.c_str())) {
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), it->second.original);
            gst_object_unref(factory);
        }
        raisedRanks().erase(it);
    }
    raisedFactories_.clear();
}

bool MediaGraph::hasAudioFilterElements() const { return audioFiltersInGraph_; }

void MediaGraph::renderFile(const QString& path) {
    karaokeScreen_.reset();
    QString audio = path;
    if (const KaraokeKind kind = KaraokeKindOf(path); kind != KaraokeKind::None) {
        std::optional<KaraokeRendering> item = PrepareKaraokeItem(path, kind, KaraokeLyricFont());
        if (!item) {
            throw MediaGraphError(QStringLiteral("The karaoke item or its audio file could not be found."),
                                  GraphErrorCode::make(GraphErrorCode::Resource, GST_RESOURCE_ERROR_NOT_FOUND));
        }
        audio = item->audioPath;
        karaokeScreen_ = std::move(item->screen);
    }
    // The URI carries the name's real bytes, so names that are not UTF-8 play too.
    renderPrepared(audio.isEmpty() ? audio : QString::fromLatin1(FileNames::toUri(audio)));
}

void MediaGraph::renderUri(const QString& uri) {
    karaokeScreen_.reset();
    renderPrepared(uri);
}

void MediaGraph::renderPrepared(const QString& uri) {
    if (!pipeline_) throw MediaGraphError(QStringLiteral("The graph is not active."), GraphErrorCode::NotActive);
    try {
        preroll(uri);
    } catch (const MediaGraphError&) {
        // An audio filter that refuses every format the item offers must not
        // keep the item from playing: build the graph again without it.
        if (!hasAudioFilterElements()) throw;
        releasePipeline();
        buildPipeline(false);
        preroll(uri);
    }
    stopped_ = true;  // rendered and ready: stopped until run
    applyRate();
    applyStreamVolume();
}

// A karaoke picture goes in as playbin's visualisation, which playbin shows
// for a stream without video of its own.
void MediaGraph::applyKaraokeScreen() {
    constexpr guint PlayFlagVis = 1u << 3;  // GST_PLAY_FLAG_VIS
    guint flags = 0;
    g_object_get(pipeline_, "flags", &flags, nullptr);
    if (karaokeScreen_) {
        g_object_set(pipeline_, "vis-plugin", MakeKaraokeVisualizer(karaokeScreen_), "flags", flags | PlayFlagVis,
                     nullptr);
    } else {
        g_object_set(pipeline_, "vis-plugin", nullptr, "flags", flags & ~PlayFlagVis, nullptr);
    }
}

void MediaGraph::preroll(const QString& uri) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);  // a second render starts afresh
    flushBus(pipeline_);
    appliedRate_ = 1.0;
    applyKaraokeScreen();
    g_object_set(pipeline_, "uri", uri.toUtf8().constData(), nullptr);

    const GstStateChangeReturn result = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_FAILURE) {
        GError* error = pendingError(pipeline_);
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        raiseError(error, "The graph refused to start.");
    }
    if (result != GST_STATE_CHANGE_ASYNC) return;

    // Wait for the preroll or its error, handling nothing else meanwhile.
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* message = nullptr;
    for (;;) {
        message = gst_bus_timed_pop_filtered(bus, GstClockTime(prerollTimeoutMs_) * GST_MSECOND,
                                             GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
        if (!message || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR ||
            GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_))
            break;
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
        gst_message_unref(message);
        return;
    }
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    if (!message)
        throw MediaGraphError(QStringLiteral("The media did not become ready in time."),
                              GraphErrorCode::PrerollTimeout);
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    gst_message_unref(message);
    raiseError(error, "The media can not be played.");
}

void MediaGraph::run() {
    if (!pipeline_) return;
    stopped_ = false;
    changeState(GST_STATE_PLAYING, "The graph refused to run.");
}

void MediaGraph::pause() {
    if (!pipeline_) return;
    stopped_ = false;
    changeState(GST_STATE_PAUSED, "The graph refused to pause.");
}

void MediaGraph::changeState(int target, const char* refusal) {
    if (gst_element_set_state(pipeline_, GstState(target)) != GST_STATE_CHANGE_FAILURE) return;
    GError* error = pendingError(pipeline_);
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    raiseError(error, refusal);
}

// Stopping keeps the item and its position: the pipeline pauses underneath and
// the graph reports Stopped; run continues from there.
void MediaGraph::stop() {
    if (!pipeline_) return;
    GstState current = GST_STATE_NULL;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline_, &current, &pending, 0);
    const GstState target = pending != GST_STATE_VOID_PENDING ? pending : current;
    if (target >= GST_STATE_PAUSED) gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    stopped_ = true;
}

MediaGraph::State MediaGraph::state() const {
    if (!pipeline_) return State::None;
    if (stopped_) return State::Stopped;
    // The state last asked for: a flushing seek (a rate change, say) makes the
    // pipeline lose its current state for a moment while it still plays.
    GST_OBJECT_LOCK(pipeline_);
    const GstState target = GST_STATE_TARGET(pipeline_);
    GST_OBJECT_UNLOCK(pipeline_);
    switch (target) {
    case GST_STATE_PLAYING: return State::Running;
    case GST_STATE_PAUSED: return State::Paused;
    default: return State::Stopped;
    }
}

void MediaGraph::setRate(double rate) {
    if (!(rate > 0.0)) return;  // reverse and zero rates are not offered
    rate_ = rate;
    applyRate();
}

// A rate change is a flushing seek to the current position with the new rate;
// it needs a prerolled pipeline, so before that the stored rate waits for the
// next render.
void MediaGraph::applyRate() {
    if (!pipeline_ || rate_ == appliedRate_) return;
    GstState current = GST_STATE_NULL;
    gst_element_get_state(pipeline_, &current, nullptr, 0);
    if (current < GST_STATE_PAUSED) return;
    gint64 position = 0;
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) || position < 0) position = 0;
    if (gst_element_seek(pipeline_, rate_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        appliedRate_ = rate_;
}

int64_t MediaGraph::positionNs() const {
    gint64 position = -1;
    if (!pipeline_ || !gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position)) return -1;
    return position;
}

int64_t MediaGraph::durationNs() const {
    gint64 duration = -1;
    if (!pipeline_ || !gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration)) return -1;
    return duration;
}

bool MediaGraph::seekNs(int64_t position) {
    if (!pipeline_ || position < 0) return false;
    return gst_element_seek(pipeline_, appliedRate_, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, position,
                            GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void MediaGraph::setVideoWindow(WId window) {
    videoWindow_ = quintptr(window);
    applyVideoWindowNow();
}

void MediaGraph::applyVideoWindowNow() {
    if (!pipeline_ || videoWindow_ == 0) return;
    GstElement* overlay = gst_bin_get_by_interface(GST_BIN(pipeline_), GST_TYPE_VIDEO_OVERLAY);
    if (!overlay) return;
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(overlay), guintptr(videoWindow_.load()));
    gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay));
    gst_object_unref(overlay);
}

void MediaGraph::setStreamVolume(double volume) {
    streamVolume_ = std::clamp(volume, 0.0, 1.0);
    applyStreamVolume();
}

void MediaGraph::applyStreamVolume() {
    if (!pipeline_) return;
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(pipeline_), GST_STREAM_VOLUME_FORMAT_CUBIC, streamVolume_);
}

// Streaming thread: only the video sink's request for a window is answered here.
int MediaGraph::onBusSync(GstBus*, GstMessage* message, void* self) {
    if (!gst_is_video_overlay_prepare_window_handle_message(message)) return GST_BUS_PASS;
    const quintptr window = static_cast<MediaGraph*>(self)->videoWindow_.load();
    if (window == 0) return GST_BUS_PASS;
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(message)), guintptr(window));
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// User-interface thread (the default GLib main context, run by Qt's loop).
int MediaGraph::onBusMessage(GstBus*, GstMessage* message, void* context) {
    auto* watch = static_cast<WatchContext*>(context);
    MediaGraph* graph = watch->graph;
    if (!graph->pipeline_ || graph->generation_ != watch->generation) return G_SOURCE_REMOVE;
    graph->handleBusMessage(message);
    return G_SOURCE_CONTINUE;
}

void MediaGraph::handleBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        emit graphComplete();
        break;
    case GST_MESSAGE_ERROR:
        // A stream error stops playback; the item stays rendered. What the
        // broken stream posted after the error (its end, say) is dropped.
        gst_element_set_state(pipeline_, GST_STATE_READY);
        flushBus(pipeline_);
        stopped_ = true;
        emit streamErrorStopped();
        break;
    default:
        emit busMessage(message);
        break;
    }
}
