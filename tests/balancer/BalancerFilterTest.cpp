// The balancer element on its own: exact bytes out for every sample width and
// mode, buffers changed in place, and the caps it accepts and refuses.
#include "BalancerFilter.h"
#include "FrameBalance.h"
#include "MediaFixtures.h"

#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Caps text for interleaved raw audio at 44100 Hz in the given format, shared by the harness and
// the accept-caps test. For three channels the mask is (1u << 3) - 1 = 7, the lowest three
// position bits; one or two channels get no mask.
std::string capsFor(const char* format, int channels) {
    std::string caps = std::string("audio/x-raw, format=") + format + ", rate=44100, channels=" +
                       std::to_string(channels) + ", layout=interleaved";
    if (channels > 2)  // more than two channels need their positions
        caps += ", channel-mask=(bitmask)" + std::to_string((1u << channels) - 1);
    return caps;
}

// A harness around a fresh balancer element with the given input caps.
class Harness {
public:
    // Each harness makes a new element from the registered factory, so no mode or caps carry over
    // between cases. Registration is repeated for every harness; a later test shows a second
    // registration also returns true.
    Harness(const char* format, int channels, guint mode) {
        EXPECT_TRUE(RegisterBalancerElement());
        h_ = gst_harness_new(kBalancerFactoryName);
        // The value goes through varargs as a guint, which is why ByteCase::mode is a guint rather
        // than the channel enum.
        g_object_set(h_->element, "channel-mode", mode, nullptr);
        const std::string caps = capsFor(format, channels);
        // Input and output caps are the same string: the element keeps the format and only moves
        // bytes within frames.
        gst_harness_set_caps_str(h_, caps.c_str(), caps.c_str());
    }
    ~Harness() { gst_harness_teardown(h_); }

    GstHarness* get() const { return h_; }

    // Pushes one buffer and pulls the one that comes out, copying its bytes into a vector before
    // dropping the output reference. The harness takes the pushed buffer, so the caller keeps no
    // reference to it.
    Bytes process(const Bytes& in) {
        GstBuffer* out = gst_harness_push_and_pull(h_, wrap(in));
        Bytes result = contents(out);
        gst_buffer_unref(out);
        return result;
    }

    // A newly allocated buffer holds a single reference, so the element may change it in place;
    // the in-place test relies on that.
    static GstBuffer* wrap(const Bytes& bytes) {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
        gst_buffer_fill(buffer, 0, bytes.data(), bytes.size());
        return buffer;
    }
    static Bytes contents(GstBuffer* buffer) {
        Bytes bytes(gst_buffer_get_size(buffer));
        gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
        return bytes;
    }

private:
    GstHarness* h_ = nullptr;
};

// One byte-exact case: caps format and channel count, the channel mode, the bytes pushed and the
// bytes expected back. name becomes the test's suffix, so each must be unique and made only of
// letters, digits and underscores.
struct ByteCase {
    const char* name;
    const char* format;
    int channels;
    guint mode;
    Bytes in;
    Bytes out;
};

// Lets gtest print a failing case by its name instead of dumping the byte vectors.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class BalancerBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(BalancerBytes, GivesExactBytes) {
    const ByteCase& c = GetParam();
    Harness h(c.format, c.channels, c.mode);
    EXPECT_EQ(h.process(c.in), c.out);
}

// Two frames per buffer, so the second frame is seen to use its own bytes.
const Bytes k8 = {0x10, 0x20, 0x30, 0x40};
// Two little-endian S16 stereo frames, left sample first: frame one is left 0x1234, right 0xABCD.
// In left mode the right sample's bytes overwrite the left's, so frame one becomes CD AB CD AB.
const Bytes k16 = {0x34, 0x12, 0xCD, 0xAB, 0x78, 0x56, 0x21, 0x43};
const Bytes k24 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
const Bytes k32 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                   0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
// Each 8-byte frame of k32 with its second 4-byte sample copied over its first; k32Right below
// copies the first over the second.
const Bytes k32Left = {0x05, 0x06, 0x07, 0x08, 0x05, 0x06, 0x07, 0x08,
                       0x15, 0x16, 0x17, 0x18, 0x15, 0x16, 0x17, 0x18};
const Bytes k32Right = {0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04,
                        0x11, 0x12, 0x13, 0x14, 0x11, 0x12, 0x13, 0x14};

// Worked case U8_left: k8 is the frames (10, 20) and (30, 40); left mode copies each frame's
// second byte over its first, giving 20 20 40 40. In S16_mono_pairs the frame is still four bytes,
// so 34 12 CD AB becomes CD AB CD AB and the last two bytes, shorter than a frame, stay. The F64
// case reuses k32 and gets it back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Widths, BalancerBytes,
    ::testing::Values(
        ByteCase{"U8_stereo", "U8", 2, acStereo, k8, k8},
        ByteCase{"U8_left", "U8", 2, acLeft, k8, {0x20, 0x20, 0x40, 0x40}},
        ByteCase{"S8_right", "S8", 2, acRight, k8, {0x10, 0x10, 0x30, 0x30}},
        ByteCase{"S16_stereo", "S16LE", 2, acStereo, k16, k16},
        ByteCase{"S16_left", "S16LE", 2, acLeft, k16, {0xCD, 0xAB, 0xCD, 0xAB, 0x21, 0x43, 0x21, 0x43}},
        ByteCase{"U16_right", "U16LE", 2, acRight, k16, {0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0x78, 0x56}},
        ByteCase{"S24_stereo", "S24LE", 2, acStereo, k24, k24},
        ByteCase{"S24_left", "S24LE", 2, acLeft, k24,
                 {0x04, 0x05, 0x06, 0x04, 0x05, 0x06, 0x14, 0x15, 0x16, 0x14, 0x15, 0x16}},
        ByteCase{"U24_right", "U24LE", 2, acRight, k24,
                 {0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x11, 0x12, 0x13}},
        ByteCase{"S32_stereo", "S32LE", 2, acStereo, k32, k32},
        ByteCase{"S32_left", "S32LE", 2, acLeft, k32, k32Left},
        ByteCase{"S32_right", "S32LE", 2, acRight, k32, k32Right},
        ByteCase{"F32_stereo", "F32LE", 2, acStereo, k32, k32},
        ByteCase{"F32_left", "F32LE", 2, acLeft, k32, k32Left},
        ByteCase{"F32_right", "F32LE", 2, acRight, k32, k32Right},
        // A trailing part shorter than a frame stays as it was.
        ByteCase{"S16_trailing_part", "S16LE", 2, acLeft,
                 {0x34, 0x12, 0xCD, 0xAB, 0x78, 0x56, 0x21, 0x43, 0x99, 0x88},
                 {0xCD, 0xAB, 0xCD, 0xAB, 0x21, 0x43, 0x21, 0x43, 0x99, 0x88}},
        ByteCase{"S24_trailing_part", "S24LE", 2, acRight,
                 {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09},
                 {0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x07, 0x08, 0x09}},
        // Not stereo: consecutive pairs of samples are still taken as left and right.
        ByteCase{"S16_mono_pairs", "S16LE", 1, acLeft,
                 {0x34, 0x12, 0xCD, 0xAB, 0x78, 0x56},
                 {0xCD, 0xAB, 0xCD, 0xAB, 0x78, 0x56}},
        ByteCase{"S16_three_channels_pairs", "S16LE", 3, acRight,
                 {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04, 0x05, 0x05, 0x06, 0x06},
                 {0x01, 0x01, 0x01, 0x01, 0x03, 0x03, 0x03, 0x03, 0x05, 0x05, 0x05, 0x05}},
        // Widths other than 8, 16, 24 and 32 bits and unknown modes pass unchanged.
        ByteCase{"F64_left_unchanged", "F64LE", 2, acLeft, k32, k32},
        ByteCase{"S16_mode3_unchanged", "S16LE", 2, 3, k16, k16}),
    [](const ::testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

// The vector walk must agree with a frame-by-frame byte copy at every length,
// so whole vectors, the frames after them and a trailing part are all seen.
TEST(BalanceFrames, MatchesFrameByFrameCopyAtEveryLength) {
    // Fixed seed, so a failing length reproduces with the same bytes.
    std::mt19937 random(7);
    for (unsigned bits : {8u, 16u, 24u, 32u}) {
        // A frame is two samples of bits / 8 bytes: 24 bits gives a 6-byte frame with 3-byte
        // halves, 8 bits a 2-byte frame.
        const size_t frame = bits / 4;
        const size_t half = frame / 2;
        for (uint8_t mode : {uint8_t(acLeft), uint8_t(acRight)}) {
            // Every size from 0 to 100, so an empty buffer and every remainder after whole frames
            // are seen for each width.
            for (size_t size = 0; size <= 100; ++size) {
                Bytes data(size);
                for (uint8_t& b : data)
                    b = uint8_t(random());
                Bytes expected = data;
                // Reference result: only whole frames change (f + frame <= size), byte by byte;
                // trailing bytes keep their random values.
                for (size_t f = 0; f + frame <= size; f += frame)
                    for (size_t k = 0; k < half; ++k) {
                        if (mode == acLeft)
                            expected[f + k] = expected[f + half + k];
                        else
                            expected[f + half + k] = expected[f + k];
                    }
                // BalanceFrames changes data in place; the mode is passed as the raw channel-mode
                // number.
                BalanceFrames(data.data(), data.size(), bits, mode);
                // The message names width, mode and size, and ASSERT ends the test at the first
                // mismatch instead of reporting every later length.
                ASSERT_EQ(data, expected) << bits << " bits, mode " << int(mode) << ", " << size << " bytes";
            }
        }
    }
}

// Changed in place: the buffer that comes out is the one that went in, and in
// stereo even a shared (read-only) buffer passes without being copied.
TEST(BalancerElement, WorksInPlaceAndPassesStereoUntouched) {
    {
        // Left mode on a buffer with a single reference: the element writes into it and returns
        // the same pointer, so no copy was made.
        Harness h("S16LE", 2, acLeft);
        GstBuffer* in = Harness::wrap(k16);
        GstBuffer* out = gst_harness_push_and_pull(h.get(), in);
        EXPECT_EQ(out, in);
        gst_buffer_unref(out);
    }
    {
        Harness h("S16LE", 2, acStereo);
        GstBuffer* in = Harness::wrap(k16);
        // The extra reference makes the buffer not writable; stereo changes nothing, so it must
        // come out as the same buffer rather than a writable copy.
        gst_buffer_ref(in);  // shared: not writable
        GstBuffer* out = gst_harness_push_and_pull(h.get(), in);
        EXPECT_EQ(out, in);
        EXPECT_EQ(Harness::contents(out), k16);
        gst_buffer_unref(out);
        gst_buffer_unref(in);
    }
}

// The mode is read per buffer: a change between two buffers applies to the
// second one only.
TEST(BalancerElement, ModeChangeAppliesFromTheNextBuffer) {
    Harness h("S16LE", 2, acStereo);
    EXPECT_EQ(h.process(k16), k16);
    // Changed through the helper between two pushes; the read-back checks the helper sees the
    // value it set.
    SetBalancerChannelMode(h.get()->element, acRight);
    EXPECT_EQ(BalancerChannelMode(h.get()->element), acRight);
    // Right mode copies each first sample over the second: 34 12 CD AB becomes 34 12 34 12.
    EXPECT_EQ(h.process(k16), (Bytes{0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0x78, 0x56}));
    SetBalancerChannelMode(h.get()->element, acStereo);
    EXPECT_EQ(h.process(k16), k16);
}

TEST(BalancerElement, AcceptsWaveFormatsAndRefusesEverythingElse) {
    ASSERT_TRUE(RegisterBalancerElement());
    EXPECT_TRUE(RegisterBalancerElement());  // a second call is harmless
    GstElement* balancer = CreateBalancerElement();
    ASSERT_NE(balancer, nullptr);
    // Takes the floating reference, so the unref at the end frees the element.
    gst_object_ref_sink(balancer);
    EXPECT_STREQ(GST_OBJECT_NAME(balancer), kBalancerElementName);
    EXPECT_EQ(BalancerChannelMode(balancer), acStereo);
    GstPad* sink = gst_element_get_static_pad(balancer, "sink");

    // Every listed integer and float width, F64LE included even though its buffers pass unchanged.
    const char* accepted[] = {"U8", "S8", "S16LE", "U16LE", "S24LE", "U24LE", "S32LE", "U32LE", "F32LE", "F64LE"};
    for (const char* format : accepted) {
        GstCaps* caps = gst_caps_from_string(capsFor(format, 2).c_str());
        EXPECT_TRUE(gst_pad_query_accept_caps(sink, caps)) << format;
        gst_caps_unref(caps);
    }
    // Big-endian samples, planar layout, encoded audio and video must all be refused at the sink
    // pad.
    const char* refused[] = {
        "audio/x-raw, format=S16BE, rate=44100, channels=2, layout=interleaved",
        "audio/x-raw, format=F32BE, rate=44100, channels=2, layout=interleaved",
        "audio/x-raw, format=S16LE, rate=44100, channels=2, layout=non-interleaved",
        "audio/mpeg, mpegversion=1, layer=3, rate=44100, channels=2",
        "audio/x-ac3, rate=48000, channels=6",
        "audio/x-alaw, rate=8000, channels=2",
        "video/x-raw, format=I420, width=320, height=240",
    };
    for (const char* text : refused) {
        GstCaps* caps = gst_caps_from_string(text);
        EXPECT_FALSE(gst_pad_query_accept_caps(sink, caps)) << text;
        gst_caps_unref(caps);
    }
    gst_object_unref(sink);
    gst_object_unref(balancer);
}

// Audio that reaches the sink undecoded (here A-law, which the sink takes as
// it is) cannot pass the balancer: playbin leaves its audio filter out and the
// item still plays to its end.
TEST(BalancerElement, PlaybinPlaysNonPcmAudioWithoutIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("alaw.wav");
    // Writes ten buffers of 8 kHz stereo test tone as A-law in a WAV container, using the
    // gst-launch-1.0 tool.
    fixtures::runTool("gst-launch-1.0", {"-q", "audiotestsrc", "num-buffers=10", "!", "audio/x-raw,channels=2,rate=8000",
                                         "!", "alawenc", "!", "wavenc", "!", "filesink", "location=" + path});

    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    ASSERT_NE(playbin, nullptr);
    GstElement* balancer = CreateBalancerElement();
    // A sink that takes only A-law; TRUE makes the bin expose the capsfilter's unlinked sink pad
    // as a ghost pad.
    GstElement* sink = gst_parse_bin_from_description("capsfilter caps=audio/x-alaw ! fakesink", TRUE, nullptr);
    ASSERT_NE(sink, nullptr);
    gchar* uri = gst_filename_to_uri(path.toUtf8().constData(), nullptr);
    g_object_set(playbin, "uri", uri, "audio-filter", balancer, "audio-sink", sink, nullptr);
    g_free(uri);
    // Left mode, so the filter would change bytes if it were ever linked.
    SetBalancerChannelMode(balancer, acLeft);

    gst_element_set_state(playbin, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(playbin);
    // Waits up to ten seconds for the end of the stream or an error, whichever comes first.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(GST_MESSAGE_TYPE(end), GST_MESSAGE_EOS);
    GstPad* balancerSink = gst_element_get_static_pad(balancer, "sink");
    // The filter's sink pad never got linked: playbin played the item without the filter in its
    // path.
    EXPECT_FALSE(gst_pad_is_linked(balancerSink));
    gst_object_unref(balancerSink);
    gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
}

}  // namespace
