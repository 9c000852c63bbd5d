#pragma once

#include <QString>

#include <cstdint>

// One DVD time code: hours, minutes, seconds and frames, a byte each.
struct DvdTimeCode {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t frames = 0;
};

// "%d:%2.2d:%2.2d": hours without limit, minutes and seconds two digits.
QString TimeText(int64_t hours, int minutes, int seconds);
// The time text of a millisecond count (whole seconds, truncated).
QString TimeTextOfMs(uint32_t milliseconds);

// The position bar for `current` of `stop` milliseconds on a bar of `barMax`.
int BarPositionOf(uint32_t current, uint32_t stop, int barMax);
// Where a file seek goes when the bar is released at `barPosition`.
int64_t SeekTargetOf(int barPosition, int barMax, int64_t stop);

// A release of the bar on a DVD title of `titleSeconds`: the bar is held off
// its very end (at most barMax - 10), and the title time at that position.
struct DvdSeek {
    int barPosition = 0;
    DvdTimeCode time;
};
DvdSeek DvdSeekOf(uint32_t titleSeconds, int barPosition, int barMax);
