// libFuzzer target: any bytes arriving on one hand-over connection, in pieces
// of any size, through the frame reader. A read never goes past its byte
// count, a text never holds a zero code unit, and nothing is read after a
// malformed frame.
#include "HandOverMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses how the bytes are cut into arrivals.
    const size_t piece = size_t(data[0] % 16) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    HandOver::Reader reader;
    size_t messages = 0;
    bool malformed = false;
    for (size_t at = 0; at < length; at += piece) {
        reader.append(QByteArray(bytes + at, qsizetype(std::min(piece, length - at))));
        while (auto message = reader.next()) {
            if (malformed) std::abort();  // nothing may follow a malformed frame
            ++messages;
            if (std::holds_alternative<HandOver::Malformed>(*message)) {
                malformed = true;
                if (!reader.failed()) std::abort();
            } else if (const auto* copy = std::get_if<HandOver::CopyData>(&*message)) {
                if (copy->text.contains(QChar(0))) std::abort();
                if (uint32_t(copy->text.size()) * 2 + 2 > HandOver::kMaxByteCount) std::abort();
            }
        }
    }
    // Every frame is at least one 32-bit word.
    if (messages > length / 4 + 1) std::abort();

    // A text sent by the program's own later start reads back whole.
    const QString text = QString::fromUtf8(bytes, qsizetype(std::min<size_t>(length, 512)));
    HandOver::Reader echo;
    echo.append(HandOver::encodeComeToFront() + HandOver::encodeCopyData(text));
    const auto front = echo.next();
    const auto copy = echo.next();
    if (!front || !std::holds_alternative<HandOver::ComeToFront>(*front)) std::abort();
    if (!copy || !std::holds_alternative<HandOver::CopyData>(*copy)) std::abort();
    const qsizetype zero = text.indexOf(QChar(0));
    if (std::get<HandOver::CopyData>(*copy).text != (zero < 0 ? text : text.left(zero))) std::abort();
    return 0;
}
