#pragma once

#include "PositionMath.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

class MediaGraph;
class Sequencer;
class SequencerView;
struct PlayerState;

// Where the playing item stands: the once-a-second position tick (DTrack1)
// that updates the time panel and the position bar, seeking by the bar, and
// the DVD title time.
class PositionControl : public QObject {
    Q_OBJECT
public:
    static constexpr int BarMax = 10000;  // TrackBar_Main's Max
    static constexpr int TickIntervalMs = 1000;

    // Starts the tick; it acts only while the graph runs.
    PositionControl(PlayerState& state, MediaGraph& graph, SequencerView& view, Sequencer& sequencer,
                    QObject* parent = nullptr);

    // One tick with the graph's position and duration in milliseconds (0:
    // unknown): sets DTrack1's Max and Position in whole seconds, then DTrack1Timer.
    void track(uint32_t currentMs, uint32_t durationMs);
    // Time panel, position bar and, for CDG and LRC items, the end check.
    void DTrack1Timer(uint32_t CurrentPos, uint32_t StopPos);
    int trackMax() const { return trackMax_; }
    int trackPosition() const { return trackPosition_; }

    // The user holds the position bar, and lets it go at `barPosition`.
    void TrackBar_MainMouseDown();
    void TrackBar_MainMouseUp(int barPosition);

    // The DVD navigator's title time.
    void MsPlayer1DVDCurrentHMSFTime(const DvdTimeCode& time);

    QTimer& DTrack1() { return timer_; }

private:
    void tick();

    PlayerState& state_;
    MediaGraph& graph_;
    SequencerView& view_;
    Sequencer& sequencer_;
    QTimer timer_;
    int trackMax_ = 0;
    int trackPosition_ = 0;
};
