/*
 * Converts between milliseconds, bar positions, DVD title times and time texts for the position
 * bar and the time panel, keeping no state of its own.
 */
#include "PositionMath.h"

#include <cmath>

QString TimeText(int64_t hours, int minutes, int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString TimeTextOfMs(uint32_t milliseconds) {
    // For example, 3723999 ms truncates to 3723 s and shows as "1:02:03".
    const int64_t seconds = int64_t(std::trunc(milliseconds / 1000.0));
    return TimeText(seconds / 3600, int((seconds % 3600) / 60), int((seconds % 3600) % 60));
}

int BarPositionOf(uint32_t current, uint32_t stop, int barMax) {
    return int(std::trunc(double(current) / double(stop) * barMax));
}

int64_t SeekTargetOf(int barPosition, int barMax, int64_t stop) {
    return int64_t(std::trunc(double(barPosition) / double(barMax) * double(stop)));
}

DvdSeek DvdSeekOf(uint32_t titleSeconds, int barPosition, int barMax) {
    DvdSeek seek;
    // For example, with titleSeconds 5400 and bar 9995 of 10000, the bar is held at 9990. Then
    // scaled is 53946000, total is 5394, hours is 1, minutes is 29 and seconds is 54.
    seek.barPosition = barPosition >= barMax - 10 ? barMax - 10 : barPosition;
    const int64_t scaled = int64_t(titleSeconds) * seek.barPosition;  // formed before any division
    const int64_t hours = int64_t(std::trunc(double(scaled) / barMax / 3600.0));
    const int64_t total = int64_t(std::trunc(double(scaled) / barMax));
    const int64_t minutes = int64_t(std::trunc((total - hours * 3600) / 60.0));
    seek.time.hours = uint8_t(hours);
    seek.time.minutes = uint8_t(minutes);
    seek.time.seconds = uint8_t(total - hours * 3600 - minutes * 60);
    return seek;
}
