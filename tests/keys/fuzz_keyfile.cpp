// libFuzzer target: any bytes as a key file, through the reader, the key words
// and the merge that a save would write.
#include "KeyFile.h"
#include "KeyMap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const KeyFileValues values = ParseKeyFileBytes(bytes);
    for (const QString& value : values) (void)KeyNameToCode(value.trimmed());
    // What a save writes must read back as the values it was given.
    const QString merged = MergeKeyFileText(QString::fromUtf8(bytes), values);
    KeyFileValues clean = values;
    for (QString& value : clean) {
        value.remove(u'\r');
        value.remove(u'\n');
    }
    if (ParseKeyFileText(merged) != clean) __builtin_trap();
    return 0;
}
