/*
 * Encodes the two hand-over frames and decodes them incrementally from one connection's bytes.
 * Reader buffers whatever append gives it, and next takes one frame off the front once it is
 * complete. On the first malformed frame it marks itself failed and empties its buffer; from then
 * on append discards its input and next returns nothing.
 */
#include "HandOverMessage.h"

#include <QtEndian>

namespace HandOver {
namespace {

void appendWord(QByteArray& out, uint32_t value) {
    char word[4];
    qToLittleEndian(value, word);
    out.append(word, 4);
}

uint32_t wordAt(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

}  // namespace

QByteArray encodeComeToFront() {
    QByteArray out;
    appendWord(out, kComeToFront);
    return out;
}

QByteArray encodeCopyData(const QString& text) {
    QByteArray out;
    appendWord(out, kCopyData);
    // Example: 'ab' gives count 6, carried as two units plus the zero unit, 14 bytes in all with
    // the two header words.
    appendWord(out, uint32_t(2 * text.size() + 2));
    for (QChar c : text) {
        char unit[2];
        qToLittleEndian<uint16_t>(c.unicode(), unit);
        out.append(unit, 2);
    }
    out.append("\0\0", 2);
    return out;
}

void Reader::append(const QByteArray& bytes) {
    if (!failed_) buffer_.append(bytes);
}

std::optional<Message> Reader::next() {
    if (failed_ || buffer_.size() < 4) return std::nullopt;
    const uint32_t number = wordAt(buffer_, 0);
    auto fail = [this](const QString& reason) -> Message {
        failed_ = true;
        buffer_.clear();
        return Malformed{reason};
    };
    if (number == kComeToFront) {
        buffer_.remove(0, 4);
        return ComeToFront{};
    }
    if (number != kCopyData) return fail(QStringLiteral("unknown message number"));
    if (buffer_.size() < 8) return std::nullopt;
    const uint32_t count = wordAt(buffer_, 4);
    // A count below 2, odd or above kMaxByteCount is refused before waiting for its bytes, so a
    // bad count cannot make the reader buffer without limit.
    if (count < 2 || count % 2 != 0 || count > kMaxByteCount)
        return fail(QStringLiteral("bad byte count"));
    if (uint64_t(buffer_.size()) < 8 + uint64_t(count)) return std::nullopt;

    QString text;
    bool terminated = false;
    for (uint32_t i = 0; i < count; i += 2) {
        const uint16_t unit = qFromLittleEndian<uint16_t>(buffer_.constData() + 8 + i);
        // Units after the first zero, up to the count, are consumed with the frame but left out of
        // the text.
        if (unit == 0) {
            terminated = true;
            break;
        }
        text.append(QChar(char16_t(unit)));
    }
    if (!terminated) return fail(QStringLiteral("no zero code unit within the byte count"));
    buffer_.remove(0, 8 + count);
    return CopyData{text};
}

}  // namespace HandOver
