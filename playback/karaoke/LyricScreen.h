#pragma once

#include "KaraokeScreen.h"
#include "LyricLines.h"

#include <QFont>
#include <QImage>

#include <vector>

// Timed lyrics over a black background: the line being sung highlighted, the
// next line below it.
//
// Every line's text is drawn once, on the thread that makes the screen (the
// user-interface thread), into a coverage mask; the streaming thread only
// colours and copies those masks, so no font work happens off that thread.
class LyricScreen : public KaraokeScreen {
public:
    static constexpr int Width = 640;
    static constexpr int Height = 360;
    static constexpr uint32_t SungColour = 0xFFD200;  // gold
    static constexpr uint32_t NextColour = 0xB4B4B4;  // light grey

    LyricScreen(LyricLines lines, const QFont& font);
    int width() const override { return Width; }
    int height() const override { return Height; }
    void render(int64_t timeNs, uint32_t* out, size_t strideInPixels) override;

    // The picture while line `current` is sung (-1: before the first line).
    void compose(int current, uint32_t* out, size_t strideInPixels) const;
    const LyricLines& lines() const { return lines_; }

    // Where the two lines are drawn.
    static constexpr int LineHeight = 72;
    static constexpr int SungTop = Height / 2 - LineHeight;
    static constexpr int NextTop = Height / 2 + 8;

private:
    void blend(int line, int top, uint32_t colour, uint32_t* out, size_t stride) const;

    LyricLines lines_;
    std::vector<QImage> masks_;  // one Alpha8 strip of Width x LineHeight a line
    int shownLine_ = -2;         // line of the picture in shown_
    std::vector<uint32_t> shown_;
};
