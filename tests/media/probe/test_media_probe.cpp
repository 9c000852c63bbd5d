// The media probe on real files read by the installed libmediainfo: the
// fields as this library version answers them, the stream-selection rule,
// DurationText, the "#k: ..." captions and the karaoke and DVD substitutions.
#include "FileNames.h"
#include "MediaFixtures.h"
#include "MediaInfoFile.h"
#include "MediaProbe.h"
#include "PlayerState.h"
#include "ProbeFixtures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace {

// The library words short lengths as "840 ms" or "1 s 44 ms".
const QString kDuration = QStringLiteral("^(\\d+ s )?\\d+ ms$");

// Holds the path of every generated file, plus the temporary folder that must outlive them. Test
// cases name a file through a pointer to one of these members.
struct Media {
    std::unique_ptr<QTemporaryDir> dir;
    QString mp3, flac, matroska, mpeg1, mpeg2, mpeg1TwoAudio, mpeg1Silent, silentMatroska, eightAudio, tagged,
        noise;
};

// Made once for the whole program: ffmpeg is the slow part.
const Media& media() {
    // Built once, on the first call to media(), as a function-local static, so every test shares
    // the same files. If the scratch folder cannot be made, the exception escapes from the first
    // test that asks for media.
    static Media m = [] {
        Media made;
        // LYRABOX_TEST_TMP overrides the system temp root. The folder is created first in case it
        // does not exist yet.
        const QString scratch = qEnvironmentVariable("LYRABOX_TEST_TMP", QDir::tempPath());
        QDir().mkpath(scratch);
        made.dir = std::make_unique<QTemporaryDir>(QDir(scratch).filePath(QStringLiteral("probe-XXXXXX")));
        if (!made.dir->isValid()) throw std::runtime_error("no scratch folder under " + scratch.toStdString());
        const QString d = made.dir->path();
        made.mp3 = fixtures::makeMp3(d, "song.mp3", 440, 660);
        made.flac = fixtures::makeFlac(d, "song.flac", 440, 660);
        made.matroska = fixtures::makeMultiAudioVideo(d, "two.mkv", {440, 660});
        made.mpeg1 = probefixtures::makeProgramStream(d, "mpeg1.mpg", "mpeg1video", 1);
        made.mpeg2 = probefixtures::makeProgramStream(d, "mpeg2.vob", "mpeg2video", 1);
        made.mpeg1TwoAudio = probefixtures::makeProgramStream(d, "mpeg1two.mpg", "mpeg1video", 2);
        made.mpeg1Silent = probefixtures::makeProgramStream(d, "silent.mpg", "mpeg1video", 0);
        made.silentMatroska = fixtures::makeMultiAudioVideo(d, "silent.mkv", {});
        // Eight audio tracks, two more than the six caption slots the probe fills.
        made.eightAudio = fixtures::makeMultiAudioVideo(d, "eight.mkv", {220, 330, 440, 550, 660, 770, 880, 990});
        // The first track is tagged "chi" and the second is left untagged.
        made.tagged = probefixtures::makeTaggedVideo(d, "tagged.mkv", {"chi", ""});
        // Random bytes under an .mp3 name, so the extension alone cannot make the file readable.
        made.noise = fixtures::makeRandomBytes(d, "noise.mp3");
        return made;
    }();
    return m;
}

// An unanchored search: callers add ^ and $ themselves when the whole text must match.
bool matches(const QString& text, const QString& pattern) {
    return QRegularExpression(pattern).match(text).hasMatch();
}

// ---- the field mapping, against what libmediainfo answers for real files ----

struct FieldCase {
    const char* what;
    // Read as media().*file, which also triggers the one-time creation of the media.
    QString Media::*file;
    MediaStream stream;
    int index;
    MediaField field;
    QString pattern;  // a regular expression the value must match in full
};

// Each case opens a fresh MediaInfoFile and wraps its pattern in ^( )$. An alternation cannot
// match only part of the value, and an empty pattern demands an empty answer, as for the silent
// stream's audio count and the mp3's missing video stream.
TEST(MediaInfoFields, AnswersEveryFieldForRealFiles) {
    const FieldCase cases[] = {
        {"mp3 format", &Media::mp3, MediaStream::General, 0, MediaField::Format, "MPEG Audio"},
        {"mp3 duration", &Media::mp3, MediaStream::General, 0, MediaField::Duration, kDuration},
        {"mp3 size", &Media::mp3, MediaStream::General, 0, MediaField::FileSize, "\\d+(\\.\\d+)? KiB"},
        {"mp3 audio count", &Media::mp3, MediaStream::General, 0, MediaField::AudioCount, "1"},
        {"mp3 codec", &Media::mp3, MediaStream::Audio, 0, MediaField::Codec, "MPEG-1 Audio Layer 3"},
        {"mp3 rate", &Media::mp3, MediaStream::Audio, 0, MediaField::SamplingRate, "44100"},
        {"mp3 channels", &Media::mp3, MediaStream::Audio, 0, MediaField::Channels, "2"},
        {"mp3 bit rate", &Media::mp3, MediaStream::Audio, 0, MediaField::BitRate, "192 kb/s"},
        {"flac codec", &Media::flac, MediaStream::Audio, 0, MediaField::Codec, "FLAC"},
        {"matroska format", &Media::matroska, MediaStream::General, 0, MediaField::Format, "Matroska"},
        {"matroska duration", &Media::matroska, MediaStream::General, 0, MediaField::Duration, kDuration},
        {"matroska video codec", &Media::matroska, MediaStream::Video, 0, MediaField::Codec, "AVC"},
        {"matroska width", &Media::matroska, MediaStream::Video, 0, MediaField::Width, "160"},
        {"matroska height", &Media::matroska, MediaStream::Video, 0, MediaField::Height, "120"},
        {"matroska aspect", &Media::matroska, MediaStream::Video, 0, MediaField::AspectRatio, "4:3"},
        {"matroska frame rate", &Media::matroska, MediaStream::Video, 0, MediaField::FrameRate, "25\\.000 FPS"},
        {"matroska second audio", &Media::matroska, MediaStream::Audio, 1, MediaField::Codec, "FLAC"},
        {"tagged language", &Media::tagged, MediaStream::Audio, 0, MediaField::Language, "Chinese"},
        {"untagged language", &Media::tagged, MediaStream::Audio, 1, MediaField::Language, ""},
        {"program stream format", &Media::mpeg1, MediaStream::General, 0, MediaField::Format, "MPEG-PS"},
        {"mpeg-1 video", &Media::mpeg1, MediaStream::Video, 0, MediaField::Codec, "MPEG-1 Video"},
        {"mpeg-2 video", &Media::mpeg2, MediaStream::Video, 0, MediaField::Codec, "MPEG-2 Video"},
        {"mp2 codec", &Media::mpeg1, MediaStream::Audio, 0, MediaField::Codec, "MPEG-1 Audio Layer 2"},
        {"mpeg video bit rate", &Media::mpeg2, MediaStream::Video, 0, MediaField::BitRate, "\\d+ kb/s"},
        {"no audio count", &Media::mpeg1Silent, MediaStream::General, 0, MediaField::AudioCount, ""},
        {"no such stream", &Media::mp3, MediaStream::Video, 0, MediaField::Codec, ""},
    };
    for (const FieldCase& c : cases) {
        MediaInfoFile file;
        // ASSERT ends the loop at the first file that will not open, since every later field check
        // would fail too.
        ASSERT_TRUE(file.open(media().*c.file)) << c.what;
        const QString value = file.value(c.stream, c.index, c.field);
        EXPECT_TRUE(matches(value, "^(" + c.pattern + ")$")) << c.what << ": " << value.toStdString();
    }
}

TEST(MediaInfoFields, ReadsNamesThatAreNotUtf8AndRefusesWhatItCannotRead) {
    const QString d = media().dir->path();
    // The name is built from raw bytes appended to the encoded folder and turned back into a
    // QString. open() must map it back to the same bytes that exist on disk.
    const QString odd = FileNames::decode(FileNames::encode(d) + QByteArray("/caf\xe9 \xff.mp3"));
    ASSERT_TRUE(QFile::copy(media().mp3, d + "/plain-copy.mp3"));
    // Renamed through the C call with encoded bytes, so the file on disk carries exactly those
    // bytes whatever QString would make of them.
    ASSERT_EQ(::rename(FileNames::encode(d + "/plain-copy.mp3").constData(), FileNames::encode(odd).constData()), 0);
    MediaInfoFile file;
    ASSERT_TRUE(file.open(odd));
    EXPECT_EQ(file.value(MediaStream::General, 0, MediaField::Format), "MPEG Audio");
    EXPECT_TRUE(file.report().contains("MPEG Audio"));

    // After a failed open, value() answers empty, so the previously opened file's fields do not
    // leak through.
    EXPECT_FALSE(file.open(d + "/missing.mp3"));
    EXPECT_TRUE(file.value(MediaStream::General, 0, MediaField::Format).isEmpty());
    EXPECT_FALSE(file.open(d));  // a folder is not a media file
    // A folder and random bytes are both refused, and audioCount() then reports zero.
    EXPECT_FALSE(file.open(media().noise));
    EXPECT_EQ(file.audioCount(), 0);
}

// ---- the probe ----

struct ProbeCase {
    const char* what;
    QString Media::*file;
    QString format;
    bool streamSelect;
    int audioCount;
    QString firstCaption;  // regular expression
};

// Each case starts with DurationText set to "previous", so the check shows the probe either
// overwrites it or clears it. Mp3 and FLAC leave stream selection off and Matroska turns it on. A
// program stream turns it on only with MPEG-2 video or with two audio streams.
TEST(MediaProbe, SetsStreamSelectionAndCaptionsByFormat) {
    const QString mp2 = "MPEG-1 Audio Layer 2 44100Hz 2ch 192 kb/s";
    const ProbeCase cases[] = {
        {"mp3", &Media::mp3, "MPEG AUDIO", false, 1, "#1: MPEG-1 Audio Layer 3 44100Hz 2ch 192 kb/s"},
        {"flac", &Media::flac, "FLAC", false, 1, "#1: FLAC 44100Hz 2ch \\d+(\\.\\d+)? kb/s"},
        {"matroska", &Media::matroska, "MATROSKA", true, 2, "#1: FLAC 44100Hz 2ch .*"},
        {"program stream, mpeg-1 video", &Media::mpeg1, "MPEG-PS", false, 1, "#1: " + mp2},
        {"program stream, mpeg-2 video", &Media::mpeg2, "MPEG-PS", true, 1, "#1: " + mp2},
        {"program stream, two audio streams", &Media::mpeg1TwoAudio, "MPEG-PS", true, 2, "#1: " + mp2},
        {"program stream without audio", &Media::mpeg1Silent, "MPEG-PS", false, 0, ""},
        {"matroska without audio", &Media::silentMatroska, "MATROSKA", true, 0, ""},
        {"unreadable bytes", &Media::noise, "", false, 0, ""},
    };
    for (const ProbeCase& c : cases) {
        PlayerState state;
        state.DurationText = "previous";
        const ProbeResult result = MediaProbe::ProbePlayingItem(state, media().*c.file);
        EXPECT_TRUE(result.probed) << c.what;
        EXPECT_EQ(result.format, c.format) << c.what;
        EXPECT_EQ(state.StreamSelectMode, c.streamSelect) << c.what;
        EXPECT_EQ(result.audioCount, c.audioCount) << c.what;
        EXPECT_TRUE(matches(result.captions[0], "^" + c.firstCaption + "$")) << c.what << ": "
                                                                          << result.captions[0].toStdString();
        // Every slot from audioCount up to the sixth must stay empty.
        for (int k = c.audioCount; k < 6; ++k) EXPECT_TRUE(result.captions[size_t(k)].isEmpty()) << c.what << k;
        // Unreadable bytes leave the format empty and clear DurationText. Every other file must
        // produce a length in the library's wording.
        if (c.format.isEmpty())
            EXPECT_TRUE(state.DurationText.isEmpty()) << c.what;
        else
            EXPECT_TRUE(matches(state.DurationText, kDuration)) << c.what << state.DurationText.toStdString();

        // A second call for the same item gives the same outputs.
        const ProbeResult again = MediaProbe::ProbePlayingItem(state, media().*c.file);
        // Repeating the probe on the same item must give identical captions.
        EXPECT_EQ(again.captions, result.captions) << c.what;
    }
}

// The mp3 alone would leave stream selection off, so this shows the probe only ever sets the flag
// and never clears it.
TEST(MediaProbe, NeverClearsStreamSelection) {
    PlayerState state;
    state.StreamSelectMode = true;
    MediaProbe::ProbePlayingItem(state, media().mp3);
    EXPECT_TRUE(state.StreamSelectMode);
}

// Eight streams are counted but only six captions are made, numbered #1 to #6 in stream order.
TEST(MediaProbe, CaptionsForTheFirstSixOfEightStreamsWithLanguageOnlyWhenTagged) {
    PlayerState state;
    const ProbeResult eight = MediaProbe::ProbePlayingItem(state, media().eightAudio);
    EXPECT_EQ(eight.audioCount, 8);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(eight.captions[size_t(k)].startsWith(QStringLiteral("#%1: FLAC 44100Hz 2ch ").arg(k + 1)))
            << eight.captions[size_t(k)].toStdString();

    const ProbeResult tagged = MediaProbe::ProbePlayingItem(state, media().tagged);
    EXPECT_TRUE(tagged.captions[0].endsWith(" [Chinese]")) << tagged.captions[0].toStdString();
    // The untagged second track must have no '[' anywhere, so no empty language suffix is
    // appended.
    EXPECT_TRUE(matches(tagged.captions[1], "^#2: FLAC 44100Hz 2ch [^\\[]*$")) << tagged.captions[1].toStdString();
}

TEST(MediaProbe, WritesCaptionsIntoBothMenusAndKeepsThemWhenNothingWasProbed) {
    // Twelve owned actions, six per menu, pre-labelled so the test can see which texts get
    // replaced.
    std::array<std::unique_ptr<QAction>, 12> owned;
    std::array<QAction*, 6> popup{}, main{};
    for (size_t k = 0; k < 6; ++k) {
        owned[k] = std::make_unique<QAction>(QStringLiteral("Stream 0%1").arg(k + 1));
        owned[k + 6] = std::make_unique<QAction>(QStringLiteral("Stream 0%1").arg(k + 1));
        popup[k] = owned[k].get();
        main[k] = owned[k + 6].get();
    }
    PlayerState state;
    MediaProbe::ApplyStreamCaptions(MediaProbe::ProbePlayingItem(state, media().matroska), popup, main);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(popup[k]->text(), main[k]->text());
        // The Matroska clip has two audio streams, so only slots 0 and 1 get text and the other
        // four are blanked in both menus.
        EXPECT_EQ(popup[k]->text().isEmpty(), k >= 2) << k;
    }
    const QString first = popup[0]->text();
    const QString duration = state.DurationText;

    // A missing file is not probed, so both the menu texts and DurationText keep their earlier
    // values.
    MediaProbe::ApplyStreamCaptions(MediaProbe::ProbePlayingItem(state, media().dir->path() + "/gone.mkv"), popup,
                                    main);
    EXPECT_EQ(popup[0]->text(), first);
    EXPECT_EQ(state.DurationText, duration);

    // A hand-made result checks that '&' is doubled in the menu text.
    ProbeResult ampersand;
    ampersand.probed = true;
    ampersand.captions[0] = "#1: A&B";
    MediaProbe::ApplyStreamCaptions(ampersand, popup, main);
    EXPECT_EQ(main[0]->text(), "#1: A&&B");  // shown as "A&B", not as a mnemonic
}

// ---- the karaoke and DVD substitutions ----

TEST(MediaProbe, KaraokeItemsProbeTheirMp3AndNothingWithoutIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Run once with an upper-case and once with a lower-case companion extension; the folder is
    // emptied between runs so only one companion exists.
    for (const char* companion : {"song.MP3", "song.mp3"}) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        const QString cdg = dir.path() + "/song.cdg";
        QFile(cdg).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::copy(media().mp3, dir.path() + "/" + companion));
        // Each of the three karaoke modes swaps the .cdg item for its mp3 companion, and
        // probedPath names that companion.
        for (bool PlayerState::*mode : {&PlayerState::CdgMode, &PlayerState::LrcMode, &PlayerState::KarMode}) {
            PlayerState state;
            state.*mode = true;
            const ProbeResult result = MediaProbe::ProbePlayingItem(state, cdg);
            EXPECT_TRUE(result.probed) << companion;
            EXPECT_EQ(result.probedPath, dir.path() + "/" + companion);
            EXPECT_EQ(result.format, "MPEG AUDIO");
            EXPECT_TRUE(result.captions[0].startsWith("#1: MPEG-1 Audio Layer 3"));
        }
    }
    // With the companion gone, nothing is probed, DurationText keeps its old text, and FileToProbe
    // returns empty.
    QFile::remove(dir.path() + "/song.mp3");
    PlayerState state;
    state.CdgMode = true;
    state.DurationText = "45mn 30s";
    const ProbeResult result = MediaProbe::ProbePlayingItem(state, dir.path() + "/song.cdg");
    EXPECT_FALSE(result.probed);
    EXPECT_EQ(state.DurationText, "45mn 30s");
    EXPECT_TRUE(MediaProbe::FileToProbe(state, dir.path() + "/song.cdg").isEmpty());
    // Outside karaoke mode the item itself is probed.
    EXPECT_EQ(MediaProbe::FileToProbe(PlayerState{}, dir.path() + "/song.cdg"), dir.path() + "/song.cdg");
}

TEST(MediaProbe, DvdItemProbesTheFirstTitleSet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString videoTs = dir.path() + "/VIDEO_TS";
    QDir().mkpath(videoTs);
    QFile ifo(videoTs + "/VIDEO_TS.IFO");
    ASSERT_TRUE(ifo.open(QIODevice::WriteOnly));
    // The IFO holds only its header text and no title set exists yet, so the lower-case item name
    // gives no probe.
    ifo.write("DVDVIDEO-VMG");
    ifo.close();
    PlayerState state;
    EXPECT_FALSE(MediaProbe::ProbePlayingItem(state, videoTs + "/video_ts.ifo").probed);  // no title set yet

    // The MPEG-2 program stream is copied in as the first title set's first VOB. Probing the IFO
    // item then reads that file and turns stream selection on.
    ASSERT_TRUE(QFile::copy(media().mpeg2, videoTs + "/VTS_01_1.VOB"));
    const ProbeResult result = MediaProbe::ProbePlayingItem(state, videoTs + "/VIDEO_TS.IFO");
    EXPECT_EQ(result.probedPath, videoTs + "/VTS_01_1.VOB");
    EXPECT_EQ(result.format, "MPEG-PS");
    EXPECT_TRUE(state.StreamSelectMode);

    // Discs mounted with lower-case names.
    ASSERT_TRUE(QFile::rename(videoTs + "/VTS_01_1.VOB", videoTs + "/vts_01_1.vob"));
    // The same lookup finds the VOB when its name is lower case.
    EXPECT_EQ(MediaProbe::FileToProbe(state, videoTs + "/VIDEO_TS.IFO"), videoTs + "/vts_01_1.vob");
}

}  // namespace
