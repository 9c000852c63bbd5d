/*
 * Builds a GStreamer audio-visualizer element whose frames are drawn by a KaraokeScreen.
 * visualizerType registers one GObject subclass of GstAudioVisualizer per picture size, and its
 * classInit fixes the pad templates to that size; MakeKaraokeVisualizer creates an instance and
 * stores a heap-held shared_ptr to the screen in it. For every video frame the base class calls
 * renderFrame, which hands the frame's timestamp and pixel memory to the screen; finalize frees
 * the shared_ptr when the element is destroyed.
 */
#include "KaraokeVisualizer.h"

#include <gst/audio/audio.h>
#include <gst/pbutils/gstaudiovisualizer.h>
#include <gst/video/video.h>

#include <QByteArray>

#include <map>
#include <mutex>
#include <utility>

namespace {

// The base class negotiates from the source pad's template alone, so each
// picture size is a type of its own, made the first time it is needed.
struct VisualizerClassData {
    int width;
    int height;
};

struct KaraokeVisualizer {
    GstAudioVisualizer parent;
    // GObject allocates the instance and runs no C++ constructor, so the shared_ptr cannot be a
    // member itself; the field points to one, and stays null until MakeKaraokeVisualizer sets it.
    std::shared_ptr<KaraokeScreen>* screen;  // made and deleted with the element
};

struct KaraokeVisualizerClass {
    GstAudioVisualizerClass parent;
};

// Set by every classInit; each size's type has GstAudioVisualizer as its parent, so all of them
// store the same class.
GstElementClass* parentClass = nullptr;

// 32-bit pixels 0x00RRGGBB as they lie in memory.
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
constexpr const char* PixelFormat = "BGRx";
#else
constexpr const char* PixelFormat = "xRGB";
#endif

gboolean renderFrame(GstAudioVisualizer* scope, GstBuffer*, GstVideoFrame* video) {
    auto* self = reinterpret_cast<KaraokeVisualizer*>(scope);
    // Without a screen the frame is left as the base class gave it.
    if (!self->screen || !*self->screen) return TRUE;
    const GstClockTime pts = GST_BUFFER_PTS(video->buffer);
    // A frame without a timestamp is drawn as the start of the song; the plane stride is in bytes,
    // and dividing by four gives the pixel stride the screen takes.
    const int64_t timeNs = GST_CLOCK_TIME_IS_VALID(pts) ? int64_t(pts) : 0;
    (*self->screen)->render(timeNs, static_cast<uint32_t*>(GST_VIDEO_FRAME_PLANE_DATA(video, 0)),
                         size_t(GST_VIDEO_FRAME_PLANE_STRIDE(video, 0)) / 4);
    return TRUE;
}

void finalize(GObject* object) {
    auto* self = reinterpret_cast<KaraokeVisualizer*>(object);
    // Deleting the heap shared_ptr drops this element's share; the screen lives on while another
    // holder remains.
    delete self->screen;
    self->screen = nullptr;
    G_OBJECT_CLASS(parentClass)->finalize(object);
}

void classInit(gpointer klass, gpointer data) {
    const auto* size = static_cast<const VisualizerClassData*>(data);
    parentClass = GST_ELEMENT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = finalize;
    GST_AUDIO_VISUALIZER_CLASS(klass)->render = renderFrame;

    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Karaoke picture", "Visualization",
                                          "Draws the graphics or lyrics of a karaoke song in time with its audio",
                                          "Lyrabox");
    // renderFrame ignores the audio samples, so these caps only decide which decoded streams the
    // element accepts.
    GstCaps* sink = gst_caps_from_string("audio/x-raw, format=(string)" GST_AUDIO_NE(S16)
                                         ", layout=(string)interleaved, rate=(int)[ 8000, 192000 ], "
                                         "channels=(int)[ 1, 2 ]");
    // A fixed size and rate in the template make the negotiated frames match the screen's size.
    GstCaps* src = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, PixelFormat, "width",
                                       G_TYPE_INT, size->width, "height", G_TYPE_INT, size->height,
                                       "framerate", GST_TYPE_FRACTION, 25, 1, nullptr);
    gst_element_class_add_pad_template(element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, sink));
    gst_element_class_add_pad_template(element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, src));
    // The pad templates hold their own references to the caps, so these are released here.
    gst_caps_unref(sink);
    gst_caps_unref(src);
}

GType visualizerType(int width, int height) {
    static std::mutex lock;
    static std::map<std::pair<int, int>, GType> types;
    const std::lock_guard<std::mutex> guard(lock);
    // operator[] inserts 0 for a new size, and 0 is never a valid GType, so it marks a size not
    // yet registered; the lock keeps two threads from registering one name twice.
    GType& type = types[{width, height}];
    if (type == 0) {
        // Registered classes live as long as the process, and so does their data.
        auto* data = new VisualizerClassData{width, height};
        const GTypeInfo info = {sizeof(KaraokeVisualizerClass),
                                nullptr,
                                nullptr,
                                classInit,
                                nullptr,
                                data,
                                sizeof(KaraokeVisualizer),
                                0,
                                nullptr,
                                nullptr};
        // The name carries the size, so each registered type is unique; 640 by 360 gives a name
        // ending in "640x360".
        const QByteArray name = QByteArray("LyraKaraokeVisualizer") + QByteArray::number(width) + 'x' +
                                QByteArray::number(height);
        type = g_type_register_static(GST_TYPE_AUDIO_VISUALIZER, name.constData(), &info, GTypeFlags(0));
    }
    return type;
}

}  // namespace

GstElement* MakeKaraokeVisualizer(std::shared_ptr<KaraokeScreen> screen) {
    const GType type = visualizerType(screen->width(), screen->height());
    auto* element = GST_ELEMENT(g_object_new(type, nullptr));
    // The screen draws every pixel, so the base class's fading of the last
    // frame into the next would only cost time.
    g_object_set(element, "shader", 0 /* none */, nullptr);
    // The shared_ptr is moved into a heap copy that finalize later deletes.
    reinterpret_cast<KaraokeVisualizer*>(element)->screen = new std::shared_ptr<KaraokeScreen>(std::move(screen));
    return element;
}
