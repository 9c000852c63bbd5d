#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// The two messages a second start sends to the running instance over one local
// connection, in this order: "come to the front", then the hand-over of its
// first command-line parameter. Every frame starts with the message number as
// a 32-bit little-endian word. The hand-over then carries a 32-bit
// little-endian byte count 2n+2 and the text as n UTF-16LE code units
// followed by one zero code unit.
namespace HandOver {

constexpr uint32_t kComeToFront = 0x1400;
constexpr uint32_t kCopyData = 0x004A;
// Longest text accepted: far above any path the system allows.
constexpr uint32_t kMaxByteCount = 64 * 1024;
// Sent back once a hand-over was handled, so the sender waits like a blocking send.
constexpr char kAck = '\x06';

QByteArray encodeComeToFront();
QByteArray encodeCopyData(const QString& text);

struct ComeToFront {};
struct CopyData {
    QString text;  // up to the first zero code unit
};
struct Malformed {
    QString reason;
};
using Message = std::variant<ComeToFront, CopyData, Malformed>;

// Reads frames from the bytes of one connection as they arrive. Never reads
// past a byte count; a malformed frame ends the connection's stream.
class Reader {
public:
    void append(const QByteArray& bytes);
    // The next complete message, or nothing while a frame is incomplete.
    std::optional<Message> next();
    bool failed() const { return failed_; }

private:
    QByteArray buffer_;
    bool failed_ = false;
};

}  // namespace HandOver
