#pragma once

#include <cstdint>

// Which channel the karaoke balancer puts on both speakers.
enum TAudioChannel : uint8_t {
    acStereo = 0,  // the sound passes unchanged
    acLeft = 1,    // left sample := right sample (both speakers play the right channel)
    acRight = 2,   // right sample := left sample (both speakers play the left channel)
};
