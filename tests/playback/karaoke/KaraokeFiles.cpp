/*
 * Builds test inputs byte by byte: 24-byte CD+G packets carrying colour-table and tile
 * instructions, whole CD+G files with packets placed at chosen indices, and format-1 standard MIDI
 * files. MidiFile's static helpers make tick-stamped events, addTrack stores them, and bytes()
 * serialises the header and every track, turning absolute ticks into delta times. writeFile puts
 * the result on disk or throws.
 */
#include "KaraokeFiles.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace karaoke {

std::vector<uint8_t> cdgPacket(uint8_t instruction, std::vector<uint8_t> data) {
    std::vector<uint8_t> packet(24, 0);
    packet[0] = 9;
    packet[1] = instruction;
    // Only the first 16 data bytes are copied, starting at offset 4; shorter data leaves the rest
    // zero.
    std::copy_n(data.begin(), std::min<size_t>(data.size(), 16), packet.begin() + 4);
    return packet;
}

std::vector<uint8_t> colourTablePacket(bool high, const std::vector<uint16_t>& rgb) {
    std::vector<uint8_t> data(16, 0);
    for (size_t i = 0; i < rgb.size() && i < 8; ++i) {
        // Each entry packs twelve bits into two six-bit bytes. For example, 0x0F0 has g = 15,
        // which gives data bytes 0x03 and 0x30.
        const uint8_t r = (rgb[i] >> 8) & 0xF, g = (rgb[i] >> 4) & 0xF, b = rgb[i] & 0xF;
        data[2 * i] = uint8_t((r << 2) | (g >> 2));
        data[2 * i + 1] = uint8_t(((g & 3) << 4) | b);
    }
    // Instruction 30 loads entries 0 to 7 and 31 loads entries 8 to 15, so the high table's index
    // 1 becomes colour 9.
    return cdgPacket(high ? 31 : 30, data);
}

std::vector<uint8_t> solidTilePacket(int row, int column, uint8_t colour, bool exclusiveOr) {
    // 0x3F sets all six pixel bits of every line, so each pixel takes data[1]; the colour in
    // data[0] never shows.
    std::vector<uint8_t> data(16, 0x3F);
    data[0] = 0;
    data[1] = colour;
    data[2] = uint8_t(row);
    data[3] = uint8_t(column);
    return cdgPacket(exclusiveOr ? 38 : 6, data);
}

QByteArray cdgFile(int packetCount, const std::map<int, std::vector<uint8_t>>& packets) {
    // Gaps stay all zero, and a zero command byte is not a graphics packet.
    QByteArray file(packetCount * 24, '\0');
    for (const auto& [index, packet] : packets)
        if (index < packetCount) std::copy(packet.begin(), packet.end(), file.begin() + index * 24);
    return file;
}

MidiFile::Event MidiFile::meta(uint32_t tick, uint8_t type, const QByteArray& data) {
    Event e{tick, {}};
    e.bytes.reserve(size_t(data.size()) + 3);
    e.bytes.push_back(0xFF);
    e.bytes.push_back(type);
    e.bytes.push_back(uint8_t(data.size()));
    for (char c : data) e.bytes.push_back(uint8_t(c));
    return e;
}

MidiFile::Event MidiFile::tempo(uint32_t tick, uint32_t microsPerQuarter) {
    return {tick, {0xFF, 0x51, 3, uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8),
                   uint8_t(microsPerQuarter)}};
}

MidiFile::Event MidiFile::note(uint32_t tick, bool on, uint8_t key, uint8_t velocity) {
    return {tick, {uint8_t(on ? 0x90 : 0x80), key, velocity}};
}

namespace {
void bigEndian(QByteArray& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.append(char((value >> (8 * i)) & 0xFF));
}
// Writes a MIDI variable-length number, seven bits a byte, most significant first, with the high
// bit set on all but the last byte. For example, 480 gives 0x83 0x60.
void variable(QByteArray& out, uint32_t value) {
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value && n < 4);
    for (int i = n - 1; i >= 0; --i) out.append(char(groups[i] | (i ? 0x80 : 0)));
}
}  // namespace

QByteArray MidiFile::bytes() const {
    QByteArray out("MThd");
    bigEndian(out, 6, 4);
    bigEndian(out, 1, 2);
    bigEndian(out, uint32_t(tracks_.size()), 2);
    bigEndian(out, division_, 2);
    // Each track is copied, so sorting leaves tracks_ unchanged. The stable sort keeps events on
    // the same tick, such as two metas at tick 0, in insertion order.
    for (Track track : tracks_) {
        std::stable_sort(track.begin(), track.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
        QByteArray body;
        uint32_t last = 0;
        for (const Event& e : track) {
            variable(body, e.tick - last);
            last = e.tick;
            body.append(reinterpret_cast<const char*>(e.bytes.data()), qsizetype(e.bytes.size()));
        }
        variable(body, 0);
        body.append("\xFF\x2F\x00", 3);  // end of track
        out.append("MTrk");
        // The length counts only the track body, not the "MTrk" tag or this field.
        bigEndian(out, uint32_t(body.size()), 4);
        out.append(body);
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace karaoke
