#include "Balancer.h"

#include "BalancerFilter.h"

#include <gst/gst.h>

TBalancer::TBalancer(QObject* owner) : QObject(owner) {}

TBalancer::~TBalancer() {
    SetFilterGraph(nullptr);
    forgetFilter();
}

void TBalancer::SetAudioChannel(TAudioChannel channel) {
    audioChannel_ = channel;
    if (filter_ != nullptr)
        SetBalancerChannelMode(filter_, channel);
}

void TBalancer::SetFilterGraph(MediaGraph* graph) {
    if (graph == graph_)
        return;
    if (graph_ != nullptr)
        graph_->detach(this);
    graph_ = graph;
    if (graph != nullptr)
        graph->attach(this);
}

GstElement* TBalancer::createElement() {
    forgetFilter();
    // A new element starts in acStereo whatever AudioChannel says; the player
    // sets the channel again after each item starts.
    GstElement* element = CreateBalancerElement();
    if (element == nullptr)
        return nullptr;
    // Keep our own reference; the floating one goes to the graph.
    filter_ = GST_ELEMENT(gst_object_ref(element));
    return element;
}

void TBalancer::elementReleased() { forgetFilter(); }

void TBalancer::forgetFilter() {
    if (filter_ != nullptr) {
        gst_object_unref(filter_);
        filter_ = nullptr;
    }
}
