#include "VolumeControl.h"

#include "SystemVolume.h"

#include <algorithm>

// The returned VolumeTarget is discarded, so a level that went nowhere goes unnoticed.
void VolumeControl::ApplyVolume(int level) { ApplySystemVolume(std::clamp(level, 0, MaxLevel), &graph_); }
