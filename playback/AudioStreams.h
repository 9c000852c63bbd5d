#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class MediaGraph;
struct PlayerState;

// The six "Stream 01".."Stream 06" items, present in the menu bar and in the
// video window's pop-up menu with the same handlers. On a DVD the first three
// choose the disc's audio stream; in stream-select mode each item chooses the
// file's audio stream of that number; otherwise the first three set the
// karaoke channel of the balancer.
class AudioStreams : public QObject {
    Q_OBJECT
public:
    using Items = std::array<QAction*, 6>;
    // TAudioChannel values: acStereo 0, acLeft 1, acRight 2.
    using ChannelSetter = std::function<void(int channel)>;
    using DvdStreamSetter = std::function<void(uint32_t stream)>;

    AudioStreams(PlayerState& state, MediaGraph& graph, Items popup, Items menuBar, QObject* parent = nullptr);

    void setChannelSetter(ChannelSetter setter) { setChannel_ = std::move(setter); }
    void setDvdStreamSetter(DvdStreamSetter setter) { setDvdStream_ = std::move(setter); }

    void MenuStream1Click(QAction* sender);
    void MenuStream2Click(QAction* sender);
    void MenuStream3Click(QAction* sender);
    void MenuStream4Click(QAction* sender);
    void MenuCheckedGN(QAction* sender);
    void DVDChlSet(uint16_t channel);

    // The stream count as a stream-selecting splitter numbers it: index 0 is
    // not an audio stream, audio stream k is index k. 0 when inactive.
    int splitterStreamCount() const;
    // Enables splitter index `index` (the audio stream of that number).
    void enableSplitterStream(int index);

private:
    void fixedItem(int k, QAction* sender);

    PlayerState& state_;
    MediaGraph& graph_;
    Items popup_;
    Items menuBar_;
    ChannelSetter setChannel_;
    DvdStreamSetter setDvdStream_;
};
