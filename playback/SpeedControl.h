#pragma once

class MediaGraph;
class SequencerView;
struct PlayerState;

// The slow and fast buttons: rate 0.5 or 2.0 (set, not accumulated); on a DVD
// the navigator's scan backwards or forwards instead. The play button returns
// to normal speed.
class SpeedControl {
public:
    static constexpr double FastRate = 2.0;
    static constexpr double SlowRate = 0.5;

    SpeedControl(PlayerState& state, MediaGraph& graph, SequencerView& view)
        : state_(state), graph_(graph), view_(view) {}

    void Btn_FastplayClick();
    void Btn_LowplayClick();

private:
    void playAt(double rate);

    PlayerState& state_;
    MediaGraph& graph_;
    SequencerView& view_;
};
