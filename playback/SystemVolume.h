#pragma once

#include <cstdint>

class MediaGraph;

// The wave-output volume word: the level (clamped to 0..65535) in both halves,
// right channel in bits 16..31, left in bits 0..15 (32750 gives 0x7FEE7FEE).
uint32_t VolumeWord(int level);

// Where a volume level went.
enum class VolumeTarget {
    Mixer,        // the ALSA mixer's master playback control
    GraphStream,  // no mixer: the graph's own output stream volume
    Nowhere,      // no mixer and no graph
};

// Sets the system's playback volume from a level 0..65535 (clamped): the
// default ALSA mixer's "Master" playback control (else its first element with
// a playback volume), both channels equal, the level scaled to the control's
// range. Where no mixer can be opened (no sound card), the level goes to the
// graph's stream volume instead, as level / 65535 on the cubic scale. Never
// fails; the result says where the level went.
VolumeTarget ApplySystemVolume(int level, MediaGraph* graph);

// As above with an explicit ALSA control device ("default", "hw:0", ...).
VolumeTarget ApplySystemVolume(int level, MediaGraph* graph, const char* mixerDevice);
