#pragma once

// Media made at test time (sox, ffmpeg, gst-launch-1.0) and a capture of what
// the graph really played: an audio sink that writes raw S16LE 44100 Hz stereo
// to a file, and an analyser that tells the tone of each channel over time.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace fixtures {

// Runs a tool and waits for it; throws std::runtime_error with its output
// when it cannot start, fails or takes longer than the timeout.
void runTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

enum class SampleFormat { S16, S24, S32, F32, U8 };

// A WAV file whose left channel carries a sine of leftHz and the right one of
// rightHz. Returns the full path (folder + "/" + name).
QString makeStereoWav(const QString& folder, const QString& name, double leftHz, double rightHz,
                      double seconds = 1.0, SampleFormat format = SampleFormat::S16, int sampleRate = 44100);
// The same two tones as MP3 (LAME, 192 kbit/s) and FLAC.
QString makeMp3(const QString& folder, const QString& name, double leftHz, double rightHz, double seconds = 1.0);
QString makeFlac(const QString& folder, const QString& name, double leftHz, double rightHz, double seconds = 1.0);
// A small Matroska clip: H.264 test picture 160x120 at 25 frames a second and
// a FLAC stereo track with the same tone on both channels.
QString makeVideo(const QString& folder, const QString& name, double seconds = 1.0, double toneHz = 440.0);
// A Matroska clip with one video stream and one audio stream per tone, in order.
QString makeMultiAudioVideo(const QString& folder, const QString& name, const std::vector<double>& toneHz,
                            double seconds = 1.0);
// An MP3 of the given length cut after keepFraction of its bytes.
QString makeTruncatedMp3(const QString& folder, const QString& name, double seconds = 2.0,
                         double keepFraction = 0.5);
// size pseudo-random bytes (the same for the same seed), for example named ".mp3".
QString makeRandomBytes(const QString& folder, const QString& name, int size = 16384, quint32 seed = 1);

// A GStreamer bin description for LYRABOX_AUDIO_SINK that writes what it gets
// as raw S16LE, 44100 Hz, interleaved stereo to rawPath. sync=true plays in
// real time; sync=false writes as fast as the graph decodes. filesink starts
// the file again at every flush, so after a flushing seek (also a rate
// change) the capture holds what was played since.
QString captureSinkDescription(const QString& rawPath, bool sync);

constexpr int kCaptureRate = 44100;

struct Capture {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    double seconds() const { return double(left.size()) / kCaptureRate; }
};
// Reads a capture file written through captureSinkDescription.
Capture readCapture(const QString& rawPath);

// The dominant frequency of samples [from, to) in Hz by the rate of zero
// crossings (with hysteresis, so noise around silence does not count);
// 0 when the stretch is silent.
double dominantHz(const std::vector<int16_t>& samples, size_t from, size_t to, int sampleRate = kCaptureRate);

// A stretch of the capture over which both channels keep their tone.
struct ToneSpan {
    double startSeconds = 0;
    double endSeconds = 0;
    double leftHz = 0;   // 0: silence
    double rightHz = 0;
    double seconds() const { return endSeconds - startSeconds; }
};
// Cuts the capture into windows, measures each channel's tone per window and
// joins neighbouring windows whose tones agree within the relative tolerance.
std::vector<ToneSpan> toneSpans(const Capture& capture, double windowSeconds = 0.05, double tolerance = 0.06);
// The longest span (where the signal is steady), or an empty span.
ToneSpan longestSpan(const std::vector<ToneSpan>& spans);
// True when measured is within the relative tolerance of expected.
bool sameTone(double measured, double expected, double tolerance = 0.06);

}  // namespace fixtures
