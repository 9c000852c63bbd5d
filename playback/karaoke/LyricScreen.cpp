/*
 * Draws timed lyrics as two coloured lines on black. The constructor renders each line's text into
 * an alpha mask with Qt; render finds the current line and, only when it changes, has compose
 * clear a cached picture and blend the current and next masks into it in their colours, then
 * copies the cache into the frame row by row.
 */
#include "LyricScreen.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int MaxPixelSize = 44;
constexpr int MinPixelSize = 12;
constexpr int SideMargin = 16;

// The line's text centred in a mask; too long a line gets a smaller font.
QImage drawMask(const QString& text, QFont font) {
    QImage mask(LyricScreen::Width, LyricScreen::LineHeight, QImage::Format_Alpha8);
    mask.fill(0);
    if (text.isEmpty()) return mask;
    int size = MaxPixelSize;
    font.setPixelSize(size);
    // Shrinks one pixel at a time from 44 until the text fits 640 - 32 = 608 pixels or the size
    // reaches 12; a line still too wide at 12 is clipped by drawText.
    while (size > MinPixelSize && QFontMetrics(font).horizontalAdvance(text) > LyricScreen::Width - 2 * SideMargin) {
        font.setPixelSize(--size);
    }
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);  // only the coverage counts in an alpha mask
    painter.drawText(QRect(SideMargin, 0, LyricScreen::Width - 2 * SideMargin, LyricScreen::LineHeight),
                     Qt::AlignCenter | Qt::TextSingleLine, text);
    return mask;
}

}  // namespace

LyricScreen::LyricScreen(LyricLines lines, const QFont& font) : lines_(std::move(lines)) {
    masks_.reserve(lines_.size());
    for (const LyricLine& line : lines_) masks_.push_back(drawMask(line.text, font));
}

void LyricScreen::render(int64_t timeNs, uint32_t* out, size_t strideInPixels) {
    // Nanoseconds to milliseconds before the lookup.
    const int line = LyricLineAt(lines_, timeNs / 1000000);
    // shownLine_ starts at -2, which no lookup returns, so the first frame is always composed,
    // even before the first line.
    if (line != shownLine_) {
        shown_.assign(size_t(Width) * Height, 0);
        compose(line, shown_.data(), Width);
        shownLine_ = line;
    }
    for (int y = 0; y < Height; ++y)
        std::copy_n(&shown_[size_t(y) * Width], Width, out + size_t(y) * strideInPixels);
}

void LyricScreen::compose(int current, uint32_t* out, size_t strideInPixels) const {
    for (int y = 0; y < Height; ++y) std::fill_n(out + size_t(y) * strideInPixels, Width, 0u);
    // The sung line starts at 180 - 72 = 108 and the next at 188, so the two strips never overlap
    // within the 360 rows.
    blend(current, SungTop, SungColour, out, strideInPixels);
    blend(current + 1, NextTop, NextColour, out, strideInPixels);
}

void LyricScreen::blend(int line, int top, uint32_t colour, uint32_t* out, size_t stride) const {
    // Line -1 and the line after the last have no mask and draw nothing.
    if (line < 0 || size_t(line) >= masks_.size()) return;
    const QImage& mask = masks_[size_t(line)];
    for (int y = 0; y < LineHeight; ++y) {
        const uchar* coverage = mask.constScanLine(y);
        uint32_t* row = out + size_t(top + y) * stride;
        for (int x = 0; x < Width; ++x) {
            const uint32_t a = coverage[x];
            if (a == 0) continue;
            // Over black: each channel is the colour's channel times the coverage.
            const uint32_t r = ((colour >> 16) & 0xFF) * a / 255;
            const uint32_t g = ((colour >> 8) & 0xFF) * a / 255;
            const uint32_t b = (colour & 0xFF) * a / 255;
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
}
