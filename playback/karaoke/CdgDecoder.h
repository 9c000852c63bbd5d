#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The graphics of a CD+G song: a stream of 24-byte subcode packets, 300 a
// second, drawing into a 300 x 216 screen of 16 colour indices.
//
// A packet whose command byte (low six bits) is 9 carries a graphics
// instruction in its second byte (low six bits) and sixteen data bytes from
// byte 4 on, of which only the low six bits count. Every other packet is
// ignored, as are instructions this decoder does not know.
class CdgDecoder {
public:
    static constexpr int Width = 300;
    static constexpr int Height = 216;
    static constexpr int PacketSize = 24;
    static constexpr int PacketsPerSecond = 300;
    // Tiles are 6 x 12 pixels; the screen holds 50 x 18 of them.
    static constexpr int TileWidth = 6;
    static constexpr int TileHeight = 12;

    enum Instruction : uint8_t {
        MemoryPreset = 1,
        BorderPreset = 2,
        TileBlock = 6,
        ScrollPreset = 20,
        ScrollCopy = 24,
        TransparentColour = 28,
        ColourTableLow = 30,
        ColourTableHigh = 31,
        TileBlockXor = 38,
    };

    CdgDecoder();

    // Back to the state before the first packet: every pixel colour 0, all
    // colours black.
    void reset();
    // Applies one packet (exactly PacketSize bytes).
    void apply(const uint8_t* packet);

    uint8_t pixel(int x, int y) const { return screen_[size_t(y) * Width + size_t(x)]; }
    // 0xRRGGBB of a colour index.
    uint32_t colour(int index) const { return palette_[size_t(index) & 15u]; }
    int transparentColour() const { return transparent_; }

    // The picture as shown: 32-bit pixels 0x00RRGGBB (BGRx bytes in memory on
    // little-endian machines), the screen moved by the smooth-scroll offsets.
    void render(uint32_t* out, size_t strideInPixels) const;

private:
    void memoryPreset(const uint8_t* data);
    void borderPreset(const uint8_t* data);
    void tileBlock(const uint8_t* data, bool exclusiveOr);
    void scroll(const uint8_t* data, bool copy);
    void loadColours(const uint8_t* data, int first);

    std::vector<uint8_t> screen_;
    std::vector<uint8_t> scratch_;  // the screen being scrolled into
    std::array<uint32_t, 16> palette_{};
    int transparent_ = -1;
    int horizontalOffset_ = 0;  // 0..5 pixels
    int verticalOffset_ = 0;    // 0..11 pixels
};

// A whole CD+G file and a decoder kept at a point in it. Seeking backwards
// replays the file from its start, which costs little: an hour of packets
// decodes in well under a second.
class CdgTrack {
public:
    explicit CdgTrack(std::vector<uint8_t> bytes);

    // Brings the screen to the given time (nanoseconds from the start): every
    // packet due at or before it has been applied. A trailing partial packet
    // is never applied.
    void advanceTo(int64_t timeNs);
    const CdgDecoder& decoder() const { return decoder_; }
    size_t packetCount() const { return bytes_.size() / CdgDecoder::PacketSize; }

private:
    std::vector<uint8_t> bytes_;
    CdgDecoder decoder_;
    size_t applied_ = 0;  // packets applied so far
};
