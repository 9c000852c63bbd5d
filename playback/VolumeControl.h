#pragma once

class MediaGraph;

// The volume bar's level 0..65535 applied to the system's playback volume.
class VolumeControl {
public:
    static constexpr int MaxLevel = 65535;     // TrackBar_Volume's Max
    static constexpr int InitialLevel = 32750;  // TrackBar_Volume's start position

    explicit VolumeControl(MediaGraph& graph) : graph_(graph) {}

    // Clamps the level and sets the mixer (or, without one, the graph's stream
    // volume). Nothing applies a level before the first item or the first move
    // of the bar.
    void ApplyVolume(int level);

private:
    MediaGraph& graph_;
};
