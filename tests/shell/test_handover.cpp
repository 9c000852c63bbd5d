/*
 * Tests the hand-over wire format: each frame starts with a little-endian 32-bit message number,
 * and a copy-data frame adds a 32-bit byte count and that many bytes of little-endian UTF-16 text
 * ended by a zero code unit. encodeCopyData and encodeComeToFront build frames. Reader takes bytes
 * through append in slices of any size and gives one Message per call to next, returning nothing
 * while a frame is incomplete. After a malformed frame the reader stays failed and yields nothing
 * more.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "HandOverMessage.h"

using namespace HandOver;

namespace {
// Gives the 4-byte little-endian word that opens or sizes a frame, so tests can build frames the
// encoder would never produce.
QByteArray word(uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
// Lays out each UTF-16 code unit as two little-endian bytes, and terminate adds the zero unit the
// reader looks for; "ab" with terminate gives 61 00 62 00 00 00.
QByteArray units(const QString& s, bool terminate) {
    QByteArray out;
    for (QChar c : s) {
        char b[2];
        qToLittleEndian<uint16_t>(c.unicode(), b);
        out.append(b, 2);
    }
    if (terminate) out.append("\0\0", 2);
    return out;
}
}  // namespace

TEST(HandOver, EncodesByteCountAsTwiceTheLengthPlusTwo) {
    const QString path = QStringLiteral("/音乐/歌.mp3");
    const QByteArray frame = encodeCopyData(path);
    // The path has 9 code units, so the frame is 8 header bytes plus 18 text bytes plus 2 for the
    // terminator: 28.
    ASSERT_EQ(frame.size(), 8 + 2 * path.size() + 2);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(frame.constData()), kCopyData);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(frame.constData() + 4), uint32_t(2 * path.size() + 2));
    EXPECT_TRUE(frame.endsWith(QByteArray("\0\0", 2)));
}

TEST(HandOver, ReadsBothMessagesInOrderEvenByteByByte) {
    const QByteArray stream = encodeComeToFront() + encodeCopyData(QStringLiteral("  a b.mp3 "));
    Reader reader;
    std::vector<Message> got;
    // Feeding one byte at a time checks that partial frames are kept across appends; the inner
    // loop drains every complete message after each byte.
    for (char c : stream) {
        reader.append(QByteArray(1, c));
        while (auto m = reader.next()) got.push_back(*m);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ComeToFront>(got[0]));
    ASSERT_TRUE(std::holds_alternative<CopyData>(got[1]));
    // Leading and trailing spaces survive the frame, so the reader does not trim the text.
    EXPECT_EQ(std::get<CopyData>(got[1]).text, QStringLiteral("  a b.mp3 "));
}

TEST(HandOver, TextEndsAtTheFirstZeroCodeUnit) {
    Reader reader;
    // The body holds two terminated strings inside one byte count; only the text before the first
    // zero unit is kept.
    QByteArray body = units(QStringLiteral("ab"), true) + units(QStringLiteral("cd"), true);
    reader.append(word(kCopyData) + word(uint32_t(body.size())) + body);
    auto m = reader.next();
    ASSERT_TRUE(m && std::holds_alternative<CopyData>(*m));
    EXPECT_EQ(std::get<CopyData>(*m).text, QStringLiteral("ab"));
}

TEST(HandOver, RefusesMalformedFrames) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray body = units(QStringLiteral("abc"), false);
    // Each case breaks one rule: an unknown message number, an odd count that cannot hold whole
    // code units, a zero count, a count above kMaxByteCount, and a count whose bytes hold no zero
    // unit because the terminator lies past it.
    const Case cases[] = {
        {"unknown message number", word(0x1234)},
        {"odd byte count", word(kCopyData) + word(7) + QByteArray(7, 'x')},
        {"zero byte count", word(kCopyData) + word(0)},
        {"oversized byte count", word(kCopyData) + word(kMaxByteCount + 2)},
        {"no zero code unit within the count", word(kCopyData) + word(uint32_t(body.size())) + body +
                                                   QByteArray("\0\0", 2)},
    };
    for (const Case& c : cases) {
        Reader reader;
        reader.append(c.bytes);
        auto m = reader.next();
        ASSERT_TRUE(m.has_value()) << c.name;
        EXPECT_TRUE(std::holds_alternative<Malformed>(*m)) << c.name;
        EXPECT_TRUE(reader.failed()) << c.name;
        // A well-formed frame appended after the failure must still yield nothing, so a failed
        // reader never resynchronises.
        reader.append(encodeComeToFront());
        EXPECT_FALSE(reader.next().has_value()) << c.name << ": nothing is read after a malformed frame";
    }
}

TEST(HandOver, WaitsForTheWholeFrameWithoutReadingPastIt) {
    Reader reader;
    const QByteArray frame = encodeCopyData(QStringLiteral("x.mp3"));
    // All but the last byte: next must return nothing rather than a partial message.
    reader.append(frame.left(frame.size() - 1));
    EXPECT_FALSE(reader.next().has_value());
    // The missing byte arrives together with the start of the next frame, so the reader must end
    // the first message exactly at its byte count.
    reader.append(frame.right(1) + word(kComeToFront));
    auto first = reader.next();
    ASSERT_TRUE(first && std::holds_alternative<CopyData>(*first));
    auto second = reader.next();
    ASSERT_TRUE(second && std::holds_alternative<ComeToFront>(*second));
}
