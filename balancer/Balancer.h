#pragma once

#include "AudioChannel.h"
#include "MediaGraph.h"

#include <QObject>
#include <QPointer>

typedef struct _GstElement GstElement;

// The karaoke channel balancer component (the main window's Bal_KTV1). While
// attached to a media graph it hands each new graph a fresh balancer element,
// which starts in acStereo; the channel set here reaches the current element
// at once and is kept by the component across items.
class TBalancer : public QObject, public GraphFilter {
    Q_OBJECT
public:
    explicit TBalancer(QObject* owner = nullptr);
    ~TBalancer() override;  // detaches from the graph

    TAudioChannel AudioChannel() const { return audioChannel_; }
    void SetAudioChannel(TAudioChannel channel);

    // The graph the component is attached to; nullptr when detached or when
    // that graph was destroyed. Setting it detaches from the old graph and
    // attaches to the new one.
    MediaGraph* FilterGraph() const { return graph_; }
    void SetFilterGraph(MediaGraph* graph);

    // The element in the current graph; nullptr when there is none.
    GstElement* filter() const { return filter_; }

    // GraphFilter
    Position position() const override { return Position::AudioFilter; }
    GstElement* createElement() override;
    void elementReleased() override;

private:
    void forgetFilter();

    QPointer<MediaGraph> graph_;
    GstElement* filter_ = nullptr;  // our own reference besides the graph's
    TAudioChannel audioChannel_ = acStereo;
};
