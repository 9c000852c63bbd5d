// libFuzzer target for the sheet reader: any bytes must list without a crash,
// a hang or undefined behaviour. An input holding a zero byte gives its part
// before the zero as the duration text and the rest as the sheet.
#include "CueSheet.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QString duration = QStringLiteral("7mn 2s 100ms");
    QByteArray sheet = input;
    if (const qsizetype zero = input.indexOf('\0'); zero >= 0) {
        duration = QString::fromUtf8(input.left(zero));
        sheet = input.sliced(zero + 1);
    }
    const CueSheetListing listing = ParseCueSheet(sheet, duration);
    // The listing always ends with the end marker, and every start the grid
    // would seek to reads back as a position.
    if (listing.rows.isEmpty())
        __builtin_trap();
    for (const CueSheetRow& row : listing.rows)
        (void)CueStartTo100ns(row.start);
    return 0;
}
