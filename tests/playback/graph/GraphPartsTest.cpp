// Filter slots, the system volume and the capture analyser on their own.
#include "FilterSlot.h"
#include "GraphTestSupport.h"
#include "SystemVolume.h"

#include <cmath>
#include <numbers>

// The name is matched against a factory's name without regard to case, or against its long name. A
// name with no matching factory, or an empty one, leaves the slot empty with an empty factory
// name. Each of these slots reports the decoder position and creates no element.
TEST(FilterSlotTest, FindsFactoriesByNameOrLongNameAndStaysEmptyOtherwise) {
    const struct {
        const char* name;
        const char* factory;  // "" : empty slot
    } cases[] = {
        {"flacdec", "flacdec"},
        {"FLACDEC", "flacdec"},
        {"flac audio decoder", "flacdec"},  // the factory's long name
        {"LAV Video Decoder", ""},
        {"", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        FilterSlot slot(QString::fromUtf8(item.name));
        EXPECT_EQ(slot.isEmpty(), *item.factory == '\0');
        EXPECT_EQ(slot.factoryName(), QString::fromUtf8(item.factory));
        EXPECT_EQ(slot.preferredFactory(), slot.factoryName());
        EXPECT_EQ(slot.position(), GraphFilter::Position::Decoder);
        EXPECT_EQ(slot.createElement(), nullptr);
    }
}

// The clamped level (0 to 65535) is written into both 16-bit halves of the word, for example 32750
// = 0x7FEE gives 0x7FEE7FEE. 70000 clamps to 0xFFFF and -5 clamps to 0.
TEST(SystemVolumeTest, VolumeWordRepeatsTheClampedLevel) {
    const struct {
        int level;
        uint32_t word;
    } cases[] = {{32750, 0x7FEE7FEEu}, {65535, 0xFFFFFFFFu}, {0, 0u}, {1, 0x00010001u},
                 {70000, 0xFFFFFFFFu}, {-5, 0u}};
    for (const auto& item : cases) EXPECT_EQ(VolumeWord(item.level), item.word) << item.level;
}

// With "hw:97" no mixer is found, so the level goes to the graph as level / 65535; 99999 clamps to
// 1.0. With no mixer and no graph the level goes nowhere.
TEST(SystemVolumeTest, WithoutAMixerTheGraphStreamTakesTheLevel) {
    MediaGraph graph;
    EXPECT_EQ(ApplySystemVolume(32767, &graph, "hw:97"), VolumeTarget::GraphStream);
    EXPECT_NEAR(graph.streamVolume(), 32767 / 65535.0, 1e-9);
    EXPECT_EQ(ApplySystemVolume(99999, &graph, "hw:97"), VolumeTarget::GraphStream);
    EXPECT_EQ(graph.streamVolume(), 1.0);
    EXPECT_EQ(ApplySystemVolume(-1, nullptr, "hw:97"), VolumeTarget::Nowhere);
    // The default device: a mixer where there is a sound card, the stream otherwise; never a failure.
    EXPECT_NE(ApplySystemVolume(32750, &graph), VolumeTarget::Nowhere);
}

namespace {
// Builds seconds * kCaptureRate mono samples of a sine wave at the given frequency and peak
// amplitude.
std::vector<int16_t> sine(double hz, double seconds, double amplitude = 10000) {
    std::vector<int16_t> samples(size_t(seconds * fixtures::kCaptureRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / fixtures::kCaptureRate));
    return samples;
}
}  // namespace

TEST(CaptureAnalysisTest, DominantToneAndWhereItChanges) {
    // Here the window is samples 0 to 2205. At amplitude 100 the tone counts as silence and
    // dominantHz reports 0.
    for (double hz : {100.0, 440.0, 1234.0, 5000.0}) EXPECT_TRUE(fixtures::sameTone(fixtures::dominantHz(sine(hz, 0.05), 0, 2205), hz, 0.02)) << hz;
    EXPECT_EQ(fixtures::dominantHz(sine(440, 0.1, 100), 0, 4410), 0);  // below the silence threshold

    // The capture is 0.5 s of 440 Hz followed by 0.5 s of 880 Hz on the left and silence on the
    // right. So toneSpans should find two spans, the second starting about 0.5 s in, each lasting
    // about 0.5 s.
    fixtures::Capture capture;
    capture.left = sine(440, 0.5);
    const auto second = sine(880, 0.5);
    capture.left.insert(capture.left.end(), second.begin(), second.end());
    capture.right.assign(capture.left.size(), 0);
    const auto spans = fixtures::toneSpans(capture);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(fixtures::sameTone(spans[0].leftHz, 440));
    EXPECT_TRUE(fixtures::sameTone(spans[1].leftHz, 880));
    EXPECT_EQ(spans[1].rightHz, 0);
    EXPECT_NEAR(spans[1].startSeconds, 0.5, 0.051);
    EXPECT_NEAR(fixtures::longestSpan(spans).seconds(), 0.5, 0.051);
}
