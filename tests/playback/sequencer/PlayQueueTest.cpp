// The play queue's two grids: row counts, adding, the title rule, the rebuilds
// and the list's commands and keys.
#include "PlayQueue.h"
#include "PlayerState.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

namespace {

// Each test gets a fresh PlayerState and a PlayQueue built on it. Rows that hold files start at 1,
// and state.QueueEnd is the first free row.
class PlayQueueTest : public ::testing::Test {
protected:
    PlayerState state;
    // Members are built in declaration order, so state has to stay above queue. If it moved below,
    // the queue would be handed a PlayerState that has not been constructed yet.
    PlayQueue queue{state};

    void addFiles(int count) {
        // The single form is always used here, so the files get the titles song1, song2 and so on.
        // Those are the names that expectSongAt looks for.
        for (int i = 1; i <= count; ++i) queue.ADDtoList(QStringLiteral("/music/song%1.mp3").arg(i), true);
    }
    // Number, title and path of one row in both grids; they must agree.
    void expectRow(int row, int number, const QString& title, const QString& path) {
        // Tags each failure below with the row being checked, because expectRow is called many
        // times per test.
        SCOPED_TRACE(row);
        // The number column holds the row's number as text. The same three values must appear in
        // the visible and hidden grids.
        EXPECT_EQ(queue.visibleCell(row, PlayQueue::NumberColumn), QString::number(number));
        EXPECT_EQ(queue.visibleCell(row, PlayQueue::TitleColumn), title);
        EXPECT_EQ(queue.visibleCell(row, PlayQueue::PathColumn), path);
        EXPECT_EQ(queue.hiddenCell(row, PlayQueue::NumberColumn), QString::number(number));
        EXPECT_EQ(queue.hiddenCell(row, PlayQueue::TitleColumn), title);
        EXPECT_EQ(queue.hiddenCell(row, PlayQueue::PathColumn), path);
    }
    void expectEmptyRow(int row) {
        SCOPED_TRACE(row);
        // Column indices 0 to 2 cover the three columns that StartsEmptyWithSixRows counts.
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(queue.visibleCell(row, c).isEmpty());
            EXPECT_TRUE(queue.hiddenCell(row, c).isEmpty());
        }
    }
    // Row r holds song number `song`.
    void expectSongAt(int row, int song) {
        // The number column always equals the row, because both grids are renumbered after each
        // change. For example, expectSongAt(2, 3) expects "2", "song3" and "/music/song3.mp3".
        expectRow(row, row, QStringLiteral("song%1").arg(song), QStringLiteral("/music/song%1.mp3").arg(song));
    }
};

TEST_F(PlayQueueTest, StartsEmptyWithSixRows) {
    // An empty queue still shows six rows in each grid. QueueEnd is 1 and the selection sits on
    // the first row.
    EXPECT_EQ(queue.visibleModel()->rowCount(), 6);
    EXPECT_EQ(queue.hiddenModel()->rowCount(), 6);
    EXPECT_EQ(queue.visibleModel()->columnCount(), 3);
    EXPECT_EQ(state.QueueEnd, 1);
    EXPECT_EQ(queue.currentRow(), 1);
}

TEST_F(PlayQueueTest, SingleFormTrimsPathSetsTitleAndSelectsRow) {
    QSignalSpy selected(&queue, &PlayQueue::rowSelected);
    // The spaces around the path are trimmed. The title is the last path segment without its
    // extension, and the new row (1) is announced through rowSelected.
    queue.ADDtoList(QStringLiteral("  /Music/A/B/Song.mp3  "), true);
    expectRow(1, 1, QStringLiteral("Song"), QStringLiteral("/Music/A/B/Song.mp3"));
    EXPECT_EQ(state.QueueEnd, 2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    EXPECT_EQ(queue.currentRow(), 1);
}

TEST_F(PlayQueueTest, BlankInputChangesNothing) {
    addFiles(2);
    queue.setCurrentRow(1);
    QSignalSpy selected(&queue, &PlayQueue::rowSelected);
    // Null, spaces-only and line-break-only input are each tried in both forms. After two files,
    // QueueEnd stays 3, row 3 stays empty and nothing is selected.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\r\n"), QStringLiteral(" \t\r\n ")}) {
        for (bool single : {true, false}) {
            queue.ADDtoList(blank, single);
            EXPECT_EQ(state.QueueEnd, 3);
            EXPECT_EQ(queue.visibleModel()->rowCount(), 6);
            expectEmptyRow(3);
        }
    }
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(queue.currentRow(), 1);
}

TEST_F(PlayQueueTest, ListFormAddsEachLineInOrderUntrimmed) {
    // The list form splits the text at CR LF. The leading space of the second line is kept in the
    // path, but the title is still "Two". The selection ends on the last row added, here 2.
    queue.ADDtoList(QStringLiteral("/m/One.mp3\r\n /m/Two.flac\r\n"), false);
    expectRow(1, 1, QStringLiteral("One"), QStringLiteral("/m/One.mp3"));
    expectRow(2, 2, QStringLiteral("Two"), QStringLiteral(" /m/Two.flac"));
    EXPECT_EQ(state.QueueEnd, 3);
    EXPECT_EQ(queue.currentRow(), 2);
    // A tail of three characters or fewer is dropped; a last line without CR LF is taken whole.
    queue.ADDtoList(QStringLiteral("/m/Three.mp3\r\nab\r"), false);
    queue.ADDtoList(QStringLiteral("/m/Four.mp3"), false);
    // Only Three is added by the call with the "ab\r" tail, so Three takes row 3 and Four takes
    // row 4. QueueEnd becomes 5.
    expectRow(3, 3, QStringLiteral("Three"), QStringLiteral("/m/Three.mp3"));
    expectRow(4, 4, QStringLiteral("Four"), QStringLiteral("/m/Four.mp3"));
    EXPECT_EQ(state.QueueEnd, 5);
}

TEST_F(PlayQueueTest, RowCountsGrowToSevenOnTheFifthFileInBothGrids) {
    for (int i = 1; i <= 6; ++i) {
        addFiles(1);
        // Gives 6 rows for the first four files and files + 2 after that, so 7 rows after the
        // fifth file and 8 after the sixth.
        const int expected = i <= 4 ? 6 : i + 2;
        EXPECT_EQ(queue.visibleModel()->rowCount(), expected) << "after file " << i;
        EXPECT_EQ(queue.hiddenModel()->rowCount(), expected) << "after file " << i;
    }
}

TEST(PlayQueueTitle, TitleRule) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/Music/Pop/Singer/Song.Name.mp3", "Song.Name"},
        {"/Music/.mp3", ""},
        {"song.mp3", ""},                       // no separator: no title
        {"D:\\Music\\Song.mp3", ""},            // a backslash is an ordinary character
        {"/Music/A\\B.mp3", "A\\B"},
        {"/Music/NoExtension", "NoExtension"},
        {"/Music/dir.d/file", "file"},          // a dot in a folder is not an extension
        {"/Music/歌曲.flac", "歌曲"},
        {"/Music/", ""},
    };
    // The title is the text after the last '/', cut at its last dot if there is one. A path with
    // no '/' gives no title at all, as in "song.mp3".
    for (const auto& c : cases) EXPECT_EQ(PlayQueue::titleOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST_F(PlayQueueTest, RemoveRenumbersBothGrids) {
    addFiles(5);
    queue.setCurrentRow(2);
    // Removing row 2 of five moves songs 3 to 5 up one row and renumbers them. QueueEnd falls from
    // 6 to 5, while the row count stays at 7.
    queue.Menu_RemoveClick();
    EXPECT_EQ(state.QueueEnd, 5);
    expectSongAt(1, 1);
    expectSongAt(2, 3);
    expectSongAt(3, 4);
    expectSongAt(4, 5);
    expectEmptyRow(5);
    EXPECT_EQ(queue.visibleModel()->rowCount(), 7);
    EXPECT_EQ(queue.hiddenModel()->rowCount(), 7);
}

TEST_F(PlayQueueTest, RemoveLeavesQueueCursorAlone) {
    addFiles(3);
    state.QueueCursor = 3;
    queue.setCurrentRow(1);
    // Removing row 1 leaves QueueCursor at 3, even though the files below the removed row have
    // moved up.
    queue.Menu_RemoveClick();
    EXPECT_EQ(state.QueueCursor, 3);
}

TEST_F(PlayQueueTest, RemoveDoesNothingOnRowWithoutTitle) {
    queue.ADDtoList(QStringLiteral("untitled.mp3"), true);
    addFiles(1);
    queue.setCurrentRow(1);
    // "untitled.mp3" has no '/', so its title is empty and the remove command leaves the row in
    // place. QueueEnd stays 3.
    queue.Menu_RemoveClick();
    EXPECT_EQ(state.QueueEnd, 3);
    expectRow(1, 1, QString(), QStringLiteral("untitled.mp3"));
    // An empty row below the queue has no title either.
    queue.setCurrentRow(4);
    queue.Menu_RemoveClick();
    EXPECT_EQ(state.QueueEnd, 3);
}

TEST_F(PlayQueueTest, ClearEmptiesBothGridsBackToSixRows) {
    addFiles(7);
    queue.setCurrentRow(7);
    state.QueueCursor = 4;
    // Clear resets QueueEnd to 1 and shrinks both grids back to six rows. It keeps QueueCursor at
    // 4 and moves the selection off row 7, which no longer exists.
    queue.Menu_ClearClick();
    EXPECT_EQ(state.QueueEnd, 1);
    EXPECT_EQ(state.QueueCursor, 4);
    EXPECT_EQ(queue.visibleModel()->rowCount(), 6);
    EXPECT_EQ(queue.hiddenModel()->rowCount(), 6);
    EXPECT_LT(queue.currentRow(), 6);
    for (int row = 1; row < 6; ++row) expectEmptyRow(row);
    addFiles(1);
    expectSongAt(1, 1);
}

TEST_F(PlayQueueTest, UpAndDownExchangeNeighboursAndFollowTheFile) {
    addFiles(4);
    queue.setCurrentRow(3);
    // Up at row 3 swaps rows 2 and 3 and the selection follows the file to row 2. Down then swaps
    // them back and returns the selection to row 3.
    queue.MenuUPClick();
    EXPECT_EQ(queue.currentRow(), 2);
    expectSongAt(2, 3);
    expectSongAt(3, 2);
    queue.MenuDownClick();
    EXPECT_EQ(queue.currentRow(), 3);
    expectSongAt(2, 2);
    expectSongAt(3, 3);
    // The scratch row is left empty.
    expectEmptyRow(queue.visibleModel()->rowCount() - 1);
}

TEST_F(PlayQueueTest, UpAndDownDoNothingAtTheEnds) {
    addFiles(3);
    QSignalSpy selected(&queue, &PlayQueue::rowSelected);
    const struct {
        int row;
        bool up;
    } cases[] = {{1, true}, {3, false}, {4, true}, {4, false}, {5, false}};
    for (const auto& c : cases) {
        queue.setCurrentRow(c.row);
        c.up ? queue.MenuUPClick() : queue.MenuDownClick();
        EXPECT_EQ(queue.currentRow(), c.row);
        for (int song = 1; song <= 3; ++song) expectSongAt(song, song);
    }
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(PlayQueueTest, RebuildDropsRowsWithBlankPathAndLetsEventsThrough) {
    addFiles(3);
    // Blanking row 2's path in the visible grid only, with spaces rather than an empty string,
    // shows that a spaces-only path also counts as blank.
    queue.setVisibleCell(2, PlayQueue::PathColumn, QStringLiteral("  "));
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    // After the rebuild, the hidden grid has song3 at row 2, renumbered "2", and row 3 is empty.
    // timerRan shows that the zero-delay timer fired while the rebuild ran.
    queue.GQList_TB2();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(queue.hiddenCell(2, PlayQueue::PathColumn), QStringLiteral("/music/song3.mp3"));
    EXPECT_EQ(queue.hiddenCell(2, PlayQueue::NumberColumn), QStringLiteral("2"));
    EXPECT_TRUE(queue.hiddenCell(3, PlayQueue::PathColumn).isEmpty());
}

TEST_F(PlayQueueTest, DoubleClickRequestsPlayOnlyOnAFile) {
    QSignalSpy requested(&queue, &PlayQueue::listPlayRequested);
    // Double-clicking row 1 of the empty queue, or row 3 below the two files, requests nothing.
    // Only row 2, which holds a file, emits listPlayRequested with that row.
    queue.epGrid_ListDblClick();
    addFiles(2);
    queue.setCurrentRow(3);
    queue.epGrid_ListDblClick();
    EXPECT_EQ(requested.count(), 0);
    queue.setCurrentRow(2);
    queue.epGrid_ListDblClick();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toInt(), 2);
}

TEST_F(PlayQueueTest, KeysRunTheirCommandsFromTheKeyMap) {
    addFiles(4);
    // An empty key map never matches.
    queue.setCurrentRow(3);
    // With an empty KeyMap, both handlers return false and leave the queue unchanged.
    EXPECT_FALSE(queue.epGrid_ListKeyDown(46));
    EXPECT_FALSE(queue.epGrid_ListKeyPress('t'));

    // Each KeyMap entry pairs a key code with a kind: "1" is matched by epGrid_ListKeyPress and
    // "2" by epGrid_ListKeyDown. Code 116 is 't'.
    state.KeyMap[12] = {QStringLiteral("116"), QStringLiteral("1")};  // "Play list top" = t
    state.KeyMap[13] = {QStringLiteral("221"), QStringLiteral("2")};  // "Play list down" = ]
    state.KeyMap[14] = {QStringLiteral("46"), QStringLiteral("2")};   // "Delete" = Delete
    EXPECT_FALSE(queue.epGrid_ListKeyDown('t'));  // kind must match too
    EXPECT_FALSE(queue.epGrid_ListKeyPress(46));
    // Entry 12 moves the file at row 3 up to row 2, and the selection follows it.
    EXPECT_TRUE(queue.epGrid_ListKeyPress('t'));
    EXPECT_EQ(queue.currentRow(), 2);
    expectSongAt(2, 3);
    EXPECT_TRUE(queue.epGrid_ListKeyDown(221));
    EXPECT_EQ(queue.currentRow(), 3);
    expectSongAt(3, 3);
    // Entry 14 removes the selected row 3 (song3), so QueueEnd falls from 5 to 4 and song4 moves
    // up to row 3.
    EXPECT_TRUE(queue.epGrid_ListKeyDown(46));
    EXPECT_EQ(state.QueueEnd, 4);
    expectSongAt(3, 4);
}

}  // namespace
