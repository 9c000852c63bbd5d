#pragma once

#include <cstddef>
#include <cstdint>

// The picture of a karaoke item at a point of its song. Called on the
// streaming thread, one frame after another; never on two threads at once.
class KaraokeScreen {
public:
    virtual ~KaraokeScreen() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Draws the picture due at timeNs (from the start of the song) into 32-bit
    // pixels 0x00RRGGBB, strideInPixels apart from line to line.
    virtual void render(int64_t timeNs, uint32_t* out, size_t strideInPixels) = 0;
};
