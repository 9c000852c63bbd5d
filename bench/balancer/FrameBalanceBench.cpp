// The balancer's buffer walk against memcpy of the same bytes, for 16- and
// 32-bit stereo. Buffers of 4 KiB (one typical decoder buffer, in cache) and
// 64 MiB (well past the caches: memory bandwidth bound).
#include "FrameBalance.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void setBytes(benchmark::State& state, size_t size) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_BalanceFrames(benchmark::State& state, unsigned bits, TAudioChannel mode) {
    const size_t size = size_t(state.range(0));
    std::vector<uint8_t> buffer(size, 0x5a);
    for (auto _ : state) {
        BalanceFrames(buffer.data(), buffer.size(), bits, mode);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, size);
}

// The reference: reading and writing the same number of bytes once.
void BM_Memcpy(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    std::vector<uint8_t> from(size, 0x5a), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, size);
}

constexpr int64_t kSmall = 4 << 10;
constexpr int64_t kLarge = 64 << 20;

}  // namespace

BENCHMARK(BM_Memcpy)->Arg(kSmall)->Arg(kLarge);
BENCHMARK_CAPTURE(BM_BalanceFrames, s16_left, 16u, acLeft)->Arg(kSmall)->Arg(kLarge);
BENCHMARK_CAPTURE(BM_BalanceFrames, s16_right, 16u, acRight)->Arg(kSmall)->Arg(kLarge);
BENCHMARK_CAPTURE(BM_BalanceFrames, s32_left, 32u, acLeft)->Arg(kSmall)->Arg(kLarge);
BENCHMARK_CAPTURE(BM_BalanceFrames, s32_right, 32u, acRight)->Arg(kSmall)->Arg(kLarge);

BENCHMARK_MAIN();
