/*
 * Reads the lyric and text meta events of a standard MIDI file and turns them into timed lyric
 * lines. readMidi checks the header and hands each MTrk chunk, through a bounded sub-reader, to
 * readTrack, which gathers lyrics, texts and tempo changes with their absolute ticks into one
 * MidiText. TickClock then maps ticks to milliseconds, either at a fixed SMPTE rate or through
 * spans between tempo changes. ParseKarLyrics picks lyric events, or text events when there are
 * none, sorts them by tick and joins syllables into lines at slash, backslash and line-break
 * marks.
 */
#include "AnsiText.h"
#include "LyricLines.h"

#include <algorithm>
#include <cstdint>

namespace {

// A bounded reader over the file's bytes: every read past the end fails.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    size_t remaining() const { return size_ - pos_; }
    bool byte(uint8_t* out) {
        if (pos_ >= size_) return false;
        *out = data_[pos_++];
        return true;
    }
    // Meant for one to four bytes; the value is built most significant byte first, so 00 00 01 E0
    // gives 480.
    bool bigEndian(int bytes, uint32_t* out) {
        if (remaining() < size_t(bytes)) return false;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | data_[pos_++];
        *out = v;
        return true;
    }
    // A MIDI variable-length number: at most four bytes of seven bits.
    bool variable(uint32_t* out) {
        // Each byte adds its low seven bits below those already read, and a clear top bit ends the
        // number: 0x81 0x00 gives 1 << 7 | 0 = 128. A fourth byte that still has its top bit set
        // fails instead of reading on.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = 0;
            if (!byte(&b)) return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                *out = v;
                return true;
            }
        }
        return false;
    }
    // A null out only advances the position, which is how skip works; a read that is too short
    // leaves the position where it was.
    bool bytes(size_t count, QByteArray* out) {
        if (remaining() < count) return false;
        if (out) *out = QByteArray(reinterpret_cast<const char*>(data_ + pos_), qsizetype(count));
        pos_ += count;
        return true;
    }
    bool skip(size_t count) { return bytes(count, nullptr); }
    // The sub-reader starts at the current position but does not move this reader; a count past
    // the end is cut to what remains, so a truncated last chunk is still read as far as it goes.
    Reader sub(size_t count) const { return Reader(data_ + pos_, std::min(count, remaining())); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct TimedText {
    uint64_t tick;
    int order;  // file order, to keep events of the same tick in sequence
    QByteArray text;
};

struct TempoChange {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

struct MidiText {
    std::vector<TimedText> lyrics;  // meta type 5
    std::vector<TimedText> texts;   // meta type 1
    std::vector<TempoChange> tempos;
    uint16_t division = 0;
};

constexpr uint8_t TextEvent = 0x01, LyricEvent = 0x05, TempoEvent = 0x51;

// Reads one track's events; stops quietly at the first damaged event.
void readTrack(Reader track, MidiText* out, int* order) {
    // Deltas add up to each event's absolute tick; running keeps the last channel status for
    // messages that leave it out.
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!track.atEnd()) {
        uint32_t delta = 0;
        uint8_t status = 0;
        // Each event is a delta time followed by a status byte; a track that ends mid-event keeps
        // the events before it.
        if (!track.variable(&delta) || !track.byte(&status)) return;
        tick += delta;
        if (status == 0xFF) {
            uint8_t type = 0;
            uint32_t length = 0;
            QByteArray data;
            // A meta event is a type byte, a variable length and that many data bytes. The order
            // counter is shared by every track, so its numbers keep rising from one track to the
            // next.
            if (!track.byte(&type) || !track.variable(&length) || !track.bytes(length, &data)) return;
            if (type == LyricEvent) out->lyrics.push_back({tick, (*order)++, data});
            else if (type == TextEvent) out->texts.push_back({tick, (*order)++, data});
            else if (type == TempoEvent && data.size() == 3) {
                const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
                // The tempo is microseconds per quarter note in three big-endian bytes; zero is
                // dropped so no span has a zero rate.
                const uint32_t tempo = (uint32_t(d[0]) << 16) | (uint32_t(d[1]) << 8) | d[2];
                if (tempo > 0) out->tempos.push_back({tick, tempo});
            }
            continue;
        }
        // System-exclusive messages carry a variable length and are skipped whole.
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!track.variable(&length) || !track.skip(length)) return;
            continue;
        }
        // A channel message; without a status byte of its own it repeats the
        // last one, and the byte just read was its first data byte.
        const bool repeated = !(status & 0x80);
        if (!repeated) running = status;
        else if (!running) return;  // data byte without a status: damaged
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, every other
        // channel message two. Under running status one data byte is already read: after a note-on
        // 0x90, a bare 0x45 leaves one more byte to skip.
        const uint8_t kind = running & 0xF0;
        const size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (!track.skip(dataBytes - (repeated ? 1 : 0))) return;
    }
}

// Any fault in the header gives an empty MidiText with division 0; header bytes beyond the six
// read here are skipped so a longer header still parses.
MidiText readMidi(const QByteArray& bytes) {
    MidiText midi;
    Reader file(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    QByteArray magic;
    uint32_t headerLength = 0, format = 0, tracks = 0, division = 0;
    if (!file.bytes(4, &magic) || magic != "MThd" || !file.bigEndian(4, &headerLength) || headerLength < 6 ||
        !file.bigEndian(2, &format) || !file.bigEndian(2, &tracks) || !file.bigEndian(2, &division) ||
        !file.skip(headerLength - 6))
        return midi;
    midi.division = uint16_t(division);
    int order = 0;
    // Tracks are counted from the header, but the loop also ends at the end of the file.
    for (uint32_t i = 0; i < tracks && !file.atEnd(); ++i) {
        QByteArray chunk;
        uint32_t length = 0;
        if (!file.bytes(4, &chunk) || !file.bigEndian(4, &length)) break;
        const Reader track = file.sub(length);
        // An unknown chunk undoes the loop's count; at i = 0 the unsigned value wraps and the
        // increment brings it back to 0.
        if (chunk == "MTrk") readTrack(track, &midi, &order);
        else --i;  // an unknown chunk is not a track
        // The outer reader moves past the chunk, clamped to what remains, whether or not the chunk
        // was read.
        if (!file.skip(std::min<size_t>(length, file.remaining()))) break;
    }
    return midi;
}

// Converts ticks to milliseconds through the tempo changes.
class TickClock {
public:
    // Builds either one SMPTE rate or the tempo spans; the other member keeps its default, and ms
    // picks the branch by whether smpteTicksPerSecond_ is nonzero.
    explicit TickClock(const MidiText& midi) {
        if (midi.division & 0x8000) {
            // SMPTE: frames a second (stored negated) times ticks a frame.
            const int fps = -int(int8_t(midi.division >> 8));
            const int perFrame = midi.division & 0xFF;
            // max keeps a zero frame count from becoming a division by zero in ms.
            smpteTicksPerSecond_ = std::max(1, fps * perFrame);
            return;
        }
        ticksPerQuarter_ = std::max<uint32_t>(1, midi.division);
        std::vector<TempoChange> changes = midi.tempos;
        // Stable sorting keeps changes at one tick in file order; each gets a span, and since
        // lookup takes the last span not after the tick, the later one rules.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        // 120 beats a minute until told otherwise; each span starts where the
        // previous one's time ended, so a lookup is one search.
        spans_.push_back({0, 0, 500000});
        // Example at 480 ticks a quarter: a change to 600000 at tick 960 gets a span starting at
        // 960 × 500000 / 480 = 1000000 µs, and tick 1440 then maps to 1000000 + 480 × 600000 / 480
        // = 1600000 µs, or 1600 ms.
        for (const TempoChange& change : changes) {
            const Span& last = spans_.back();
            spans_.push_back({change.tick, microsAt(last, change.tick), change.microsPerQuarter});
        }
    }

    int64_t ms(uint64_t tick) const {
        if (smpteTicksPerSecond_) return int64_t(tick * 1000 / uint64_t(smpteTicksPerSecond_));
        // The first span starts at tick 0, so next is never the first element and next - 1 is the
        // last span starting at or before the tick.
        const auto next = std::upper_bound(spans_.begin(), spans_.end(), tick,
                                           [](uint64_t t, const Span& span) { return t < span.tick; });
        // The clamp keeps a huge tick within int64 once converted.
        return int64_t(std::min<long double>(microsAt(*(next - 1), tick) / 1000, 1e15L));
    }

private:
    struct Span {
        uint64_t tick;
        long double micros;  // time at the span's first tick
        uint32_t microsPerQuarter;
    };
    // long double keeps the fraction of each span's time, so rounding does not build up across
    // spans.
    long double microsAt(const Span& span, uint64_t tick) const {
        return span.micros + (long double)(tick - span.tick) * span.microsPerQuarter / ticksPerQuarter_;
    }

    std::vector<Span> spans_;
    uint32_t ticksPerQuarter_ = 1;
    int smpteTicksPerSecond_ = 0;
};

}  // namespace

LyricLines ParseKarLyrics(const QByteArray& bytes) {
    const MidiText midi = readMidi(bytes);
    // Lyric meta events come first; text events are used only when a file has none, leaving out
    // those starting with '@'.
    std::vector<TimedText> syllables = midi.lyrics;
    if (syllables.empty()) {
        for (const TimedText& t : midi.texts)
            if (!t.text.startsWith('@')) syllables.push_back(t);
    }
    // Stable by tick, so events of one tick keep the order they were read in, track by track.
    std::stable_sort(syllables.begin(), syllables.end(),
                     [](const TimedText& a, const TimedText& b) { return a.tick < b.tick; });

    const TickClock clock(midi);
    LyricLines lines;
    QByteArray current;
    int64_t currentTime = 0;
    // Emits the bytes gathered so far as one line at its first syllable's time, decoded by the
    // ANSI rule; a line that trims to nothing is dropped, but current is cleared either way.
    auto finishLine = [&] {
        const QString text = DecodeAnsiText(current).trimmed();
        if (!text.isEmpty()) lines.push_back({currentTime, text});
        current.clear();
    };
    for (const TimedText& s : syllables) {
        QByteArray text = s.text;
        // A leading slash or backslash closes the line before this syllable, which then starts the
        // next. Example: "/Hel" then "lo\r" closes the previous line, starts one at the tick of
        // "Hel", and the line break after "lo" emits "Hello".
        if (text.startsWith('/') || text.startsWith('\\')) {
            finishLine();
            text.remove(0, 1);
        }
        const bool endsLine = text.endsWith('\r') || text.endsWith('\n');
        while (text.endsWith('\r') || text.endsWith('\n')) text.chop(1);
        // Only the first syllable sets the line's time; a syllable left empty after stripping
        // keeps current empty, so the next one sets it instead.
        if (current.isEmpty()) currentTime = clock.ms(s.tick);
        current += text;
        if (endsLine) finishLine();
    }
    // Flushes a last line that had no closing mark.
    finishLine();
    return lines;
}
