#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
typedef struct _GstBus GstBus;

// Raised by every graph operation that fails. The message is the platform's
// text followed by " ($%x)." with the error code in hexadecimal; the codes are
// listed in GraphErrorCodes.h.
class MediaGraphError : public std::runtime_error {
public:
    MediaGraphError(const QString& platformText, uint32_t code);
    uint32_t code() const { return code_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    uint32_t code_;
};

// A filter component that can be attached to the graph while it is inactive.
// At activation the graph asks each attached component for a fresh element and
// places it in the new pipeline; at release it tells the component the element
// is gone.
class GraphFilter {
public:
    enum class Position {
        AudioFilter,   // in the audio path before the sink (the channel balancer)
        Decoder,       // a decoder or splitter preferred by factory name (the filter slots)
    };
    virtual ~GraphFilter() = default;
    virtual Position position() const = 0;
    // A new element for a new graph (a floating reference the graph sinks), or
    // nullptr to leave this component out of the graph.
    virtual GstElement* createElement() = 0;
    // The graph that held the last element was released.
    virtual void elementReleased() {}
    // Decoder components: the element factory the graph should prefer for its
    // media type while the graph exists (empty: no preference). Decoder
    // components are not placed as elements; createElement() is not called.
    virtual QString preferredFactory() const { return {}; }
};

// The playback graph: one GStreamer playbin and its audio and video sinks.
// The one place where playback touches GStreamer. Everything runs on the
// user-interface thread; bus messages arrive there through the GLib main
// context that Qt runs.
class MediaGraph : public QObject {
    Q_OBJECT
public:
    enum class Mode { Normal, Dvd };
    enum class State { None, Stopped, Paused, Running };

    explicit MediaGraph(QObject* parent = nullptr);
    ~MediaGraph() override;

    // Set while inactive; Dvd makes the next activation build a DVD graph.
    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    // true creates an empty graph holding the attached components; false
    // releases the graph and every element in it (no effect when inactive).
    bool active() const { return pipeline_ != nullptr; }
    void setActive(bool active);

    void attach(GraphFilter* filter);
    void detach(GraphFilter* filter);
    bool isAttached(GraphFilter* filter) const;

    // Builds the chain for a file and waits (at most prerollTimeoutMs) until it
    // is ready to play, handling no other message meanwhile (bus messages of
    // that wait are not delivered); raises MediaGraphError when nothing can play
    // it. An attached audio filter that refuses the item is left out and the
    // item rendered again without it. Afterwards the graph is Stopped and the
    // stored rate and stream volume are applied again.
    //
    // CDG and LRC items play their companion audio file with the graphics or
    // lyrics drawn beside it as video, KAR items their MIDI song with its
    // lyrics; a CDG or LRC item without its audio file raises the error of a
    // missing file.
    void renderFile(const QString& path);
    // Renders a URI (used for DVDs: dvd://<folder>).
    void renderUri(const QString& uri);

    // No effect when inactive. stop() keeps the item and its position (run
    // continues from there); after a stream error the graph is Stopped at the
    // start of the item.
    void run();
    void pause();
    void stop();
    State state() const;

    // The stored rate, applied at once when playing and again after each render.
    double rate() const { return rate_; }
    void setRate(double rate);

    // Position and duration in nanoseconds; -1 when unknown or inactive.
    int64_t positionNs() const;
    int64_t durationNs() const;
    // Absolute seek; returns false when the graph could not seek.
    bool seekNs(int64_t position);

    // The native window that receives the video (0: the sink's own window).
    void setVideoWindow(WId window);

    // The output stream's own volume, 0.0..1.0 on a cubic scale (used when no
    // system mixer can be opened); stored and re-applied after each render.
    double streamVolume() const { return streamVolume_; }
    void setStreamVolume(double volume);

    // The longest a render waits for the graph to be ready (default 15 s).
    int prerollTimeoutMs() const { return prerollTimeoutMs_; }
    void setPrerollTimeoutMs(int ms) { prerollTimeoutMs_ = ms; }

    // Grows by one at every activation; bus messages of older graphs are dropped.
    quint64 generation() const { return generation_; }

    // The pipeline for the subsystems that drive streams and DVD navigation;
    // nullptr when inactive.
    GstElement* pipeline() const { return pipeline_; }

signals:
    // All streams played to their end.
    void graphComplete();
    // A stream error stopped playback.
    void streamErrorStopped();
    // Any other bus message of the current graph (element messages, tags,
    // stream changes), for the DVD and stream subsystems. Valid only during the call.
    void busMessage(GstMessage* message);

private:
    struct WatchContext;
    static int onBusMessage(GstBus* bus, GstMessage* message, void* context);
    static int onBusSync(GstBus* bus, GstMessage* message, void* self);
    void handleBusMessage(GstMessage* message);
    void buildPipeline(bool withAudioFilters);
    void releasePipeline();
    void renderPrepared(const QString& uri);
    void preroll(const QString& uri);
    void applyKaraokeScreen();
    void changeState(int target, const char* refusal);  // target: a GstState
    void applyRate();
    void applyStreamVolume();
    void applyVideoWindowNow();
    void raiseDecoderRanks();
    void restoreDecoderRanks();
    bool hasAudioFilterElements() const;

    Mode mode_ = Mode::Normal;
    double rate_ = 1.0;
    double appliedRate_ = 1.0;  // the rate of the segment now playing
    double streamVolume_ = 1.0;
    int prerollTimeoutMs_ = 15000;
    bool stopped_ = false;  // stop() keeps the position: paused underneath, reported Stopped
    bool audioFiltersInGraph_ = false;
    quint64 generation_ = 0;
    GstElement* pipeline_ = nullptr;
    unsigned busWatch_ = 0;
    std::atomic<quintptr> videoWindow_{0};  // read by the streaming thread's sync handler
    std::vector<GraphFilter*> attached_;
    std::vector<GraphFilter*> placed_;       // components whose elements are in the graph
    std::vector<QString> raisedFactories_;   // decoder ranks raised by this graph
    std::shared_ptr<class KaraokeScreen> karaokeScreen_;  // the picture beside the item's audio, if any
};
