#include "DvdNavigator.h"

#include "DvdFormats.h"
#include "DvdIfo.h"
#include "GraphErrorCodes.h"
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "PlayerState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <gst/video/navigation.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr int PollIntervalMs = 200;
constexpr int ScanStepMs = 1000;
const char* const ErrorCaption = "Error";

// The message boxes of a disc that could not be rendered.
const char* const VolumeMissingText = "The specified DVD volume to be played does not exist.";
const char* const VolumeUnknownText = "No DVD volume is specified or isn't found.";
const char* const RenderFailText =
    "Some basic error occurred in building the graph.\r"
    "Possibilities include the DVD Navigator filter or the video or audio renderer not instantiating,\r"
    "a trivial connection or pin enumeration failing, or none of the streams rendering.";
const char* const DecodersText = "There isn't enough hardware or software decoders to decode all streams.";

// The disc folder (the one holding VIDEO_TS) for the path of an IFO file, a
// VIDEO_TS folder or a disc folder.
QString discFolderOf(const QString& path) {
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QFileInfo(folder).fileName().compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

// The position of `element` in a registered format; -1 when it does not answer.
gint64 queryPosition(GstElement* element, int format) {
    if (format == int(GST_FORMAT_UNDEFINED)) return -1;
    gint64 value = -1;
    GstQuery* query = gst_query_new_position(static_cast<GstFormat>(format));
    if (gst_element_query(element, query)) gst_query_parse_position(query, nullptr, &value);
    gst_query_unref(query);
    return value;
}

bool folderHoldsDisc(const QString& folder) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// What the streaming threads tell the navigator: the DVD source element and
// the latest stream languages it sent downstream. Shared between the
// navigator and the callbacks of one pipeline.
struct DvdNavigator::Tap {
    QByteArray device;
    std::mutex mutex;
    GstStructure* langCodes = nullptr;  // guarded by mutex
    uint64_t langSerial = 0;            // guarded by mutex
    GWeakRef source;
    std::atomic<int> wantedAudio{-1};  // the audio stream chosen by the user, -1: the disc's own
    // The subpicture stream chosen by the user (-1: the disc's own) and
    // whether only forced pictures show (subtitles off); guarded by mutex.
    int wantedSubpicture = -1;
    bool wantedForcedOnly = true;
    bool subpicturePending = false;  // to be sent before the next buffer

    // Whether the title now playing has audio stream `logical`.
    bool hasAudioStream(int logical) {
        std::lock_guard lock(mutex);
        return langCodes &&
               gst_structure_has_field(langCodes, ("audio-" + QByteArray::number(logical) + "-stream").constData());
    }

    Tap() { g_weak_ref_init(&source, nullptr); }
    ~Tap() {
        g_weak_ref_clear(&source);
        if (langCodes) gst_structure_free(langCodes);
    }
    // The DVD source element (a new reference) or nullptr.
    GstElement* sourceElement() { return static_cast<GstElement*>(g_weak_ref_get(&source)); }

    static void release(gpointer data) { delete static_cast<std::shared_ptr<Tap>*>(data); }
    static void releaseClosure(gpointer data, GClosure*) { release(data); }
    static Tap* of(gpointer data) { return static_cast<std::shared_ptr<Tap>*>(data)->get(); }

    // Streaming thread: the source's downstream events.
    static GstPadProbeReturn onData(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
        Tap* tap = of(data);
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
            tap->sendPendingSubpicture(pad);
            return GST_PAD_PROBE_OK;
        }
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_CUSTOM_DOWNSTREAM &&
            GST_EVENT_TYPE(event) != GST_EVENT_CUSTOM_DOWNSTREAM_STICKY)
            return GST_PAD_PROBE_OK;
        const GstStructure* s = gst_event_get_structure(event);
        if (!s) return GST_PAD_PROBE_OK;
        const char* name = gst_structure_get_string(s, "event");
        if (g_strcmp0(name, "dvd-set-audio-track") == 0) {
            tap->keepChosenAudio(info, s);
            return GST_PAD_PROBE_OK;
        }
        if (g_strcmp0(name, "dvd-set-subpicture-track") == 0) {
            tap->keepChosenSubpicture(info, s);
            return GST_PAD_PROBE_OK;
        }
        if (g_strcmp0(name, "dvd-lang-codes") != 0) return GST_PAD_PROBE_OK;
        std::lock_guard lock(tap->mutex);
        if (tap->langCodes) gst_structure_free(tap->langCodes);
        tap->langCodes = gst_structure_copy(s);
        ++tap->langSerial;
        return GST_PAD_PROBE_OK;
    }

    // The source chooses the disc's own audio stream again at every new cell
    // or seek (its navigator keeps the stream number it started with); the
    // stream the user chose replaces it on its way to the demuxer, which
    // takes the stream's number in the title's list as "physical-id" (as
    // the source's own key selection sends it).
    void keepChosenAudio(GstPadProbeInfo* info, const GstStructure* s) {
        const int wanted = wantedAudio.load();
        if (wanted < 0 || !hasAudioStream(wanted)) return;
        int current = -1;
        gst_structure_get_int(s, "physical-id", &current);
        if (current == wanted) return;
        GstStructure* chosen = gst_structure_copy(s);
        gst_structure_set(chosen, "logical-id", G_TYPE_INT, wanted, "physical-id", G_TYPE_INT, wanted, nullptr);
        gst_event_unref(GST_PAD_PROBE_INFO_EVENT(info));
        GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM, chosen);
    }

    // The DVD source offers no command for the subpicture stream; the event it
    // sends itself to its demuxer and subpicture overlay does the same. It
    // goes out on the streaming thread, before the next buffer.
    static GstEvent* subpictureEvent(int stream, bool forcedOnly) {
        return gst_event_new_custom(
            GST_EVENT_CUSTOM_DOWNSTREAM,
            gst_structure_new("application/x-gst-dvd", "event", G_TYPE_STRING, "dvd-set-subpicture-track",
                              "logical-id", G_TYPE_INT, stream, "physical-id", G_TYPE_INT, stream, "forced-only",
                              G_TYPE_BOOLEAN, gboolean(forcedOnly), nullptr));
    }

    void chooseSubpicture(int stream, bool forcedOnly) {
        std::lock_guard lock(mutex);
        wantedSubpicture = stream;
        wantedForcedOnly = forcedOnly;
        subpicturePending = true;
    }

    void sendPendingSubpicture(GstPad* pad) {
        GstEvent* event = nullptr;
        {
            std::lock_guard lock(mutex);
            if (!subpicturePending) return;
            subpicturePending = false;
            event = subpictureEvent(wantedSubpicture, wantedForcedOnly);
        }
        gst_pad_push_event(pad, event);
    }

    // The source's own subpicture choices (at a new title or cell) give way
    // to the user's.
    void keepChosenSubpicture(GstPadProbeInfo* info, const GstStructure* s) {
        int stream = -1;
        bool forcedOnly = true;
        {
            std::lock_guard lock(mutex);
            if (wantedSubpicture < 0) return;
            stream = wantedSubpicture;
            forcedOnly = wantedForcedOnly;
        }
        int current = -1;
        gboolean currentForced = FALSE;
        gst_structure_get_int(s, "physical-id", &current);
        gst_structure_get_boolean(s, "forced-only", &currentForced);
        if (current == stream && bool(currentForced) == forcedOnly) return;
        gst_event_unref(GST_PAD_PROBE_INFO_EVENT(info));
        GST_PAD_PROBE_INFO_DATA(info) = subpictureEvent(stream, forcedOnly);
    }

    // The DVD source inside the DVD bin (made by the bin, not by a factory).
    static bool isDvdSource(GstElement* element) {
        return g_strcmp0(G_OBJECT_TYPE_NAME(element), "resinDvdSrc") == 0;
    }

    static void tapSource(GstElement* element, gpointer data) {
        if (!isDvdSource(element)) return;
        Tap* tap = of(data);
        if (GstElement* known = tap->sourceElement()) {
            gst_object_unref(known);
            return;
        }
        g_weak_ref_set(&tap->source, element);
        if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
            gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
                              &Tap::onData,
                              new std::shared_ptr<Tap>(*static_cast<std::shared_ptr<Tap>*>(data)), &Tap::release);
            gst_object_unref(pad);
        }
    }

    static void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer data) { tapSource(element, data); }

    // The DVD bin is made from the URI; the disc folder goes in as its device,
    // so that any folder name (commas, non-UTF-8 bytes) reaches libdvdnav as is.
    static void onSourceSetup(GstElement*, GstElement* source, gpointer data) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "device"))
            g_object_set(source, "device", of(data)->device.constData(), nullptr);
        if (!GST_IS_BIN(source)) return;
        GstIterator* it = gst_bin_iterate_recurse(GST_BIN(source));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            tapSource(GST_ELEMENT(g_value_get_object(&item)), data);
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(it);
    }
};

DvdNavigator::DvdNavigator(MediaGraph& graph, PlayerState& state, QObject* parent)
    : QObject(parent), graph_(graph), state_(state) {
    pollTimer_.setInterval(PollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &DvdNavigator::poll);
    scanTimer_.setInterval(ScanStepMs);
    connect(&scanTimer_, &QTimer::timeout, this, &DvdNavigator::scanStep);
    connect(&graph_, &MediaGraph::busMessage, this, &DvdNavigator::onBusMessage);
}

DvdNavigator::~DvdNavigator() = default;

bool DvdNavigator::hasDisc() const {
    if (!tap_ || !graph_.active()) return false;
    GstElement* source = tap_->sourceElement();
    if (!source) return false;
    gst_object_unref(source);
    return true;
}

void DvdNavigator::PlayDVD(const QString& path) {
    if (graph_.active()) {
        // Resume: run again, at normal speed when a scan was going on.
        stopScan();
        graph_.run();
        return;
    }
    stopScan();
    pollTimer_.stop();
    tap_.reset();
    title_ = chapter_ = -1;
    lastSecond_ = -1;
    graph_.setActive(true);
    if (graph_.mode() != MediaGraph::Mode::Dvd) {
        reportRenderFailure(GraphErrorCode::MissingElement, {});
        return;
    }
    const QString folder = path.isEmpty() ? QString() : discFolderOf(path);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !folderHoldsDisc(folder)) {
        reportRenderFailure(GraphErrorCode::make(GraphErrorCode::Resource, GST_RESOURCE_ERROR_NOT_FOUND), folder);
        return;
    }

    auto tap = std::make_shared<Tap>();
    tap->device = QFile::encodeName(folder);
    discFolder_ = folder;
    GstElement* pipeline = graph_.pipeline();
    g_signal_connect_data(pipeline, "source-setup", G_CALLBACK(&Tap::onSourceSetup), new std::shared_ptr<Tap>(tap),
                          &Tap::releaseClosure, GConnectFlags(0));
    g_signal_connect_data(pipeline, "deep-element-added", G_CALLBACK(&Tap::onElementAdded),
                          new std::shared_ptr<Tap>(tap), &Tap::releaseClosure,
                          GConnectFlags(0));
    tap_ = tap;
    try {
        graph_.renderUri(QStringLiteral("dvd://"));
        graph_.run();
    } catch (const MediaGraphError& error) {
        tap_.reset();
        reportRenderFailure(error.code(), folder);
        return;
    }
    pollTimer_.start();
    poll();
}

// GStreamer names the failure by its error domain and code; each is shown as
// the message the player gives for the same condition.
void DvdNavigator::reportRenderFailure(uint32_t code, const QString& folder) {
    using namespace GraphErrorCode;
    QStringList messages;
    if (code == make(Resource, GST_RESOURCE_ERROR_NOT_FOUND)) {
        messages << QString::fromLatin1(VolumeMissingText);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) messages << QString::fromLatin1(VolumeUnknownText);
    } else if (code == make(Resource, GST_RESOURCE_ERROR_OPEN_READ) ||
               code == make(Resource, GST_RESOURCE_ERROR_READ) ||
               code == make(Resource, GST_RESOURCE_ERROR_FAILED)) {
        messages << QString::fromLatin1(VolumeUnknownText);
    } else if (code == MissingElement || code == make(Core, GST_CORE_ERROR_MISSING_PLUGIN)) {
        messages << QString::fromLatin1(RenderFailText);
    } else if (code == make(Stream, GST_STREAM_ERROR_CODEC_NOT_FOUND) ||
               code == make(Stream, GST_STREAM_ERROR_TYPE_NOT_FOUND)) {
        messages << QString::fromLatin1(DecodersText);
    }
    for (const QString& text : messages)
        MessageBoxes::show(messageParent_, text, QString::fromLatin1(ErrorCaption), QMessageBox::Critical);
    clearGraph();
}

// After a failure the graph stays active, with nothing in it.
void DvdNavigator::clearGraph() {
    pollTimer_.stop();
    tap_.reset();
    graph_.setActive(false);
    graph_.setActive(true);
}

void DvdNavigator::onBusMessage(GstMessage* message) {
    if (!tap_) return;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT &&
        gst_navigation_message_get_type(message) == GST_NAVIGATION_MESSAGE_MOUSE_OVER) {
        gboolean active = FALSE;
        if (gst_navigation_message_parse_mouse_over(message, &active)) emit buttonHighlight(active);
        return;
    }
    // Title and chapter changes come with new commands or a new duration.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_DURATION_CHANGED || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT)
        poll();
}

void DvdNavigator::poll() {
    if (!tap_ || !graph_.active()) return;
    GstElement* source = tap_->sourceElement();
    if (!source) return;
    // The DVD source's own formats lie outside the GstFormat enumeration, so
    // they are kept as plain numbers.
    static const int titleFormat = int(gst_format_get_by_nick("title"));
    static const int chapterFormat = int(gst_format_get_by_nick("chapter"));
    const gint64 title = queryPosition(source, titleFormat);
    const gint64 chapter = queryPosition(source, chapterFormat);
    gst_object_unref(source);

    uint64_t serial = 0;
    {
        std::lock_guard lock(tap_->mutex);
        serial = tap_->langSerial;
    }
    const bool moved = title != title_ || chapter != chapter_;
    if (moved || (serial != langSerial_ && title > 0)) {
        title_ = int(title);
        chapter_ = int(chapter);
        langSerial_ = serial;
        if (title_ > 0) {
            rebuildStreams();
            emit chapterStarted(chapter_);
        }
    }
    if (title_ > 0) {
        const int64_t position = graph_.positionNs();
        if (position >= 0) {
            const int64_t second = position / GST_SECOND;
            if (second != lastSecond_) {
                lastSecond_ = second;
                DvdTimeCode time;
                time.hours = uint8_t(std::min<int64_t>(second / 3600, 255));
                time.minutes = uint8_t(second / 60 % 60);
                time.seconds = uint8_t(second % 60);
                emit currentTime(time);
            }
        }
    }
}

void DvdNavigator::rebuildStreams() {
    DvdStreamInfo info;
    info.currentAudio = streams_.currentAudio;
    info.currentSubpicture = streams_.currentSubpicture;
    info.subpicturesOff = streams_.subpicturesOff;
    // Rate and channel count are only in the disc's IFO files.
    const std::vector<DvdAudioAttributes> stored = ReadTitleAudio(discFolder_, title_);
    {
        std::lock_guard lock(tap_->mutex);
        if (const GstStructure* s = tap_->langCodes) {
            for (int i = 0; i < DvdStreamInfo::AudioSlots; ++i) {
                const QByteArray prefix = "audio-" + QByteArray::number(i) + '-';
                DvdAudioAttributes audio = size_t(i) < stored.size() ? stored[size_t(i)] : DvdAudioAttributes{};
                gst_structure_get_int(s, (prefix + "format").constData(), &audio.coding);
                if (const char* language = gst_structure_get_string(s, (prefix + "language").constData()))
                    audio.language = QString::fromUtf8(language);
                if (audio.coding < 0) continue;
                info.audioCaptions[size_t(i)] =
                    DvdFormats::audioCaption(DvdFormats::languageName(audio.language),
                                             DvdFormats::audioFormatOfDiscCoding(audio.coding), audio.rate, audio.channels);
            }
            for (int i = 0; i < DvdStreamInfo::SubtitleSlots; ++i) {
                const QByteArray prefix = "subpicture-" + QByteArray::number(i) + '-';
                const char* language = gst_structure_get_string(s, (prefix + "language").constData());
                int format = 0;
                if (!language && !gst_structure_get_int(s, (prefix + "format").constData(), &format)) continue;
                info.subtitleCaptions[size_t(i)] = DvdFormats::languageName(QString::fromUtf8(language));
            }
        }
    }
    streams_ = info;
    const int64_t duration = graph_.durationNs();
    const uint32_t seconds = duration > 0 ? uint32_t(duration / GST_SECOND) : 0;
    state_.DvdTitleSeconds = seconds;
    state_.DvdTotalTime = TimeText(seconds / 3600, int(seconds / 60 % 60), int(seconds % 60));
}

void DvdNavigator::sendKey(const char* key) {
    if (!hasDisc()) return;
    gst_navigation_send_key_event(GST_NAVIGATION(graph_.pipeline()), "key-press", key);
    gst_navigation_send_key_event(GST_NAVIGATION(graph_.pipeline()), "key-release", key);
}

void DvdNavigator::showRootMenu() {
    if (!hasDisc()) return;
    stopScan();
    gst_navigation_send_command(GST_NAVIGATION(graph_.pipeline()), GST_NAVIGATION_COMMAND_DVD_ROOT_MENU);
}

void DvdNavigator::nextChapter() {
    stopScan();
    sendKey("period");
}

void DvdNavigator::previousChapter() {
    stopScan();
    sendKey("comma");
}

void DvdNavigator::selectAudioStream(int stream) {
    if (stream < 0 || stream >= DvdStreamInfo::AudioSlots || !hasDisc()) return;
    tap_->wantedAudio = stream;
    const QByteArray key = QByteArray::number(stream + 1);
    sendKey(key.constData());
    streams_.currentAudio = stream;
    // The source reads seconds ahead of what is heard; flushing back to the
    // current time makes the new stream heard at once.
    restartAtCurrentTime();
}

void DvdNavigator::selectSubpictureStream(int stream) {
    if (stream < 0 || stream >= DvdStreamInfo::SubtitleSlots || !hasDisc()) return;
    tap_->chooseSubpicture(stream, false);
    streams_.currentSubpicture = stream;
    streams_.subpicturesOff = false;
    restartAtCurrentTime();
}

// Subtitles off: only the pictures the disc forces (menus, forced captions)
// still show. Repeated at every chapter start while off, which needs no jump.
void DvdNavigator::setSubpicturesOff() {
    if (!hasDisc()) return;
    const bool wasOn = !streams_.subpicturesOff;
    tap_->chooseSubpicture(std::max(streams_.currentSubpicture, 0), true);
    streams_.subpicturesOff = true;
    if (wasOn) restartAtCurrentTime();
}

void DvdNavigator::restartAtCurrentTime() {
    if (title_ <= 0) return;
    const int64_t position = graph_.positionNs();
    if (position >= 0) seekInTitle(position);
}

void DvdNavigator::playAtTime(const DvdTimeCode& time) {
    if (!hasDisc()) return;
    stopScan();
    const int64_t seconds = int64_t(time.hours) * 3600 + time.minutes * 60 + time.seconds;
    seekInTitle(seconds * GST_SECOND);
}

// A time seek to the very start of a title leaves the title in the DVD
// source (it lands on the disc's first sector); the title starts again
// through its first chapter instead.
void DvdNavigator::seekInTitle(int64_t positionNs) {
    if (positionNs >= GST_SECOND) {
        graph_.seekNs(positionNs);
        return;
    }
    static const int chapterFormat = int(gst_format_get_by_nick("chapter"));
    GstElement* source = tap_ ? tap_->sourceElement() : nullptr;
    if (!source || chapterFormat == int(GST_FORMAT_UNDEFINED)) {
        if (source) gst_object_unref(source);
        return;
    }
    gst_element_send_event(source, gst_event_new_seek(1.0, static_cast<GstFormat>(chapterFormat), GST_SEEK_FLAG_FLUSH,
                                                      GST_SEEK_TYPE_SET, 1, GST_SEEK_TYPE_NONE, -1));
    gst_object_unref(source);
}

// The DVD source cannot play at another rate. Scanning is done the nearest
// way it can: every second the title jumps ScanSpeed seconds on (or back), so
// the title passes at ScanSpeed times its normal speed.
void DvdNavigator::fastForward() {
    if (!hasDisc()) return;
    scanDirection_ = 1;
    scanTimer_.start();
}

void DvdNavigator::rewind() {
    if (!hasDisc()) return;
    scanDirection_ = -1;
    scanTimer_.start();
}

void DvdNavigator::stopScan() {
    scanDirection_ = 0;
    scanTimer_.stop();
}

void DvdNavigator::scanStep() {
    if (!hasDisc() || title_ <= 0) {
        stopScan();
        return;
    }
    const int64_t position = graph_.positionNs();
    const int64_t duration = graph_.durationNs();
    if (position < 0) return;
    // One second played meanwhile: forwards it counts towards the jump, backwards against it.
    const int64_t step = int64_t(ScanSpeed * GST_SECOND) - (scanDirection_ > 0 ? GST_SECOND : -GST_SECOND);
    int64_t target = position + scanDirection_ * step;
    if (target <= 0) {
        target = 0;
        stopScan();
    } else if (duration > 0 && target >= duration) {
        stopScan();
        return;
    }
    seekInTitle(target);
}

bool DvdNavigator::frameGeometry(QSize& frame, int& parN, int& parD) const {
    GstElement* sink = nullptr;
    g_object_get(graph_.pipeline(), "video-sink", &sink, nullptr);
    if (!sink) return false;
    bool found = false;
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
            const GstStructure* s = gst_caps_get_structure(caps, 0);
            int width = 0;
            int height = 0;
            if (gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height)) {
                frame = QSize(width, height);
                if (!gst_structure_get_fraction(s, "pixel-aspect-ratio", &parN, &parD)) parN = parD = 1;
                found = true;
            }
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    gst_object_unref(sink);
    return found;
}

void DvdNavigator::sendMouse(const char* event, int button, QPointF widgetPoint, QSize widgetSize) {
    if (!hasDisc()) return;
    QSize frame;
    int parN = 1;
    int parD = 1;
    if (!frameGeometry(frame, parN, parD)) return;
    const QPointF point = DvdFormats::widgetToFrame(widgetPoint, widgetSize, frame, parN, parD);
    gst_navigation_send_mouse_event(GST_NAVIGATION(graph_.pipeline()), event, button, point.x(), point.y());
}

void DvdNavigator::mouseMoved(QPointF widgetPoint, QSize widgetSize) {
    sendMouse("mouse-move", 0, widgetPoint, widgetSize);
}

void DvdNavigator::mouseClicked(QPointF widgetPoint, QSize widgetSize) {
    sendMouse("mouse-move", 0, widgetPoint, widgetSize);
    sendMouse("mouse-button-press", 1, widgetPoint, widgetSize);
    sendMouse("mouse-button-release", 1, widgetPoint, widgetSize);
}
