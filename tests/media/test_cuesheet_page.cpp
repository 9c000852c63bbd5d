// The sheet page: what ShowCueSheet shows or hands to the picture show, and
// the seek a double click sends to a real media graph.
#include "CueSheetPage.h"
#include "FolderPictures.h"
#include "MediaFixtures.h"
#include "MediaGraph.h"
#include "PicShow.h"
#include "PlayerState.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

// Windows-style sheet: GBK bytes, CR LF line ends, the usual comment header.
const QString kAlbumSheet = QStringLiteral(
    "REM GENRE Pop\r\nREM DATE 1994\r\nREM DISCID 00000000\r\nREM COMMENT \"ExactAudioCopy\"\r\n"
    "PERFORMER \"王菲\"\r\nTITLE \"胡思乱想\"\r\nFILE \"Album.flac\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n    TITLE \"梦中人\"\r\n    INDEX 00 00:00:00\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    TITLE \"胡思乱想\"\r\n    INDEX 01 00:08:30\r\n"
    "  TRACK 03 AUDIO\r\n    TITLE \"Third\"\r\n    INDEX 01 00:12:45\r\n");

// Sheets are written as GB18030 bytes, the encoding the page must detect when no byte order mark
// is present.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

class CueSheetPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The page takes the total from DurationText: with 20 s, the track lengths and the end
        // marker below come out of this value.
        state_.DurationText = QStringLiteral("20 s 10 ms");
    }

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QString cell(int row, int column) const {
        const QTableWidgetItem* item = page_.CUEPlaylist->item(row, column);
        // A cell without an item reads as empty text, so cleared cells compare equal to "".
        return item ? item->text() : QString();
    }

    QTemporaryDir dir_;
    PlayerState state_;
    // page_ holds state_, which is declared above it and so constructed first; the spies come
    // after page_ because they need it to exist.
    CueSheetPage page_{state_};
    QSignalSpy sheetShown_{&page_, &CueSheetPage::showSheetPage};
    QSignalSpy picturesStarted_{&page_, &CueSheetPage::startFolderPictures};
};

}  // namespace

TEST_F(CueSheetPageTest, ListsTheSheetBesideTheAlbum) {
    const QString album = write("Album.flac", "x");
    write("album.CUE", gbk(kAlbumSheet));  // the name's case does not matter

    page_.ShowCueSheet(album);

    EXPECT_EQ(sheetShown_.count(), 1);
    EXPECT_EQ(picturesStarted_.count(), 0);
    EXPECT_EQ(page_.PanelName->text(), QStringLiteral("艺术家: 王菲    专辑: 胡思乱想"));
    // ShowCueSheet also rewrites the duration text in upper case.
    EXPECT_EQ(state_.DurationText, "20 S 10 MS");
    const QTableWidget* grid = page_.CUEPlaylist;
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(grid->columnCount(), 4);
    const int widths[] = {64, 408, 89, 4};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(grid->columnWidth(column), widths[column]);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    // With a 20 s total, track one runs 0 to 8 s, track two 8 to 12 s and track three 12 to 20 s;
    // the end-marker row shows only the total.
    const QStringList expected[] = {
        {"1", QStringLiteral("梦中人"), "0:08", "00:00:00"},
        {"2", QStringLiteral("胡思乱想"), "0:04", "00:08:30"},
        {"3", "Third", "0:08", "00:12:45"},
        {"", "", "", "00:20"},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(cell(row, column), expected[row][column]) << row << "," << column;
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(CueSheetPageTest, NoSheetToListStartsThePictureShowOfTheFolder) {
    write("Song.cue", gbk(kAlbumSheet));
    write("Big.cue", QByteArray());
    QFile big(dir_.filePath("Big.cue"));
    // Resizing past kMaxSheetBytes makes Big.cue too large, so the sheet beside Big.wav is refused
    // without any real content being written.
    ASSERT_TRUE(big.resize(CueSheetPage::kMaxSheetBytes + 1));  // sparse: nothing real to read
    const struct {
        const char* what;
        QString item;
    } cases[] = {
        {"no sheet beside the file", write("Lonely.flac", "x")},
        {"an MP3 with a sheet", write("Song.mp3", "x")},
        {"an AAC with a sheet", write("Song.AAC", "x")},
        {"a sheet that cannot be read", write("Big.wav", "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the picture spy is cleared for each case; the sheet spy is never cleared, so it
        // must stay at zero through all four cases.
        picturesStarted_.clear();
        page_.ShowCueSheet(c.item);
        ASSERT_EQ(picturesStarted_.count(), 1);
        // The signal carries the item's folder with a trailing slash.
        EXPECT_EQ(picturesStarted_.first().first().toString(), dir_.path() + "/");
        EXPECT_EQ(sheetShown_.count(), 0);
    }
}

TEST_F(CueSheetPageTest, AMissingSheetStartsTheShowOfTheItemsFolder) {
    // Wired as the main window wires it.
    TPicShow view;
    FolderPictures pictures(&view);
    QObject::connect(&page_, &CueSheetPage::startFolderPictures, &pictures,
                     [&](const QString& folder) { pictures.ShowFolderPictures(folder, true); });
    QImage cover(32, 32, QImage::Format_RGB32);
    cover.fill(Qt::yellow);
    ASSERT_TRUE(cover.save(dir_.filePath("Cover.JPG"), "JPG"));

    page_.ShowCueSheet(write("Track.mp3", "x"));
    EXPECT_EQ(view.picturePath(), dir_.filePath("Cover.JPG"));
    // With the signal wired as in the main window, a missing sheet puts the folder's only picture
    // in the view and starts the picture timer.
    EXPECT_TRUE(pictures.TimerImage.isActive());
}

TEST_F(CueSheetPageTest, ANewSheetStartsFromClearedCells) {
    const QString first = write("First.ape", "x");
    write("First.cue", gbk(kAlbumSheet));
    const QString second = write("Second.ape", "x");
    // The second sheet has no PERFORMER, so its caption begins with the four-space separator. Its
    // TITLE "One" is the fifth counted line and so is a track, and since the track has no INDEX 01
    // its start and length stay empty after the longer first listing.
    write("Second.cue", "TITLE \"Only\"\nFILE x\nTRACK 01\nTRACK 01 AUDIO\nTITLE \"One\"\n");
    page_.ShowCueSheet(first);
    page_.ShowCueSheet(second);
    ASSERT_EQ(page_.CUEPlaylist->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), "One");
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_EQ(cell(0, 2), "");  // no start time: no length
    EXPECT_EQ(cell(1, 3), "00:20");
    EXPECT_EQ(page_.PanelName->text(), QStringLiteral("    专辑: Only"));
}

TEST_F(CueSheetPageTest, DoubleClickSeeksTheGraphToTheTrackStart) {
    // The sink variables are set before MediaGraph is constructed, and they are cleared at the end
    // so that later tests do not see them.
    qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=true");
    qputenv("LYRABOX_VIDEO_SINK", "fakesink sync=true");
    // The file lasts 20 s, the same as the DurationText the page uses.
    const QString album = fixtures::makeFlac(dir_.path(), "Album.flac", 440, 880, 20.0);
    write("Album.cue", gbk(kAlbumSheet));
    page_.ShowCueSheet(album);
    ASSERT_EQ(page_.CUEPlaylist->rowCount(), 4);

    // Nothing plays yet: a double click changes nothing and does not fail.
    MediaGraph graph;
    page_.setGraph(&graph);
    // Row 2 is track three.
    page_.CUEPlaylist->setCurrentCell(2, 0);
    page_.CUEPlaylistDblClick();
    EXPECT_FALSE(graph.active());

    graph.setActive(true);
    graph.renderFile(album);
    graph.pause();
    // The test waits until paused playback reports a position, so a seek has a running graph to
    // act on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.positionNs() >= 0; }, 5000));

    // Track 3 starts at 00:12:45: 12 s and 45/75 s.
    page_.CUEPlaylistDblClick();
    // 12 s plus 45/75 s is 12.6 s, written in nanoseconds; the check allows 50 ms either way.
    const int64_t target = 12'600'000'000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::llabs(graph.positionNs() - target) < 50'000'000; }, 5000))
        << graph.positionNs();

    // The end marker does not seek.
    page_.CUEPlaylist->setCurrentCell(3, 0);
    page_.CUEPlaylistDblClick();
    // Pending events are processed so that any seek the end-marker row might have started would
    // already show in the position.
    QCoreApplication::processEvents();
    EXPECT_LT(std::llabs(graph.positionNs() - target), 50'000'000);

    // A double click on the grid reaches the handler: track 2 starts at 00:08:30.
    page_.CUEPlaylist->setCurrentCell(1, 0);
    // Emitting the grid's own signal checks that it is connected to the handler; 8 s plus 30/75 s
    // is 8.4 s.
    emit page_.CUEPlaylist->cellDoubleClicked(1, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::llabs(graph.positionNs() - 8'400'000'000) < 50'000'000; }, 5000))
        << graph.positionNs();

    // The graph is made inactive before the sink variables are cleared.
    graph.setActive(false);
    qunsetenv("LYRABOX_AUDIO_SINK");
    qunsetenv("LYRABOX_VIDEO_SINK");
}
