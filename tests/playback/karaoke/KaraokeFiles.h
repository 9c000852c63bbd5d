#pragma once

// Karaoke files written by the tests: CD+G packets and a small MIDI writer for
// KAR songs with notes and lyric events.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace karaoke {

// One graphics packet: command 9, the instruction, sixteen data bytes.
std::vector<uint8_t> cdgPacket(uint8_t instruction, std::vector<uint8_t> data);
// Colour table packets from up to eight 0xRGB (4 bits each) colours.
std::vector<uint8_t> colourTablePacket(bool high, const std::vector<uint16_t>& rgb);
// A tile of one colour (colour1 everywhere) at row, column.
std::vector<uint8_t> solidTilePacket(int row, int column, uint8_t colour, bool exclusiveOr = false);
// A CD+G file of packetCount packets: the given ones at their index, empty
// (ignored) packets between; packets past the end are left out.
QByteArray cdgFile(int packetCount, const std::map<int, std::vector<uint8_t>>& packets);

// A standard MIDI file, format 1, built track by track.
class MidiFile {
public:
    explicit MidiFile(uint16_t division = 480) : division_(division) {}
    struct Event {
        uint32_t tick;
        std::vector<uint8_t> bytes;  // status and data, or FF type len data
    };
    using Track = std::vector<Event>;

    static Event meta(uint32_t tick, uint8_t type, const QByteArray& data);
    static Event tempo(uint32_t tick, uint32_t microsPerQuarter);
    static Event note(uint32_t tick, bool on, uint8_t key, uint8_t velocity = 100);

    void addTrack(Track events) { tracks_.push_back(std::move(events)); }
    QByteArray bytes() const;

private:
    uint16_t division_;
    std::vector<Track> tracks_;
};

void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace karaoke
