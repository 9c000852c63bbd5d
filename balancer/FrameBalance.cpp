#include "FrameBalance.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

// 16-byte vectors of whole samples: the pair copy becomes one lane shuffle
// (pshuflw/pshufhw, pshufd on plain SSE2), which keeps the walk at memory speed.
template <typename T> struct VectorOf;
template <> struct VectorOf<uint16_t> { typedef uint16_t type __attribute__((vector_size(16))); };
template <> struct VectorOf<uint32_t> { typedef uint32_t type __attribute__((vector_size(16))); };
template <typename T> using Vector = typename VectorOf<T>::type;
constexpr size_t kVectorBytes = 16;

// Lane i takes lane i|1 (the right sample of its pair) or i&~1 (the left one).
template <typename T, bool takeRight, size_t... I>
Vector<T> shufflePairs(Vector<T> v, std::index_sequence<I...>) {
    return __builtin_shufflevector(v, v, (takeRight ? int(I | 1) : int(I & ~size_t(1)))...);
}

template <typename T, bool takeRight>
void balanceWholeSamples(uint8_t* data, size_t size) {
    constexpr size_t frame = 2 * sizeof(T);
    constexpr auto lanes = std::make_index_sequence<kVectorBytes / sizeof(T)>{};
    size_t i = 0;
    for (; i + kVectorBytes <= size; i += kVectorBytes) {
        Vector<T> v;
        std::memcpy(&v, data + i, kVectorBytes);
        v = shufflePairs<T, takeRight>(v, lanes);
        std::memcpy(data + i, &v, kVectorBytes);
    }
    for (; i + frame <= size; i += frame) {
        uint8_t* f = data + i;
        if constexpr (takeRight)
            std::memcpy(f, f + sizeof(T), sizeof(T));
        else
            std::memcpy(f + sizeof(T), f, sizeof(T));
    }
}

// 8-bit pairs as 16-bit lanes: spread one byte of each lane over both.
template <bool takeRight>
void balanceBytePairs(uint8_t* data, size_t size) {
    using V = Vector<uint16_t>;
    // The left sample is the lane's first byte in memory.
    constexpr bool leftIsLow = std::endian::native == std::endian::little;
    constexpr bool takeHigh = takeRight == leftIsLow;
    size_t i = 0;
    for (; i + kVectorBytes <= size; i += kVectorBytes) {
        V v;
        std::memcpy(&v, data + i, kVectorBytes);
        V byte = takeHigh ? V(v >> 8) : V(v & 0xff);
        v = byte | V(byte << 8);
        std::memcpy(data + i, &v, kVectorBytes);
    }
    for (; i + 2 <= size; i += 2) {
        if constexpr (takeRight)
            data[i] = data[i + 1];
        else
            data[i + 1] = data[i];
    }
}

template <bool takeRight>
void balancePackedTriples(uint8_t* data, size_t size) {
    for (size_t i = 0; i + 6 <= size; i += 6) {
        uint8_t* f = data + i;
        if constexpr (takeRight)
            std::memcpy(f, f + 3, 3);
        else
            std::memcpy(f + 3, f, 3);
    }
}

template <bool takeRight>
void balance(uint8_t* data, size_t size, unsigned bitsPerSample) {
    switch (bitsPerSample) {
    case 8: balanceBytePairs<takeRight>(data, size); break;
    case 16: balanceWholeSamples<uint16_t, takeRight>(data, size); break;
    case 24: balancePackedTriples<takeRight>(data, size); break;
    case 32: balanceWholeSamples<uint32_t, takeRight>(data, size); break;
    default: break;
    }
}

}  // namespace

void BalanceFrames(uint8_t* data, size_t size, unsigned bitsPerSample, uint8_t mode) {
    if (data == nullptr)
        return;
    switch (mode) {
    case acLeft: balance<true>(data, size, bitsPerSample); break;
    case acRight: balance<false>(data, size, bitsPerSample); break;
    default: break;  // acStereo and unknown modes: untouched
    }
}
