/*
 * Drives the position display from a one-second QTimer started at construction. Each tick reads
 * the graph's position and duration while it runs, converts them to milliseconds and whole
 * seconds, and updates the time panel and position bar through the view. For CDG and LRC items it
 * also ends the item through the sequencer near its end. Releasing the bar seeks the graph for
 * files or jumps to a title time for DVDs, while PlayerState's SeekDragging keeps ticks and DVD
 * time reports off the bar as long as the user holds it.
 */
#include "PositionControl.h"

#include "MediaGraph.h"
#include "PlayerState.h"
#include "Sequencer.h"
#include "SequencerView.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr int TimePanel = 3;
constexpr int64_t NsPerMs = 1000000;
// Karaoke items without a reliable end of their own end this close to it.
constexpr double KaraokeEndMarginSeconds = 2.5;
}  // namespace

PositionControl::PositionControl(PlayerState& state, MediaGraph& graph, SequencerView& view, Sequencer& sequencer,
                                 QObject* parent)
    : QObject(parent), state_(state), graph_(graph), view_(view), sequencer_(sequencer) {
    timer_.setInterval(TickIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &PositionControl::tick);
    timer_.start();
}

void PositionControl::tick() {
    if (graph_.state() != MediaGraph::State::Running) return;
    const int64_t position = graph_.positionNs();
    const int64_t duration = graph_.durationNs();
    // Zero or negative nanoseconds become 0, which the rest treats as unknown; larger values are
    // capped at UINT32_MAX milliseconds.
    const auto toMs = [](int64_t ns) { return ns > 0 ? uint32_t(std::min<int64_t>(ns / NsPerMs, UINT32_MAX)) : 0u; };
    track(toMs(position), toMs(duration));
}

void PositionControl::track(uint32_t currentMs, uint32_t durationMs) {
    // With the one-second interval these are whole seconds; for example, 183500 ms gives 183.
    trackMax_ = int(durationMs / TickIntervalMs);
    trackPosition_ = int(currentMs / TickIntervalMs);
    DTrack1Timer(currentMs, durationMs);
}

void PositionControl::DTrack1Timer(uint32_t CurrentPos, uint32_t StopPos) {
    QString text = TimeTextOfMs(CurrentPos);
    if (StopPos > 0) text += QStringLiteral(" / ") + TimeTextOfMs(StopPos);
    view_.setStatusText(TimePanel, text);
    if (!state_.SeekDragging && StopPos > 0) view_.setPositionBar(BarPositionOf(CurrentPos, StopPos, BarMax));
    // Both values are whole seconds, so the item ends once 2 or fewer remain: Max 180 and Position
    // 178 give 2, which is below 2.5, so Playend runs.
    if ((state_.CdgMode || state_.LrcMode) && trackMax_ - trackPosition_ < KaraokeEndMarginSeconds)
        sequencer_.Playend();
}

void PositionControl::TrackBar_MainMouseDown() { state_.SeekDragging = true; }

void PositionControl::TrackBar_MainMouseUp(int barPosition) {
    if (state_.DvdMode) {
        // A title shorter than one second has nothing to seek into.
        if (state_.DvdTitleSeconds >= 1 && graph_.active()) {
            const DvdSeek seek = DvdSeekOf(state_.DvdTitleSeconds, barPosition, BarMax);
            // Moves the bar to where the seek actually goes when DvdSeekOf held it off the end.
            if (seek.barPosition != barPosition) view_.setPositionBar(seek.barPosition);
            view_.dvdPlayAtTime(seek.time);
        }
        state_.SeekDragging = false;
        return;
    }
    // Karaoke items are not sought: the next tick puts the bar back.
    if (!state_.CdgMode && !state_.LrcMode && !state_.KarMode && graph_.active()) {
        const int64_t stop = graph_.durationNs();
        if (stop > 0) graph_.seekNs(SeekTargetOf(barPosition, BarMax, stop));
    }
    // Events are processed while SeekDragging is still set, so any tick handled here leaves the
    // bar alone.
    QCoreApplication::processEvents();
    state_.SeekDragging = false;
}

void PositionControl::MsPlayer1DVDCurrentHMSFTime(const DvdTimeCode& time) {
    if (state_.SeekDragging || state_.DvdTitleSeconds == 0) return;
    // Frames are ignored. For example, 0:30:00 on a 3600-second title gives 1800 / 3600 * 10000 =
    // 5000.
    const uint32_t seconds = time.hours * 3600u + time.minutes * 60u + time.seconds;
    view_.setPositionBar(int(std::lround(double(seconds) / state_.DvdTitleSeconds * BarMax)));
    view_.setStatusText(TimePanel,
                        TimeText(time.hours, time.minutes, time.seconds) + QStringLiteral(" / ") + state_.DvdTotalTime);
}
