#pragma once

#include "KaraokeScreen.h"

#include <memory>

typedef struct _GstElement GstElement;

// A visualisation element for playbin ("vis-plugin"): it takes the song's
// decoded audio and puts out video frames, each drawn by the screen for the
// time of the audio it stands beside. Being driven by the audio's own
// timestamps, the picture follows seeks, pauses and rate changes of the song
// by itself. Frames are native-endian xRGB of the screen's size, 25 a second.
//
// Returns a floating reference that shares the screen (a graph rebuilt for
// the same item gets a new element drawing on the same screen).
GstElement* MakeKaraokeVisualizer(std::shared_ptr<KaraokeScreen> screen);
