/*
 * Decodes the program's text bytes into a QString by checking rules in a fixed order: a byte-order
 * mark decides first, then valid UTF-8, and GB18030 only as the last resort. GB18030 goes through
 * Qt's named codec when that codec is available, otherwise through iconv. Encoding never picks: it
 * always writes UTF-8.
 */
#include "AnsiText.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>

namespace {

// The byte-order mark is already removed; a second one belongs to the text.
QString DecodeWith(QStringDecoder::Encoding encoding, QByteArrayView bytes) {
    // ConvertInitialBom makes the decoder keep a leading mark in the remaining bytes as a U+FEFF
    // character instead of dropping it.
    QStringDecoder decoder(encoding,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The whole input is decoded only to learn whether the decoder flagged an error; the decoded text
// is thrown away.
bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// glibc's converter, for a Qt built without ICU. Undecodable bytes become U+FFFD.
QString DecodeGb18030WithIconv(QByteArrayView bytes) {
    // If iconv has no GB18030 converter, each byte becomes the Latin-1 character of the same
    // value, so the result is never empty for non-empty input.
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QByteArray utf8;
    // Output is gathered through a fixed 4096-byte buffer; when it fills, iconv stops with E2BIG,
    // and the loop keeps the converted part and calls again.
    QByteArray chunk(4096, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* out = chunk.data();
        size_t outLeft = static_cast<size_t>(chunk.size());
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(chunk.constData(), chunk.size() - static_cast<qsizetype>(outLeft));
        // Any failure other than a full buffer, such as an invalid or incomplete sequence, costs
        // one input byte and one replacement character, so the loop always advances and ends.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            utf8.append("\xEF\xBF\xBD");  // skip one bad byte (or the incomplete tail)
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return QString::fromUtf8(utf8);
}

QString DecodeGb18030(QByteArrayView bytes) {
    // A Qt decoder built from a codec name is valid only when that Qt build supports the codec.
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    if (decoder.isValid())
        return decoder.decode(bytes);
    return DecodeGb18030WithIconv(bytes);
}

}  // namespace

QString DecodeAnsiText(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return DecodeWith(QStringDecoder::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return DecodeWith(QStringDecoder::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return DecodeWith(QStringDecoder::Utf16BE, view.sliced(2));
    // Pure ASCII is valid UTF-8 and takes this path, so GB18030 decoding is reached only when the
    // UTF-8 check fails.
    if (IsValidUtf8(view))
        return QString::fromUtf8(view);
    return DecodeGb18030(view);
}

QByteArray EncodeAnsiText(const QString& text) { return text.toUtf8(); }
