/*
 * Implements the DES-family block cipher and the hex, electronic-code-book text routines around
 * it. DecipherText turns digit pairs into bytes and hands them to DecipherBytes, while
 * DecipherBytes and EncipherText each build a TextCipher, derive its sixteen subkeys from the
 * first eight key bytes and run CipherBlock over every 8-byte block. MakeSubkeys must run before
 * CipherBlock, because the subkey table starts zeroed. All bit shuffling goes through Permute with
 * the tables below, and RoundFunction uses whichever expansion table the cipher was built with.
 */
#include "Cipher.h"

#include <algorithm>

namespace {

// Tables of FIPS 46-3. Entries name input bits counted from 1 at the most significant bit.
constexpr std::array<uint8_t, 64> kInitialPermutation = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Inverse of kInitialPermutation: the initial table puts input bit 58 at position 1, and this
// table puts bit 1 at position 58.
constexpr std::array<uint8_t, 64> kFinalPermutation = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Multiples of 8 never appear, so those eight key bits are dropped; the first 28 entries form the
// C half and the last 28 form the D half.
constexpr std::array<uint8_t, 56> kPermutedChoice1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Entries count over the 56-bit C and D value: the first 24 draw only from C (1..28) and the last
// 24 only from D (29..56).
constexpr std::array<uint8_t, 48> kPermutedChoice2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The counts add up to 28, so after round 16 both 28-bit halves are back where they started.
constexpr std::array<uint8_t, 16> kRotations = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Indexed [box][row][column]; every entry is a 4-bit output.
constexpr uint8_t kSBoxes[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Applied to the eight S-box outputs joined as 32 bits, with box 0 in the top four bits.
constexpr std::array<uint8_t, 32> kPermutationP = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr ExpansionTable kStandardExpansion = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Ours: the same overlapping six-bit groups as the standard, drawn from a
// shuffled order of the half's bits, so every bit still feeds two S-boxes.
constexpr ExpansionTable kProgramExpansion = {
    21, 29, 10, 20, 11, 30, 11, 30, 6,  8,  23, 1,  23, 1,  15, 9,
    16, 24, 16, 24, 25, 22, 14, 26, 14, 26, 28, 7,  17, 27, 17, 27,
    19, 12, 4,  18, 4,  18, 3,  2,  32, 13, 32, 13, 5,  31, 21, 29};

// Picks bits of an inBits-wide value (bit 1 = most significant) in table order.
template <size_t N>
uint64_t Permute(uint64_t in, unsigned inBits, const std::array<uint8_t, N>& table) {
    // Each entry shifts one input bit into the low end, so the first entry ends up as the most
    // significant output bit; with inBits 64, entry 58 takes (in >> 6) & 1.
    uint64_t out = 0;
    for (uint8_t position : table)
        out = (out << 1) | ((in >> (inBits - position)) & 1u);
    return out;
}

// Callers pass only 1 or 2, so both shifts stay in range, and the mask clears the bits pushed past
// bit 28.
uint32_t Rotate28(uint32_t half, unsigned count) {
    constexpr uint32_t kMask = (1u << 28) - 1;
    return ((half << count) | (half >> (28 - count))) & kMask;
}

// Reads exactly eight bytes, first byte most significant; callers must supply at least eight.
uint64_t BlockFromBytes(QByteArrayView bytes) {
    uint64_t value = 0;
    for (qsizetype i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

// Inverse of BlockFromBytes: writes the most significant byte first.
void AppendBlockBytes(QByteArray& out, uint64_t block) {
    for (int shift = 56; shift >= 0; shift -= 8)
        out.append(static_cast<char>((block >> shift) & 0xFF));
}

// The key is the first 8 bytes of the key text, padded with zero bytes when shorter.
QByteArray KeyFromText(QByteArrayView keyText) {
    // A longer key text is cut to eight bytes and a shorter one is filled with zero bytes, so
    // "abc" becomes "abc" followed by five zero bytes.
    QByteArray key(keyText.first(std::min<qsizetype>(keyText.size(), 8)).toByteArray());
    key.append(8 - key.size(), '\0');
    return key;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

NotHexStringError::NotHexStringError() : std::runtime_error("Error: not a Hex String") {}

const ExpansionTable& ProgramExpansionTable() { return kProgramExpansion; }
const ExpansionTable& StandardExpansionTable() { return kStandardExpansion; }

// Only a reference is kept, so the table must outlive the cipher; both tables this file returns
// are static.
TextCipher::TextCipher(const ExpansionTable& expansion) : expansion_(expansion) {}

// c takes the upper 28 bits of the 56-bit PC-1 result and d the lower 28. The rotations accumulate
// across rounds, so subkeys_[r] depends on every rotation up to round r+1.
void TextCipher::MakeSubkeys(QByteArrayView key8) {
    const uint64_t permuted = Permute(BlockFromBytes(key8), 64, kPermutedChoice1);
    uint32_t c = static_cast<uint32_t>(permuted >> 28);
    uint32_t d = static_cast<uint32_t>(permuted & ((1u << 28) - 1));
    for (size_t round = 0; round < 16; ++round) {
        c = Rotate28(c, kRotations[round]);
        d = Rotate28(d, kRotations[round]);
        subkeys_[round] = Permute((uint64_t{c} << 28) | d, 56, kPermutedChoice2);
    }
}

uint32_t TextCipher::RoundFunction(uint32_t half, uint64_t subkey48) const {
    const uint64_t mixed = Permute(half, 32, expansion_) ^ subkey48;
    uint32_t joined = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 reads bits 48..43 of the 48-bit value (shift 42), and box 7 reads the lowest six
        // (shift 0).
        const unsigned group = static_cast<unsigned>(mixed >> (42 - 6 * box)) & 0x3F;
        // The row comes from the outer bits and the column from the middle four: group 37 (100101)
        // gives row 3 and column 2.
        const unsigned row = ((group >> 4) & 2u) | (group & 1u);
        const unsigned column = (group >> 1) & 0xF;
        joined = (joined << 4) | kSBoxes[box][row][column];
    }
    return static_cast<uint32_t>(Permute(joined, 32, kPermutationP));
}

uint64_t TextCipher::CipherBlock(CipherDirection direction, uint64_t block) const {
    const uint64_t permuted = Permute(block, 64, kInitialPermutation);
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    // Feistel step: the new right is left xor f(right, subkey), and the old right becomes the new
    // left.
    for (int step = 0; step < 16; ++step) {
        const uint64_t subkey =
            subkeys_[direction == CipherDirection::Encipher ? step : 15 - step];
        const uint32_t newRight = left ^ RoundFunction(right, subkey);
        left = right;
        right = newRight;
    }
    // Joining right before left undoes the last round's swap, which lets deciphering run the same
    // loop with the subkeys reversed.
    return Permute((uint64_t{right} << 32) | left, 64, kFinalPermutation);
}

QByteArray TextCipher::CipherBlock(CipherDirection direction, QByteArrayView block8) const {
    QByteArray out;
    out.reserve(8);
    AppendBlockBytes(out, CipherBlock(direction, BlockFromBytes(block8)));
    return out;
}

// Any number of digits is accepted: an empty view gives 0, "FF" gives 255, and longer strings wrap
// modulo 2^32.
uint32_t HexToByte(QByteArrayView digits) {
    uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            throw NotHexStringError();
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

QByteArray DecipherText(QByteArrayView cipherHex, QByteArrayView keyText,
                        const ExpansionTable& expansion) {
    // With 17 digits, count is 8 and the 17th digit is never read; a bad pair throws before any
    // block is deciphered.
    const qsizetype count = cipherHex.size() / 2;
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(HexToByte(cipherHex.sliced(2 * i, 2)) & 0xFF);
    return DecipherBytes(bytes, keyText, expansion);
}

QByteArray DecipherBytes(QByteArrayView cipherBytes, QByteArrayView keyText,
                         const ExpansionTable& expansion) {
    // Each call builds its own cipher and subkeys, so no state carries over between calls.
    TextCipher cipher(expansion);
    cipher.MakeSubkeys(KeyFromText(keyText));
    QByteArray plain;
    // Bytes past the last whole block are ignored: 20 bytes give two blocks, which is 16 plain
    // bytes.
    const qsizetype blocks = cipherBytes.size() / 8;
    plain.reserve(blocks * 8);
    for (qsizetype j = 0; j < blocks; ++j)
        AppendBlockBytes(plain, cipher.CipherBlock(CipherDirection::Decipher,
                                                   BlockFromBytes(cipherBytes.sliced(8 * j, 8))));
    // Stripping removes EncipherText's zero padding, but also any zero bytes the plain text itself
    // ended with; a block of only zeros deciphers to an empty result.
    qsizetype end = plain.size();
    while (end > 0 && plain[end - 1] == '\0')
        --end;
    plain.truncate(end);
    return plain;
}

QByteArray EncipherText(QByteArrayView plain, QByteArrayView keyText,
                        const ExpansionTable& expansion) {
    TextCipher cipher(expansion);
    cipher.MakeSubkeys(KeyFromText(keyText));
    QByteArray padded = plain.toByteArray();
    // Pads to the next multiple of eight: 19 bytes get 5 zero bytes and give 24 bytes (48 digits),
    // 16 bytes get none, and empty input gives empty output.
    padded.append((8 - padded.size() % 8) % 8, '\0');
    QByteArray cipherBytes;
    cipherBytes.reserve(padded.size());
    for (qsizetype j = 0; j < padded.size() / 8; ++j)
        AppendBlockBytes(cipherBytes, cipher.CipherBlock(CipherDirection::Encipher,
                                                         BlockFromBytes(QByteArrayView(padded).sliced(8 * j, 8))));
    return cipherBytes.toHex().toUpper();
}
