/*
 * Sets the playback volume through the ALSA mixer API, with the media graph's stream volume as the
 * fallback, and packs a level into a two-channel volume word. setMixerVolume opens a mixer on the
 * given device, loads its simple elements, picks one with masterElement, scales the level to that
 * element's range and closes the mixer again. Error messages from ALSA are silenced for the length
 * of each attempt by a scoped guard.
 */
#include "SystemVolume.h"

#include "MediaGraph.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

namespace {

int clampLevel(int level) { return std::clamp(level, 0, 65535); }

// Returns null when no active element has a playback volume; the caller then reports failure.
snd_mixer_elem_t* masterElement(snd_mixer_t* mixer) {
    snd_mixer_elem_t* first = nullptr;
    for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer); elem; elem = snd_mixer_elem_next(elem)) {
        if (!snd_mixer_selem_is_active(elem) || !snd_mixer_selem_has_playback_volume(elem)) continue;
        if (std::strcmp(snd_mixer_selem_get_name(elem), "Master") == 0) return elem;
        if (!first) first = elem;
    }
    return first;
}

// alsa-lib prints its failures to stderr; a machine without a sound card is
// normal here, so they stay quiet while the mixer is tried.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsaErrors {
public:
    // The handler is installed for the guard's lifetime only; the destructor restores the default
    // even when setMixerVolume returns early.
    QuietAlsaErrors() { snd_lib_error_set_handler(&quietAlsa); }
    ~QuietAlsaErrors() { snd_lib_error_set_handler(nullptr); }  // back to the default handler
};

// True when the level reached a mixer control.
bool setMixerVolume(int level, const char* device) {
    const QuietAlsaErrors quiet;
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) return false;
    bool done = false;
    if (snd_mixer_attach(mixer, device) >= 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 &&
        snd_mixer_load(mixer) >= 0) {
        if (snd_mixer_elem_t* elem = masterElement(mixer)) {
            long low = 0, high = 0;
            if (snd_mixer_selem_get_playback_volume_range(elem, &low, &high) >= 0 && high > low) {
                // Worked example: range 0..87 and level 32750 give 87 * 32750 / 65535 = 43. The
                // long long product avoids overflow where long is 32 bits.
                const long value = low + (long long)(high - low) * level / 65535;
                done = snd_mixer_selem_set_playback_volume_all(elem, value) >= 0;
            }
        }
    }
    // Reached on every path after a successful open, including failed attach, register or load.
    snd_mixer_close(mixer);
    return done;
}

}  // namespace

uint32_t VolumeWord(int level) {
    const uint32_t clamped = uint32_t(clampLevel(level));
    // A level of 70000 clamps to 65535 and gives 0xFFFFFFFF.
    return clamped * 65536u + clamped;
}

VolumeTarget ApplySystemVolume(int level, MediaGraph* graph) { return ApplySystemVolume(level, graph, "default"); }

VolumeTarget ApplySystemVolume(int level, MediaGraph* graph, const char* mixerDevice) {
    level = clampLevel(level);
    if (setMixerVolume(level, mixerDevice)) return VolumeTarget::Mixer;
    if (!graph) return VolumeTarget::Nowhere;
    // The level is already clamped, so the stream volume stays within 0..1.
    graph->setStreamVolume(level / 65535.0);
    return VolumeTarget::GraphStream;
}
