// The karaoke file readers: CD+G graphics instructions, LRC lines and the
// lyric events of KAR songs, and the lyric screen's choice of line.
#include "CdgDecoder.h"
#include "KaraokeFiles.h"
#include "KaraokeFont.h"
#include "KaraokeItem.h"
#include "LyricLines.h"
#include "LyricScreen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <set>

using namespace karaoke;

namespace {

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

void feed(CdgDecoder& d, const std::vector<uint8_t>& packet) { d.apply(packet.data()); }

// A decoder with colours 1 red, 2 green, 3 blue, 9 white and the screen cleared to 1.
CdgDecoder paletteDecoder() {
    CdgDecoder d;
    feed(d, colourTablePacket(false, {0x000, 0xF00, 0x0F0, 0x00F}));
    feed(d, colourTablePacket(true, {0x000, 0xFFF}));
    feed(d, cdgPacket(CdgDecoder::MemoryPreset, {1}));
    return d;
}

TEST(CdgDecoder, ColourTablesAndPresets) {
    CdgDecoder d = paletteDecoder();
    EXPECT_EQ(d.colour(1), Red);
    EXPECT_EQ(d.colour(2), Green);
    EXPECT_EQ(d.colour(3), Blue);
    EXPECT_EQ(d.colour(9), White);
    EXPECT_EQ(d.pixel(150, 100), 1);

    feed(d, cdgPacket(CdgDecoder::BorderPreset, {2}));
    const struct {
        int x, y, colour;
    } border[] = {{0, 0, 2}, {5, 100, 2}, {6, 12, 1}, {293, 203, 1}, {294, 100, 2}, {150, 204, 2}, {299, 215, 2}};
    for (const auto& p : border) EXPECT_EQ(d.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    // Only graphics packets count (command 9 in the low six bits).
    std::vector<uint8_t> other = cdgPacket(CdgDecoder::MemoryPreset, {3});
    other[0] = 8;
    feed(d, other);
    EXPECT_EQ(d.pixel(150, 100), 1);
    other[0] = 0xC9;  // the two high bits are the subcode's other channels
    feed(d, other);
    EXPECT_EQ(d.pixel(150, 100), 3);
}

TEST(CdgDecoder, TileBlocksNormalAndExclusiveOr) {
    CdgDecoder d = paletteDecoder();
    // Row 1, column 2: pixels x 12..17, y 12..23. First line 101010, others 000000.
    std::vector<uint8_t> data(16, 0);
    data[0] = 3;  // colour of a clear bit
    data[1] = 2;  // colour of a set bit
    data[2] = 1;
    data[3] = 2;
    data[4] = 0x2A;
    feed(d, cdgPacket(CdgDecoder::TileBlock, data));
    const int firstLine[] = {2, 3, 2, 3, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.pixel(12 + i, 12), firstLine[i]) << i;
    EXPECT_EQ(d.pixel(12, 23), 3);
    EXPECT_EQ(d.pixel(11, 12), 1);  // neighbours untouched
    EXPECT_EQ(d.pixel(18, 12), 1);
    EXPECT_EQ(d.pixel(12, 24), 1);

    // XOR of colour 1 over 3 gives 2, over 2 gives 3.
    feed(d, solidTilePacket(1, 2, 1, true));
    EXPECT_EQ(d.pixel(12, 12), 3);
    EXPECT_EQ(d.pixel(13, 12), 2);

    // Rows from 18 and columns from 50 are outside the screen.
    const CdgDecoder before = d;
    feed(d, solidTilePacket(18, 0, 3));
    feed(d, solidTilePacket(0, 50, 3));
    for (int y = 0; y < CdgDecoder::Height; y += 7)
        for (int x = 0; x < CdgDecoder::Width; x += 5) ASSERT_EQ(d.pixel(x, y), before.pixel(x, y));
    // The last tile of the screen is inside.
    feed(d, solidTilePacket(17, 49, 3));
    EXPECT_EQ(d.pixel(299, 215), 3);
}

TEST(CdgDecoder, ScrollCopyWrapsAndScrollPresetFills) {
    CdgDecoder d = paletteDecoder();
    feed(d, solidTilePacket(0, 49, 2));  // the right-most tile of the top row
    // Copy six pixels to the right: the tile comes round to the left edge.
    feed(d, cdgPacket(CdgDecoder::ScrollCopy, {0, 0x10, 0}));
    EXPECT_EQ(d.pixel(0, 0), 2);
    EXPECT_EQ(d.pixel(294, 0), 1);

    // Preset twelve pixels up: the top row leaves, the bottom fills with 3.
    feed(d, cdgPacket(CdgDecoder::ScrollPreset, {3, 0, 0x20}));
    EXPECT_EQ(d.pixel(0, 0), 1);
    EXPECT_EQ(d.pixel(0, 203), 1);
    EXPECT_EQ(d.pixel(0, 204), 3);
    EXPECT_EQ(d.pixel(299, 215), 3);
}

TEST(CdgDecoder, RenderAppliesPaletteAndSmoothScrollOffsets) {
    CdgDecoder d = paletteDecoder();
    feed(d, solidTilePacket(1, 1, 2));  // x 6..11, y 12..23
    std::vector<uint32_t> frame(size_t(CdgDecoder::Width) * CdgDecoder::Height);
    d.render(frame.data(), CdgDecoder::Width);
    EXPECT_EQ(frame[12 * 300 + 6], Green);
    EXPECT_EQ(frame[12 * 300 + 5], Red);

    // Offsets 3 across and 4 down show the screen from (3, 4) on.
    feed(d, cdgPacket(CdgDecoder::ScrollCopy, {0, 0x03, 0x04}));
    d.render(frame.data(), CdgDecoder::Width);
    EXPECT_EQ(frame[8 * 300 + 3], Green);
    EXPECT_EQ(frame[8 * 300 + 2], Red);
}

TEST(CdgTrack, FollowsTimeBothWaysAndIgnoresATrailingPartialPacket) {
    std::map<int, std::vector<uint8_t>> packets = {
        {0, colourTablePacket(false, {0x000, 0xF00, 0x0F0})},
        {1, cdgPacket(CdgDecoder::MemoryPreset, {1})},
        {300, cdgPacket(CdgDecoder::MemoryPreset, {2})},  // due at 1.0 s
    };
    QByteArray bytes = cdgFile(600, packets);
    bytes.append(QByteArray(23, '\x09'));  // a cut-off packet
    CdgTrack track(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(track.packetCount(), 600u);

    const struct {
        double seconds;
        int colour;
    } steps[] = {{0.5, 1}, {0.9999, 1}, {1.0, 2}, {1.5, 2}, {0.2, 1}, {100.0, 2}, {-1.0, 0}};
    for (const auto& s : steps) {
        track.advanceTo(int64_t(s.seconds * 1e9));
        EXPECT_EQ(track.decoder().pixel(100, 100), s.colour) << s.seconds;
    }
}

TEST(LrcLyrics, TagsTimesOffsetAndWordTags) {
    const QByteArray lrc =
        "[ti:Song]\r\n[ar:Singer]\r\n[offset:+500]\r\n"
        "[00:03.00][00:05.25]Chorus\r\n"
        "[00:01.50]<00:01.50>Hel<00:02.00>lo\r\n"
        "no tag at all\r\n"
        "[xx:yy]not a time\r\n"
        "[01:02]Minute\n"
        "[00:07.5]Tenths\r"
        "[00:08:25]Colon\n"
        "[00:09.123]Millis\n"
        "[00:10.00]\n";
    const LyricLines lines = ParseLrc(lrc);
    const struct {
        int64_t ms;
        const char* text;
    } expected[] = {{1000, "Hello"}, {2500, "Chorus"}, {4750, "Chorus"}, {7000, "Tenths"}, {7750, "Colon"},
                    {8623, "Millis"}, {9500, ""},      {61500, "Minute"}};
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].timeMs, expected[i].ms) << i;
        EXPECT_EQ(lines[i].text, QString::fromUtf8(expected[i].text)) << i;
    }
}

TEST(LrcLyrics, ChineseInGbkAndUtf8AndNegativeOffset) {
    const QString text = QStringLiteral("月亮代表我的心");
    QStringEncoder gbk("GB18030");
    const QByteArray gbkBytes = QByteArray("[offset:-250]\n[00:01.00]") + QByteArray(gbk(text));
    const QByteArray utf8Bytes = "[00:01.00]" + text.toUtf8();
    for (const QByteArray& bytes : {gbkBytes, utf8Bytes}) {
        const LyricLines lines = ParseLrc(bytes);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, text);
    }
    EXPECT_EQ(ParseLrc(gbkBytes)[0].timeMs, 1250);
    // An offset that would put a line before the start shows it from the start.
    EXPECT_EQ(ParseLrc("[offset:5000]\n[00:01.00]a")[0].timeMs, 0);
    EXPECT_EQ(ParseLrc("[offset:99999999999999999999]\n[00:01.00]a").size(), 1u);
    EXPECT_TRUE(ParseLrc(QByteArray()).empty());
}

TEST(LyricLines, LineAtATime) {
    const LyricLines lines = {{1000, "a"}, {2000, "b"}, {2000, "c"}, {5000, "d"}};
    const struct {
        int64_t ms;
        int line;
    } cases[] = {{0, -1}, {999, -1}, {1000, 0}, {1999, 0}, {2000, 2}, {4999, 2}, {5000, 3}, {999999, 3}};
    for (const auto& c : cases) EXPECT_EQ(LyricLineAt(lines, c.ms), c.line) << c.ms;
    EXPECT_EQ(LyricLineAt({}, 5000), -1);
}

// A KAR song at 60 beats a minute (a quarter is a second at 480 ticks).
MidiFile karSong(bool lyricEvents, bool tempoChange) {
    MidiFile midi(480);
    MidiFile::Track conductor = {MidiFile::tempo(0, 1000000)};
    if (tempoChange) conductor.push_back(MidiFile::tempo(960, 500000));  // twice as fast from 2 s
    midi.addTrack(conductor);
    const uint8_t type = lyricEvents ? 0x05 : 0x01;
    MidiFile::Track words = {
        MidiFile::meta(0, 0x01, "@KMIDI KARAOKE FILE"), MidiFile::meta(0, 0x01, "@TSong title"),
        MidiFile::meta(480, type, "\\Hel"),  MidiFile::meta(720, type, "lo"),
        MidiFile::meta(1440, type, "/World"),
    };
    midi.addTrack(words);
    midi.addTrack({MidiFile::note(0, true, 60), MidiFile::note(240, true, 64), MidiFile::note(480, false, 60),
                   MidiFile::note(500, false, 64)});
    return midi;
}

TEST(KarLyrics, LinesTimedThroughTheTempoMap) {
    const struct {
        bool lyricEvents, tempoChange;
        int64_t worldMs;
    } cases[] = {{false, false, 3000}, {true, false, 3000}, {false, true, 2500}};
    for (const auto& c : cases) {
        const LyricLines lines = ParseKarLyrics(karSong(c.lyricEvents, c.tempoChange).bytes());
        ASSERT_EQ(lines.size(), 2u) << c.lyricEvents << c.tempoChange;
        EXPECT_EQ(lines[0].timeMs, 1000);
        EXPECT_EQ(lines[0].text, QStringLiteral("Hello"));
        EXPECT_EQ(lines[1].timeMs, c.worldMs);
        EXPECT_EQ(lines[1].text, QStringLiteral("World"));
    }
}

TEST(KarLyrics, LyricEventsWinOverTextAndLineEndsInside) {
    MidiFile midi(96);
    midi.addTrack({MidiFile::meta(0, 0x01, "ignored text"), MidiFile::meta(96, 0x05, "One\r"),
                   MidiFile::meta(192, 0x05, "Two"), MidiFile::meta(288, 0x05, " more\n")});
    const LyricLines lines = ParseKarLyrics(midi.bytes());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, QStringLiteral("One"));
    EXPECT_EQ(lines[0].timeMs, 500);  // 96 ticks a quarter at 120 beats a minute
    EXPECT_EQ(lines[1].text, QStringLiteral("Two more"));
    EXPECT_EQ(lines[1].timeMs, 1000);
}

TEST(KarLyrics, DamagedFilesGiveWhatWasReadBefore) {
    const QByteArray whole = karSong(false, false).bytes();
    // Cut inside the word track, after "lo": the first line is still there.
    const qsizetype cut = whole.indexOf("/World");
    const LyricLines cutLines = ParseKarLyrics(whole.left(cut - 3));
    ASSERT_EQ(cutLines.size(), 1u);
    EXPECT_EQ(cutLines[0].text, QStringLiteral("Hello"));

    // A meta event claiming more bytes than the track has.
    QByteArray overlong = whole;
    overlong[whole.indexOf("lo") - 1] = char(0x7F);
    EXPECT_LE(ParseKarLyrics(overlong).size(), 1u);

    for (const QByteArray& junk : {QByteArray(), QByteArray("MThd"), QByteArray("RIFF....."), whole.left(14)})
        EXPECT_TRUE(ParseKarLyrics(junk).empty());

    // SMPTE division: 25 frames of 40 ticks, so 1000 ticks a second.
    QByteArray smpte = karSong(false, false).bytes();
    smpte[12] = char(-25);
    smpte[13] = char(40);
    const LyricLines timed = ParseKarLyrics(smpte);
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_EQ(timed[0].timeMs, 480);
}

TEST(KaraokeItem, KindsAndCompanionAudioInOrderIgnoringCase) {
    EXPECT_EQ(KaraokeKindOf(QStringLiteral("/a/b.CDG")), KaraokeKind::Cdg);
    EXPECT_EQ(KaraokeKindOf(QStringLiteral("/a/b.lrc")), KaraokeKind::Lrc);
    EXPECT_EQ(KaraokeKindOf(QStringLiteral("/a/b.Kar")), KaraokeKind::Kar);
    EXPECT_EQ(KaraokeKindOf(QStringLiteral("/a/b.mp3")), KaraokeKind::None);
    EXPECT_EQ(KaraokeKindOf(QStringLiteral("/a/cdg")), KaraokeKind::None);

    QTemporaryDir dir;
    const QString item = dir.path() + QStringLiteral("/Song.cdg");
    writeFile(item, QByteArray(24, '\0'));
    EXPECT_TRUE(FindCompanionAudio(item).isEmpty());
    EXPECT_FALSE(PrepareKaraokeItem(item, KaraokeKind::Cdg, QFont()).has_value());
    const struct {
        const char* name;
        const char* expected;  // the companion once this file exists
    } steps[] = {{"song.FLAC", "song.FLAC"}, {"SONG.wav", "SONG.wav"}, {"Song.Ogg", "Song.Ogg"},
                 {"song.Mp3", "song.Mp3"},   {"Song.mp3", "Song.mp3"}};
    for (const auto& s : steps) {
        writeFile(dir.path() + u'/' + QString::fromUtf8(s.name), "x");
        EXPECT_EQ(FindCompanionAudio(item), dir.path() + u'/' + QString::fromUtf8(s.expected)) << s.name;
    }
    const auto prepared = PrepareKaraokeItem(item, KaraokeKind::Cdg, QFont());
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(prepared->audioPath, dir.path() + QStringLiteral("/Song.mp3"));
    EXPECT_EQ(prepared->screen->width(), 300);

    // A KAR item is its own audio; a missing item cannot be prepared.
    const QString kar = dir.path() + QStringLiteral("/tune.kar");
    writeFile(kar, karSong(false, false).bytes());
    const auto karItem = PrepareKaraokeItem(kar, KaraokeKind::Kar, QFont());
    ASSERT_TRUE(karItem.has_value());
    EXPECT_EQ(karItem->audioPath, kar);
    EXPECT_FALSE(PrepareKaraokeItem(dir.path() + QStringLiteral("/gone.kar"), KaraokeKind::Kar, QFont()));
}

TEST(LyricScreen, SungLineAboveInGoldNextLineBelowInGrey) {
    LyricScreen screen({{1000, QStringLiteral("第一行")}, {2000, QStringLiteral("Second")}}, KaraokeLyricFontOf({}));
    std::vector<uint32_t> frame(size_t(LyricScreen::Width) * LyricScreen::Height, 0xDEADBEEF);
    // The colours present in a band of lines.
    auto coloursIn = [&](int top) {
        std::set<uint32_t> colours;
        for (int y = top; y < top + LyricScreen::LineHeight; ++y)
            for (int x = 0; x < LyricScreen::Width; ++x) colours.insert(frame[size_t(y) * LyricScreen::Width + x]);
        return colours;
    };
    const struct {
        int64_t ms;
        bool sungShown, nextShown;
    } cases[] = {{0, false, true}, {1500, true, true}, {2500, true, false}};
    for (const auto& c : cases) {
        screen.render(c.ms * 1000000, frame.data(), LyricScreen::Width);
        const auto sung = coloursIn(LyricScreen::SungTop), next = coloursIn(LyricScreen::NextTop);
        EXPECT_EQ(sung.count(LyricScreen::SungColour) == 1, c.sungShown) << c.ms;
        EXPECT_EQ(next.count(LyricScreen::NextColour) == 1, c.nextShown) << c.ms;
        EXPECT_EQ(sung.count(LyricScreen::NextColour), 0u);
        EXPECT_EQ(frame[0], 0u);  // black background
    }
}

TEST(KaraokeFont, EntryGivesTheFamily) {
    EXPECT_EQ(KaraokeLyricFontOf(QStringLiteral("Noto Serif CJK SC")).families().value(0),
              QStringLiteral("Noto Serif CJK SC"));
    QFont described(QStringLiteral("DejaVu Sans"), 24);
    EXPECT_EQ(KaraokeLyricFontOf(described.toString()).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(KaraokeLyricFontOf(QString()).family().isEmpty());
}

}  // namespace
