#pragma once

#include "AudioChannel.h"

#include <cstddef>
#include <cstdint>

// Copies one sample of every pair over the other, in place, for interleaved
// audio: each frame is two consecutive samples, the first taken as left.
// bitsPerSample 8, 16, 24 or 32; any other width, acStereo or an unknown mode
// leaves the buffer untouched, as does a trailing part shorter than a frame.
// The copy is by bytes, so signed, unsigned and float samples are all alike.
void BalanceFrames(uint8_t* data, size_t size, unsigned bitsPerSample, uint8_t mode);
