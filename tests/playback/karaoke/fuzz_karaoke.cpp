// libFuzzer targets for the karaoke file readers; the build picks one reader
// with FUZZ_LRC, FUZZ_CDG or FUZZ_KAR. Each reads any bytes and must neither
// crash nor leave its invariants (lyric lines sorted by time).
#include "CdgDecoder.h"
#include "LyricLines.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

[[maybe_unused]] void checkLines(const LyricLines& lines) {
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1].timeMs > lines[i].timeMs || lines[i].timeMs < 0) __builtin_trap();
    if (!lines.empty() && LyricLineAt(lines, lines.back().timeMs) != int(lines.size()) - 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#if defined(FUZZ_LRC)
    checkLines(ParseLrc(bytes));
#elif defined(FUZZ_KAR)
    checkLines(ParseKarLyrics(bytes));
#elif defined(FUZZ_CDG)
    CdgTrack track(std::vector<uint8_t>(data, data + size));
    // Forward to the end, back to the middle (a replay from the start), and
    // the picture there.
    const int64_t end = int64_t(track.packetCount()) * 1000000000 / CdgDecoder::PacketsPerSecond;
    track.advanceTo(end);
    track.advanceTo(end / 2);
    std::vector<uint32_t> frame(size_t(CdgDecoder::Width) * CdgDecoder::Height);
    track.decoder().render(frame.data(), CdgDecoder::Width);
#endif
    return 0;
}
