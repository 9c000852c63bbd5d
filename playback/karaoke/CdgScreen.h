#pragma once

#include "CdgDecoder.h"
#include "KaraokeScreen.h"

// The CD+G graphics of a song, decoded up to each frame's time.
class CdgScreen : public KaraokeScreen {
public:
    explicit CdgScreen(std::vector<uint8_t> file) : track_(std::move(file)) {}
    int width() const override { return CdgDecoder::Width; }
    int height() const override { return CdgDecoder::Height; }
    void render(int64_t timeNs, uint32_t* out, size_t strideInPixels) override {
        track_.advanceTo(timeNs);
        track_.decoder().render(out, strideInPixels);
    }

private:
    CdgTrack track_;
};
