#include "CdgDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t GraphicsCommand = 9;
constexpr uint8_t SixBits = 0x3F;
constexpr int Columns = CdgDecoder::Width / CdgDecoder::TileWidth;    // 50
constexpr int Rows = CdgDecoder::Height / CdgDecoder::TileHeight;     // 18

// A 4-bit channel to 8 bits: 0xF -> 0xFF.
uint32_t expand(uint32_t channel) { return channel * 17u; }

}  // namespace

CdgDecoder::CdgDecoder() : screen_(size_t(Width) * Height, 0) {}

void CdgDecoder::reset() {
    std::fill(screen_.begin(), screen_.end(), uint8_t(0));
    palette_.fill(0);
    transparent_ = -1;
    horizontalOffset_ = verticalOffset_ = 0;
}

void CdgDecoder::apply(const uint8_t* packet) {
    if ((packet[0] & SixBits) != GraphicsCommand) return;
    const uint8_t* data = packet + 4;
    switch (packet[1] & SixBits) {
    case MemoryPreset: memoryPreset(data); break;
    case BorderPreset: borderPreset(data); break;
    case TileBlock: tileBlock(data, false); break;
    case TileBlockXor: tileBlock(data, true); break;
    case ScrollPreset: scroll(data, false); break;
    case ScrollCopy: scroll(data, true); break;
    case TransparentColour: transparent_ = data[0] & 0x0F; break;
    case ColourTableLow: loadColours(data, 0); break;
    case ColourTableHigh: loadColours(data, 8); break;
    default: break;
    }
}

void CdgDecoder::memoryPreset(const uint8_t* data) {
    // Discs repeat the preset up to sixteen times for robustness; every copy
    // clears to the same colour, so repeats change nothing.
    std::fill(screen_.begin(), screen_.end(), uint8_t(data[0] & 0x0F));
}

void CdgDecoder::borderPreset(const uint8_t* data) {
    // The border is the outer tile frame: the top and bottom tile rows whole,
    // the left and right tile columns of the rows between.
    const uint8_t colour = data[0] & 0x0F;
    uint8_t* screen = screen_.data();
    std::fill_n(screen, TileHeight * Width, colour);
    std::fill_n(screen + (Height - TileHeight) * Width, TileHeight * Width, colour);
    for (int y = TileHeight; y < Height - TileHeight; ++y) {
        std::fill_n(screen + y * Width, TileWidth, colour);
        std::fill_n(screen + y * Width + Width - TileWidth, TileWidth, colour);
    }
}

void CdgDecoder::tileBlock(const uint8_t* data, bool exclusiveOr) {
    const uint8_t colours[2] = {uint8_t(data[0] & 0x0F), uint8_t(data[1] & 0x0F)};
    const int row = data[2] & 0x1F;
    const int column = data[3] & SixBits;
    if (row >= Rows || column >= Columns) return;  // outside the screen: ignored
    for (int line = 0; line < TileHeight; ++line) {
        const uint8_t bits = data[4 + line] & SixBits;
        uint8_t* out = &screen_[size_t(row * TileHeight + line) * Width + size_t(column * TileWidth)];
        for (int i = 0; i < TileWidth; ++i) {
            const uint8_t colour = colours[(bits >> (TileWidth - 1 - i)) & 1];
            out[i] = exclusiveOr ? uint8_t((out[i] ^ colour) & 0x0F) : colour;
        }
    }
}

void CdgDecoder::scroll(const uint8_t* data, bool copy) {
    const uint8_t fill = data[0] & 0x0F;
    const int horizontal = (data[1] & 0x30) >> 4;  // 1: six pixels right, 2: six pixels left
    const int vertical = (data[2] & 0x30) >> 4;    // 1: twelve pixels down, 2: twelve pixels up
    horizontalOffset_ = std::min(data[1] & 0x07, TileWidth - 1);
    verticalOffset_ = std::min(data[2] & 0x0F, TileHeight - 1);

    const int dx = horizontal == 1 ? TileWidth : horizontal == 2 ? -TileWidth : 0;
    const int dy = vertical == 1 ? TileHeight : vertical == 2 ? -TileHeight : 0;
    if (dx == 0 && dy == 0) return;
    // Row by row into a second screen: a copy wraps what leaves one side round
    // to the other; a preset leaves the vacated side in the fill colour.
    scratch_.assign(screen_.size(), fill);
    for (int y = 0; y < Height; ++y) {
        int ty = y + dy;
        if (copy) ty = (ty + Height) % Height;
        else if (ty < 0 || ty >= Height) continue;
        const uint8_t* from = &screen_[size_t(y) * Width];
        uint8_t* to = &scratch_[size_t(ty) * Width];
        if (copy) {
            const int split = dx >= 0 ? Width - dx : -dx;  // the source pixel that lands at x = 0
            std::rotate_copy(from, from + split, from + Width, to);
        } else if (dx >= 0) {
            std::copy(from, from + Width - dx, to + dx);
        } else {
            std::copy(from - dx, from + Width, to);
        }
    }
    screen_.swap(scratch_);
}

void CdgDecoder::loadColours(const uint8_t* data, int first) {
    // Each colour takes two bytes of six bits: RRRRGG and GGBBBB.
    for (int i = 0; i < 8; ++i) {
        const uint32_t high = data[2 * i] & SixBits, low = data[2 * i + 1] & SixBits;
        const uint32_t red = high >> 2;
        const uint32_t green = ((high & 0x03) << 2) | (low >> 4);
        const uint32_t blue = low & 0x0F;
        palette_[size_t(first + i)] = (expand(red) << 16) | (expand(green) << 8) | expand(blue);
    }
}

void CdgDecoder::render(uint32_t* out, size_t strideInPixels) const {
    for (int y = 0; y < Height; ++y) {
        const int sy = (y + verticalOffset_) % Height;
        const uint8_t* in = &screen_[size_t(sy) * Width];
        uint32_t* line = out + size_t(y) * strideInPixels;
        for (int x = 0; x < Width; ++x) line[x] = palette_[in[(x + horizontalOffset_) % Width]];
    }
}

CdgTrack::CdgTrack(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

void CdgTrack::advanceTo(int64_t timeNs) {
    const int64_t due = timeNs < 0 ? 0 : timeNs * CdgDecoder::PacketsPerSecond / 1000000000 + 1;
    const size_t target = std::min(packetCount(), size_t(due));
    if (target < applied_) {
        decoder_.reset();
        applied_ = 0;
    }
    for (; applied_ < target; ++applied_) decoder_.apply(&bytes_[applied_ * CdgDecoder::PacketSize]);
}
