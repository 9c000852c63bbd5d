#pragma once

#include "MediaGraph.h"

#include <QString>

// A decoder filter slot: names a GStreamer element factory the graph should
// prefer for its media type while the slot is attached. The factory is looked
// up once, when the slot is made: by factory name, else by the factory's long
// name (both without regard to case; the last match wins). When no factory
// matches the slot stays empty and the graph is built without it.
class FilterSlot : public GraphFilter {
public:
    explicit FilterSlot(const QString& name);

    bool isEmpty() const { return factory_.isEmpty(); }
    // The name the slot was filled with, and the factory found for it.
    QString name() const { return name_; }
    QString factoryName() const { return factory_; }

    Position position() const override { return Position::Decoder; }
    GstElement* createElement() override { return nullptr; }
    QString preferredFactory() const override { return factory_; }

private:
    QString name_;
    QString factory_;
};
