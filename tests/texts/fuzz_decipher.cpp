// libFuzzer target: DecipherText on arbitrary cipher texts must either return
// (at most len/16 blocks of bytes, no trailing zero byte) or raise NotHexStringError.
#include "Cipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first bytes up to a '|' are the key text; the rest is the cipher text.
    const qsizetype bar = input.indexOf('|');
    const QByteArrayView key = bar < 0 ? QByteArrayView() : input.first(bar);
    const QByteArrayView cipher = bar < 0 ? input : input.sliced(bar + 1);
    try {
        const QByteArray plain = DecipherText(cipher, key);
        if (plain.size() > cipher.size() / 16 * 8 || plain.endsWith('\0'))
            std::abort();
    } catch (const NotHexStringError&) {
    }
    return 0;
}
