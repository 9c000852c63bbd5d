#include "SpeedControl.h"

#include "MediaGraph.h"
#include "PlayerState.h"
#include "SequencerView.h"

void SpeedControl::playAt(double rate) {
    try {
        graph_.pause();
        graph_.setRate(rate);
        graph_.run();
    } catch (const MediaGraphError&) {
        // Speed commands report nothing; the watchdog deals with a graph that broke.
    }
}

void SpeedControl::Btn_FastplayClick() {
    if (!graph_.active()) return;
    if (state_.DvdMode) view_.Menu_Fast_ForwardClick();
    else playAt(FastRate);
}

void SpeedControl::Btn_LowplayClick() {
    if (!graph_.active()) return;
    if (state_.DvdMode) view_.Menu_RewindClick();
    else playAt(SlowRate);
}
