/*
 * Turns the raw bytes of a sheet file into a list of lines: the bytes are decoded as text first,
 * then split at CR, LF or CR LF.
 */
#include "SheetText.h"

#include "AnsiText.h"

QStringList SheetTextLines(const QByteArray& bytes) {
    return SplitSheetLines(DecodeAnsiText(bytes));
}

QStringList SplitSheetLines(const QString& text) {
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(begin, i - begin));
        // A CR followed directly by LF ends only one line, so "a\r\nb\n\nc\r" gives "a", "b", "",
        // "c"; empty text gives no lines.
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.append(text.sliced(begin));
    return lines;
}
