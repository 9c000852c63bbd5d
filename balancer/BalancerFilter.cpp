#include "BalancerFilter.h"

#include "FrameBalance.h"

#include <gst/audio/gstaudiofilter.h>
#include <gst/gst.h>

#include <mutex>

// Only what a wave file can carry: interleaved little-endian integer PCM of
// 8 to 32 bits (signed or unsigned) and IEEE float. Anything else (compressed
// audio, big-endian, planar) does not link, so the graph plays without us.
// 64-bit float is accepted but, like every width other than 8/16/24/32 bits,
// passes unchanged.
#define BALANCER_CAPS                                                              \
    "audio/x-raw, "                                                                \
    "format = (string) { U8, S8, S16LE, U16LE, S24LE, U24LE, S32LE, U32LE, F32LE, F64LE }, " \
    "rate = (int) [ 1, MAX ], channels = (int) [ 1, MAX ], layout = (string) interleaved"

struct TBalancerFilter {
    GstAudioFilter parent;
    gint channelMode;      // a TAudioChannel byte; atomic, written by the application
    guint bitsPerSample;   // from the negotiated caps; streaming thread only
};

struct TBalancerFilterClass {
    GstAudioFilterClass parent_class;
};

G_DEFINE_TYPE(TBalancerFilter, t_balancer_filter, GST_TYPE_AUDIO_FILTER)

namespace {

enum { PROP_0, PROP_CHANNEL_MODE };

TBalancerFilter* asBalancer(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, t_balancer_filter_get_type(), TBalancerFilter);
}

bool changesSamples(guint mode) { return mode == acLeft || mode == acRight; }

void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
    TBalancerFilter* self = asBalancer(object);
    if (id != PROP_CHANNEL_MODE) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    const guint mode = g_value_get_uint(value);
    g_atomic_int_set(&self->channelMode, gint(mode));
    // acStereo touches nothing: no mapping, and no writable copy forced upstream.
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), !changesSamples(mode));
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
    TBalancerFilter* self = asBalancer(object);
    if (id != PROP_CHANNEL_MODE) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    g_value_set_uint(value, guint(g_atomic_int_get(&self->channelMode)));
}

gboolean setup(GstAudioFilter* filter, const GstAudioInfo* info) {
    asBalancer(filter)->bitsPerSample = guint(GST_AUDIO_INFO_WIDTH(info));
    return TRUE;
}

GstFlowReturn transformInPlace(GstBaseTransform* trans, GstBuffer* buffer) {
    TBalancerFilter* self = asBalancer(trans);
    // Read once, so a change made meanwhile applies from the next buffer.
    const guint mode = guint(g_atomic_int_get(&self->channelMode));
    if (!changesSamples(mode) || GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_GAP))
        return GST_FLOW_OK;
    GstMapInfo map;
    // A buffer that cannot be mapped still goes downstream as it is.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE))
        return GST_FLOW_OK;
    BalanceFrames(map.data, map.size, self->bitsPerSample, uint8_t(mode));
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

}  // namespace

static void t_balancer_filter_class_init(TBalancerFilterClass* klass) {
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = setProperty;
    objectClass->get_property = getProperty;
    g_object_class_install_property(
        objectClass, PROP_CHANNEL_MODE,
        g_param_spec_uint("channel-mode", "Channel mode",
                          "0 stereo, 1 right channel on both speakers, 2 left channel on both "
                          "speakers; other values pass the sound unchanged",
                          0, 255, acStereo,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING)));

    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(elementClass, kBalancerElementName, "Filter/Effect/Audio",
                                          "Puts the left or the right channel on both speakers",
                                          "Lyrabox");

    GstCaps* caps = gst_caps_from_string(BALANCER_CAPS);
    gst_audio_filter_class_add_pad_templates(GST_AUDIO_FILTER_CLASS(klass), caps);
    gst_caps_unref(caps);

    GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
    transformClass->transform_ip = transformInPlace;
    transformClass->transform_ip_on_passthrough = FALSE;
    GST_AUDIO_FILTER_CLASS(klass)->setup = setup;
}

static void t_balancer_filter_init(TBalancerFilter* self) {
    self->channelMode = acStereo;
    self->bitsPerSample = 0;
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
    // The MPEG dual-channel step is not needed: GStreamer's MPEG audio decoders
    // already put the two channels of a dual-channel stream on left and right.
}

// The private control interface is not offered: "channel-mode" sets the mode,
// and the run state and the upstream pin are plain GStreamer queries; a forced
// media type would be a capsfilter, which the program never uses.

bool RegisterBalancerElement() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        registered = gst_element_register(nullptr, kBalancerFactoryName, GST_RANK_NONE,
                                          t_balancer_filter_get_type());
    });
    return registered;
}

GstElement* CreateBalancerElement() {
    if (!RegisterBalancerElement())
        return nullptr;
    return gst_element_factory_make(kBalancerFactoryName, kBalancerElementName);
}

TAudioChannel BalancerChannelMode(GstElement* balancer) {
    guint mode = acStereo;
    g_object_get(balancer, "channel-mode", &mode, nullptr);
    return TAudioChannel(mode);
}

void SetBalancerChannelMode(GstElement* balancer, TAudioChannel mode) {
    g_object_set(balancer, "channel-mode", guint(mode), nullptr);
}
