/*
 * Builds test media by running sox and ffmpeg as child processes through runTool. runTool throws
 * std::runtime_error with the tool's output on any failure, so each fixture either returns a
 * finished file's path or throws. Compressed audio comes from a two-tone WAV made by sox and
 * re-encoded by ffmpeg, and video clips use ffmpeg's lavfi test picture and sine sources. For
 * analysis, captureSinkDescription gives a GStreamer pipeline tail that writes raw S16LE stereo at
 * kCaptureRate, and readCapture splits that file into left and right samples. dominantHz,
 * toneSpans and longestSpan then turn those samples into stretches of steady tone.
 */
#include "MediaFixtures.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fixtures {

namespace {

// Always inserts one "/", so a folder given with a trailing slash gives a doubled slash.
QString join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Fixed notation with three decimals, so tool arguments never use exponent form: 0.05 becomes
// "0.050".
QString number(double value) { return QString::number(value, 'f', 3); }

// Maps each format to sox's bit depth and encoding options. The return after the switch is reached
// only for a value outside the enum, and then gives no options.
QStringList soxEncoding(SampleFormat format) {
    switch (format) {
    case SampleFormat::S16: return {"-b", "16", "-e", "signed-integer"};
    case SampleFormat::S24: return {"-b", "24", "-e", "signed-integer"};
    case SampleFormat::S32: return {"-b", "32", "-e", "signed-integer"};
    case SampleFormat::F32: return {"-b", "32", "-e", "floating-point"};
    case SampleFormat::U8: return {"-b", "8", "-e", "unsigned-integer"};
    }
    return {};
}

// Encodes a temporary two-tone WAV with ffmpeg into the given codec.
QString encodeTones(const QString& folder, const QString& name, double leftHz, double rightHz, double seconds,
                    const QStringList& codec) {
    // The source WAV sits beside the target as name + ".source.wav" and is deleted after encoding.
    // When runTool throws, the removal is not reached and the source stays.
    const QString source = makeStereoWav(folder, name + QStringLiteral(".source.wav"), leftHz, rightHz, seconds);
    const QString target = join(folder, name);
    // -y overwrites an existing target; -v error limits ffmpeg's output to errors, which runTool
    // puts into its exception text.
    runTool("ffmpeg", QStringList{"-y", "-v", "error", "-i", source} + codec + QStringList{target});
    QFile::remove(source);
    return target;
}

QStringList testPicture(double seconds) {
    return {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(number(seconds))};
}

QStringList sineInput(double hz, double seconds) {
    // Each sine input is a separate mono source at 44100 Hz; makeMultiAudioVideo turns it into
    // stereo with -ac 2.
    return {"-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100").arg(number(hz), number(seconds))};
}

const QStringList kVideoCodec{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

}  // namespace

void runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    // Merged channels let the error path read stdout and stderr together with one readAll.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The timeout applies to starting and to finishing separately, plus up to 2000 ms after a
    // kill, so a hung tool can take about twice the timeout.
    if (!process.waitForStarted(timeoutMs))
        throw std::runtime_error(("cannot start " + program).toStdString());
    const bool finished = process.waitForFinished(timeoutMs);
    // The comma operator runs both calls under the one if: kill, then wait up to 2000 ms for the
    // process to exit.
    if (!finished) process.kill(), process.waitForFinished(2000);
    // A timeout, a crash or a nonzero exit code each count as failure.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " " + arguments.join(' ') + " failed: " +
                                  QString::fromLocal8Bit(process.readAll()))
                                     .toStdString());
}

QString makeStereoWav(const QString& folder, const QString& name, double leftHz, double rightHz, double seconds,
                      SampleFormat format, int sampleRate) {
    const QString path = join(folder, name);
    // -n gives sox no input file, so synth makes the sound. With two channels, the first sine goes
    // left and the second right, and vol 0.5 halves the amplitude. Example: 1 s, 440 and 880 give
    // "synth 1.000 sine 440.000 sine 880.000".
    runTool("sox", QStringList{"-n", "-r", QString::number(sampleRate), "-c", "2"} + soxEncoding(format) +
                       QStringList{"-t", "wav", path, "synth", number(seconds), "sine", number(leftHz), "sine",
                                   number(rightHz), "vol", "0.5"});
    return path;
}

QString makeMp3(const QString& folder, const QString& name, double leftHz, double rightHz, double seconds) {
    return encodeTones(folder, name, leftHz, rightHz, seconds, {"-c:a", "libmp3lame", "-b:a", "192k"});
}

QString makeFlac(const QString& folder, const QString& name, double leftHz, double rightHz, double seconds) {
    return encodeTones(folder, name, leftHz, rightHz, seconds, {"-c:a", "flac"});
}

QString makeVideo(const QString& folder, const QString& name, double seconds, double toneHz) {
    return makeMultiAudioVideo(folder, name, {toneHz}, seconds);
}

QString makeMultiAudioVideo(const QString& folder, const QString& name, const std::vector<double>& toneHz,
                            double seconds) {
    const QString path = join(folder, name);
    QStringList arguments{"-y", "-v", "error"};
    arguments += testPicture(seconds);
    for (double hz : toneHz) arguments += sineInput(hz, seconds);
    arguments += {"-map", "0:v"};
    // Input 0 is the picture and inputs 1 to n are the tones in order, so "%1:a" with i + 1 picks
    // the i-th tone. {440, 880} gives -map 0:v -map 1:a -map 2:a.
    for (size_t i = 0; i < toneHz.size(); ++i) arguments += {"-map", QStringLiteral("%1:a").arg(i + 1)};
    arguments += kVideoCodec;
    // The Matroska container is forced whatever extension name has.
    arguments += {"-c:a", "flac", "-ac", "2", "-f", "matroska", path};
    runTool("ffmpeg", arguments);
    return path;
}

QString makeTruncatedMp3(const QString& folder, const QString& name, double seconds, double keepFraction) {
    const QString path = makeMp3(folder, name, 440, 440, seconds);
    QFile file(path);
    // Truncates the file by name to size times keepFraction bytes, rounded down: 40000 bytes at
    // 0.5 keep 20000.
    if (!file.resize(qint64(file.size() * keepFraction)))
        throw std::runtime_error(("cannot truncate " + path).toStdString());
    return path;
}

QString makeRandomBytes(const QString& folder, const QString& name, int size, quint32 seed) {
    const QString path = join(folder, name);
    // A seeded generator gives the same bytes for the same seed; bounded(256) yields 0 to 255.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) byte = char(generator.bounded(256));
    QFile file(path);
    // A short write throws just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        throw std::runtime_error(("cannot write " + path).toStdString());
    return path;
}

QString captureSinkDescription(const QString& rawPath, bool sync) {
    QString quoted = rawPath;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again. a\"b becomes a\\\"b.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    // Converts whatever format the graph delivers to the fixed layout that readCapture decodes.
    return QStringLiteral("audioconvert ! audioresample ! "
                          "audio/x-raw,format=S16LE,rate=%1,channels=2,layout=interleaved ! "
                          "filesink location=\"%2\" sync=%3")
        .arg(kCaptureRate)
        .arg(quoted, sync ? QStringLiteral("true") : QStringLiteral("false"));
}

Capture readCapture(const QString& rawPath) {
    QFile file(rawPath);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + rawPath).toStdString());
    const QByteArray bytes = file.readAll();
    // Four bytes per stereo frame: a little-endian int16 for left, then one for right. A trailing
    // partial frame is dropped, so 10 bytes give 2 frames.
    const size_t frames = size_t(bytes.size()) / 4;
    Capture capture;
    capture.left.resize(frames);
    capture.right.resize(frames);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (size_t i = 0; i < frames; ++i) {
        // The low byte comes first and the high byte is shifted up; the int16_t cast restores the
        // sign, so FF FF gives -1.
        capture.left[i] = int16_t(data[4 * i] | (data[4 * i + 1] << 8));
        capture.right[i] = int16_t(data[4 * i + 2] | (data[4 * i + 3] << 8));
    }
    return capture;
}

double dominantHz(const std::vector<int16_t>& samples, size_t from, size_t to, int sampleRate) {
    // The end is clamped to the data, so an empty or reversed range returns 0.
    to = std::min(to, samples.size());
    if (from >= to) return 0;
    constexpr int kThreshold = 300;  // about -40 dB: below it a stretch counts as silence
    int sign = 0;
    size_t firstFlip = 0, lastFlip = 0, flips = 0;
    for (size_t i = from; i < to; ++i) {
        // Samples within ±kThreshold keep the previous sign, so only a swing past the threshold on
        // the other side counts as a flip. The starting sign 0 lets the first loud sample set the
        // sign without counting.
        const int next = samples[i] > kThreshold ? 1 : samples[i] < -kThreshold ? -1 : sign;
        if (next != sign && sign != 0) {
            if (flips++ == 0) firstFlip = i;
            lastFlip = i;
        }
        sign = next;
    }
    // Measured between the first and last crossing, so partial cycles at the
    // window's edges do not bias short windows.
    if (flips < 3) return 0;
    // flips - 1 half cycles lie between the first and last flip. For example, 440 Hz at 44100 has
    // about 50.1 samples per half cycle, so 21 flips span about 1002 samples, and 10 cycles over
    // that gives about 440 Hz. Fewer than three flips count as silence.
    return double(flips - 1) / 2.0 * sampleRate / double(lastFlip - firstFlip);
}

bool sameTone(double measured, double expected, double tolerance) {
    // Silence is matched exactly, since a relative tolerance of an expected 0 would be 0 anyway.
    if (expected == 0) return measured == 0;
    // Relative to the expected value: 440 with 0.06 accepts 413.6 to 466.4.
    return std::abs(measured - expected) <= tolerance * expected;
}

std::vector<ToneSpan> toneSpans(const Capture& capture, double windowSeconds, double tolerance) {
    std::vector<ToneSpan> spans;
    // At least one sample per window; the default 0.05 s gives 2205 samples.
    const size_t window = std::max<size_t>(1, size_t(windowSeconds * kCaptureRate));
    for (size_t from = 0; from < capture.left.size(); from += window) {
        const size_t to = from + window;
        // The span's end time is clamped to the capture's length; dominantHz clamps its own range
        // the same way.
        ToneSpan piece{double(from) / kCaptureRate, double(std::min(to, capture.left.size())) / kCaptureRate,
                       dominantHz(capture.left, from, to), dominantHz(capture.right, from, to)};
        // Compares with the tones of the span's first window, which are never updated, so a slow
        // drift cannot chain a span further than the tolerance from where it began.
        if (!spans.empty() && sameTone(piece.leftHz, spans.back().leftHz, tolerance) &&
            sameTone(piece.rightHz, spans.back().rightHz, tolerance)) {
            spans.back().endSeconds = piece.endSeconds;
        } else {
            spans.push_back(piece);
        }
    }
    return spans;
}

ToneSpan longestSpan(const std::vector<ToneSpan>& spans) {
    // A default span has zero length, so an empty list returns it. The strict > keeps the earliest
    // of equally long spans.
    ToneSpan longest;
    for (const ToneSpan& span : spans)
        if (span.seconds() > longest.seconds()) longest = span;
    return longest;
}

}  // namespace fixtures
