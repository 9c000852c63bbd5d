// The sheet parser over bytes: header and track parts, value cuts, lengths,
// the end marker, encodings, and finding the sheet beside a media file.
#include "CueSheet.h"
#include "SheetText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

// The caption expected for PERFORMER "A" and TITLE "B": the two parts are separated by four
// spaces.
const QString kCaptionAB = QStringLiteral("艺术家: A    专辑: B");

// The default total of 7 min 2 s gives the end marker "07:02" and, for one track starting at
// 00:00:00, the length "7:02"; the 100 ms is dropped.
CueSheetListing parse(const QStringList& lines, const QString& duration = QStringLiteral("7mn 2s 100ms")) {
    return ParseCueSheetLines(lines, duration);
}

// trackCount leaves out the end-marker row, so only the titles of real tracks are collected.
QStringList titles(const CueSheetListing& listing) {
    QStringList result;
    for (qsizetype i = 0; i < listing.trackCount(); ++i)
        result << listing.rows[i].title;
    return result;
}

// Four comments, the album part, then one track: the usual layout.
const QStringList kSimpleSheet = {
    "REM GENRE Pop", "REM DATE 2001", "REM DISCID 00000000", "REM COMMENT \"x\"",
    "PERFORMER \"A\"", "TITLE \"B\"", "FILE \"B.flac\" WAVE", "  TRACK 01 AUDIO",
    "    TITLE \"C\"", "    INDEX 01 00:00:00",
};

}  // namespace

TEST(CueSheetParse, ListsAlbumCaptionTrackAndEndMarker) {
    const CueSheetListing listing = parse(kSimpleSheet);
    EXPECT_EQ(listing.caption, kCaptionAB);
    ASSERT_EQ(listing.rows.size(), 2);
    EXPECT_EQ(listing.rows[0].number, "1");
    EXPECT_EQ(listing.rows[0].title, "C");
    EXPECT_EQ(listing.rows[0].start, "00:00:00");
    // Lengths are written as m:ss, while the end marker below uses two-digit minutes.
    EXPECT_EQ(listing.rows[0].length, "7:02");
    const CueSheetRow& end = listing.rows[1];
    // The end-marker row carries only a start, which is the total duration.
    EXPECT_TRUE(end.number.isEmpty() && end.title.isEmpty() && end.length.isEmpty());
    EXPECT_EQ(end.start, "07:02");
}

TEST(CueSheetParse, KeywordRulesAndValueCuts) {
    struct Case {
        const char* what;
        QStringList lines;
        QString caption;
        QStringList titles;
    };
    // With four counted header lines, the fourth is TRACK 01, so every title that follows is a
    // track title only.
    const QString header[] = {"PERFORMER \"A\"", "TITLE \"B\"", "FILE \"x.wav\" WAVE", "TRACK 01 AUDIO"};
    const auto sheet = [&](std::initializer_list<QString> tracks) {
        QStringList lines(std::begin(header), std::end(header));
        lines << QStringList(tracks);
        return lines;
    };
    // Counted lines are those that are not REM comments with text: blank lines and a bare "REM"
    // count, "REM x" and "rem x" do not. PERFORMER and TITLE up to the fourth counted line make
    // the caption, and a TITLE on the fourth counted line is also the first track.
    const Case cases[] = {
        {"unquoted title gives the same text", sheet({"TITLE Song Name", "TITLE \"Song Name\""}), kCaptionAB,
         {"Song Name", "Song Name"}},
        {"unquoted performer", {"PERFORMER Some One", "TITLE \"B\"", "FILE x", "TRACK 01"},
         QStringLiteral("艺术家: Some One    专辑: B"), {}},
        {"lower-case title is no keyword", sheet({"title \"lower\"", "TITLE \"upper\""}), kCaptionAB, {"upper"}},
        {"lower-case rem marks a comment", {"rem x", "rem y", "PERFORMER \"A\"", "TITLE \"B\"", "FILE x", "TRACK 01", "TITLE \"T\""},
         kCaptionAB, {"T"}},
        {"REM alone counts as a line", {"REM", "REM", "PERFORMER \"A\"", "TITLE \"B\"", "TITLE \"T\""}, kCaptionAB,
         {"B", "T"}},
        {"empty lines count", {"", "PERFORMER \"A\"", "", "TITLE \"B\"", "TITLE \"T\""}, kCaptionAB, {"B", "T"}},
        {"blanks and control characters trimmed", sheet({"\t  TITLE \"Tab\" \x01"}), kCaptionAB, {"Tab"}},
        {"album title on the fourth counted line also starts a track",
         {"CATALOG 1", "FILE x", "PERFORMER \"A\"", "REM c", "TITLE \"B\"", "TRACK 01", "TITLE \"T\""}, kCaptionAB,
         {"B", "T"}},
        {"a title after the fourth line is only a track", {"PERFORMER \"A\"", "FILE x", "CATALOG 1", "TRACK 01", "TITLE \"B\""},
         QStringLiteral("艺术家: A"), {"B"}},
        // Values are cut at fixed positions that assume the keyword starts the line.
        {"comment lines right after the fourth are read by both parts",
         {"PERFORMER \"A\"", "FILE x", "CATALOG 1", "TRACK 01", "REM TITLE \"B\""},
         QStringLiteral("艺术家: A    专辑: LE \"B"), {"LE \"B"}},
        {"lines too short for the cut give empty values", {"PERFORMER\"", "TITLE\"", "TITLE", "TRACK 01", "TITLE \"\""},
         QStringLiteral("艺术家:     专辑: "), {""}},
        {"no track titles: only the end marker", {"PERFORMER \"A\""}, QStringLiteral("艺术家: A"), {}},
        {"empty sheet", {}, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CueSheetListing listing = parse(c.lines);
        EXPECT_EQ(listing.caption, c.caption);
        EXPECT_EQ(titles(listing), c.titles);
        // Row numbers run 1, 2, 3 in order, whatever number the TRACK lines carry.
        for (qsizetype i = 0; i < listing.trackCount(); ++i)
            EXPECT_EQ(listing.rows[i].number, QString::number(i + 1));
    }
}

TEST(CueSheetParse, OnlyIndex01SetsTheStartOfTheTrackBegunLast) {
    // The INDEX 01 before any track is ignored, and INDEX 00 never sets a start.
    const CueSheetListing listing = parse({"REM a", "PERFORMER \"A\"", "TITLE \"B\"", "FILE x", "INDEX 01 09:09:09",
                                           "TRACK 01", "TITLE \"one\"", "INDEX 00 00:00:00", "INDEX 01 00:00:00",
                                           "TRACK 02", "TITLE \"two\"", "INDEX 00 03:20:00", "INDEX 01 03:25:40"});
    ASSERT_EQ(listing.trackCount(), 2);
    EXPECT_EQ(listing.rows[0].start, "00:00:00");
    EXPECT_EQ(listing.rows[1].start, "03:25:40");
    // Frames are dropped before subtracting: 03:25:40 counts as 205 s, so track one is 205 s =
    // "3:25", and track two runs from 205 s to the 422 s total, 217 s = "3:37".
    EXPECT_EQ(listing.rows[0].length, "3:25");
    EXPECT_EQ(listing.rows[1].length, "3:37");
    EXPECT_EQ(listing.rows[2].start, "07:02");
}

TEST(CueSheetParse, UnsoundTimesLeaveLengthsEmptyAndListTheRest) {
    struct Case {
        const char* what;
        QStringList starts;  // empty: the track has no INDEX 01
        QString duration;
        QStringList lengths;
        QString endMarker;
    };
    // A length needs both its own start and the next start (or the total) to be readable and in
    // order; otherwise the cell is empty but the rest of the row is still listed. Minutes must
    // have two digits, so "100:05:00" is refused, though the end marker may show "110:00". With a
    // 360 s total and a last start of 300 s the last length is "1:00".
    const Case cases[] = {
        {"sound times", {"00:00:00", "03:25:40", "05:00:74"}, "7mn 2s 100ms", {"3:25", "1:35", "2:02"}, "07:02"},
        {"start of 100 minutes or more", {"00:00:00", "99:00:00", "100:05:00"}, "1h 50mn 0s",
         {"99:00", "", ""}, "110:00"},
        {"track without INDEX 01", {"00:00:00", "", "04:00:00"}, "5mn", {"", "", "1:00"}, "05:00"},
        {"malformed start", {"00:00:00", "3:00:00", "04:61:00", "05:00:00"}, "6mn", {"", "", "", "1:00"}, "06:00"},
        {"unreadable total", {"00:00:00", "03:00:00"}, "", {"3:00", ""}, ""},
        {"total before the last start", {"00:00:00", "03:00:00"}, "2mn 10s", {"3:00", ""}, "02:10"},
        {"total under a minute", {"00:00:00", "00:03:00"}, "6 s 966 ms", {"0:03", "0:03"}, "00:06"},
        {"next start before this one", {"02:00:00", "01:00:00"}, "3mn", {"", "2:00"}, "03:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = {"PERFORMER \"A\"", "TITLE \"B\"", "FILE x", "TRACK 00"};
        for (const QString& start : c.starts) {
            lines << "TITLE \"t\"";
            if (!start.isEmpty())
                lines << "INDEX 01 " + start;
        }
        const CueSheetListing listing = parse(lines, c.duration);
        ASSERT_EQ(listing.trackCount(), c.starts.size());
        for (qsizetype i = 0; i < listing.trackCount(); ++i) {
            EXPECT_EQ(listing.rows[i].start, c.starts[i]) << "row " << i;
            EXPECT_EQ(listing.rows[i].length, c.lengths[i]) << "row " << i;
        }
        EXPECT_EQ(listing.rows.last().start, c.endMarker);
    }
}

TEST(CueSheetParse, DurationTextInBothWordings) {
    const struct {
        QString text;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"45MN 30S 500MS", 45 * 60 + 30}, {"45mn 30s 500ms", 45 * 60 + 30}, {"1H 5MN 9S 20MS", 3909},
        {"1 h 5 min 9 s", 3909},         {"45 min 30 s 500 ms", 2730},     {"6 s 966 ms", 6},
        {"2 min", 120},                  {"500 ms", std::nullopt},          {"", std::nullopt},
        {"nonsense", std::nullopt},      {"99999999999999999999 h", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationTextSeconds(c.text), c.seconds) << c.text.toStdString();
}

TEST(CueSheetParse, StartCellToSeekUnits) {
    const struct {
        QString cell;
        std::optional<int64_t> units;
    } cases[] = {
        {"03:25:45", 2'056'000'000}, {"00:00:00", 0},          {"00:00:74", 9'866'666},
        {"99:59:74", (99 * 60 + 59) * 10'000'000LL + 9'866'666},
        {"100:00:00", std::nullopt}, {"3:25:45", std::nullopt}, {"03:60:00", std::nullopt},
        {"03:25:75", std::nullopt},  {"", std::nullopt},        {"07:02", std::nullopt},
        {"0a:00:00", std::nullopt},  {"03:25:45 ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CueStartTo100ns(c.cell), c.units) << c.cell.toStdString();
}

TEST(CueSheetText, EncodingsGiveTheSameListing) {
    const QString text = QStringLiteral("PERFORMER \"王菲\"\r\nTITLE \"唱游\"\r\nFILE \"唱游.ape\" WAVE\r\n  TRACK 01 AUDIO\r\n"
                                        "    TITLE \"催眠\"\r\n    INDEX 01 00:00:00\r\n");
    // GB18030 stands in for GBK, since it covers the GBK bytes.
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    const QByteArray utf8 = text.toUtf8();
    QStringEncoder utf16le(QStringConverter::Utf16LE), utf16be(QStringConverter::Utf16BE);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"GBK without a mark", QByteArray(gbk.encode(text))},
        {"UTF-8 without a mark", utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16LE with its mark", "\xFF\xFE" + QByteArray(utf16le.encode(text))},
        {"UTF-16BE with its mark", "\xFE\xFF" + QByteArray(utf16be.encode(text))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CueSheetListing listing = ParseCueSheet(c.bytes, "4mn 1s");
        EXPECT_EQ(listing.caption, QStringLiteral("艺术家: 王菲    专辑: 唱游"));
        EXPECT_EQ(titles(listing), QStringList{QStringLiteral("催眠")});
        // "4mn 1s" is 241 s, so the single track from 00:00:00 lasts "4:01".
        EXPECT_EQ(listing.rows[0].length, "4:01");
    }
}

TEST(CueSheetText, LineEndsSplitLikeATextList) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"", {}},
        {"\n", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitSheetLines(c.text), c.lines) << c.text.toStdString();
}

TEST(CueSheetFile, FindsTheSheetBesideTheMediaFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto touch = [&](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch("Album.flac");
    touch("ALBUM.CUE");
    touch("a.b.ape");
    touch("a.b.cue");
    touch("noext");
    touch("noext.cue");
    touch("Song.wav");
    // A folder with the sheet's name is passed over, so Song.wav has no sheet.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Song.cue"));  // a folder is no sheet

    // The sheet has the media file's base name with a .cue extension and is matched without regard
    // to case.
    EXPECT_EQ(FindCueSheetFile(dir.filePath("Album.flac")), dir.filePath("ALBUM.CUE"));
    // Only the last extension is replaced, so "a.b.ape" looks for "a.b.cue", and a name with no
    // extension gets ".cue" added.
    EXPECT_EQ(FindCueSheetFile(dir.filePath("a.b.ape")), dir.filePath("a.b.cue"));
    EXPECT_EQ(FindCueSheetFile(dir.filePath("noext")), dir.filePath("noext.cue"));
    EXPECT_EQ(FindCueSheetFile(dir.filePath("Song.wav")), QString());
    EXPECT_EQ(FindCueSheetFile(dir.filePath("missing/x.flac")), QString());

    // The folder keeps its trailing slash, so the root folder is "/".
    EXPECT_EQ(MediaFolderOf(dir.filePath("Album.flac")), dir.path() + "/");
    EXPECT_EQ(MediaFolderOf("/a.flac"), "/");
    // Only the final extension counts, in any case: mp3 and aac items ignore their sheets, while a
    // folder name with a dot, or "mp3" with no dot, does not.
    for (const char* ignored : {"x.mp3", "x.MP3", "x.aac", "/m.p3/x.Aac"})
        EXPECT_TRUE(IgnoresCueSheet(ignored)) << ignored;
    for (const char* kept : {"x.flac", "x.APE", "x.wav", "mp3", "x.mp3.flac"})
        EXPECT_FALSE(IgnoresCueSheet(kept)) << kept;
}
