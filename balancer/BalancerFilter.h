#pragma once

#include "AudioChannel.h"

typedef struct _GstElement GstElement;

// The channel balancer as a GStreamer element: an in-place audio filter that
// passes interleaved PCM or float audio unchanged (acStereo) or copies one
// sample of each pair over the other. Its only property, "channel-mode"
// (0..255, a TAudioChannel value), may change while buffers flow; each buffer
// is processed with the mode read once at its start.

// The factory name under which the program registers the element.
inline constexpr const char* kBalancerFactoryName = "lyrabalancer";
// The name the element carries in the playback graph.
inline constexpr const char* kBalancerElementName = "Audio Balancer by Tovarin";

// Registers the element with this process only (it is not installed as a
// plugin). Call after gst_init; further calls do nothing. false when
// GStreamer refused the registration.
bool RegisterBalancerElement();

// A new balancer element in acStereo, named kBalancerElementName, as a
// floating reference; registers the element first when needed.
GstElement* CreateBalancerElement();

// The mode of a balancer element; the setter is safe while it streams.
TAudioChannel BalancerChannelMode(GstElement* balancer);
void SetBalancerChannelMode(GstElement* balancer, TAudioChannel mode);
