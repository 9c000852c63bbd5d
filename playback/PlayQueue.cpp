/*
 * Keeps the play queue in two three-column QStandardItemModels. Additions, removals, moves and
 * clearing are all done on the visible grid epGrid_List, and GQList_TB2 then copies the rows that
 * hold a path into StringGrid1, compacted and renumbered from 1. Removal also copies back with
 * GQList_TB1, so the visible grid closes its gap too. QueueEnd in PlayerState is shared with the
 * sequencer: addRow advances it, removal lowers it and clearing resets it. Key presses are matched
 * against three PlayerState key map entries before running the up, down and remove commands.
 */
#include "PlayQueue.h"

#include "PlayerState.h"

#include <QCoreApplication>

namespace {
// Rows of both grids are built and cleared over these three columns: number, title and path.
constexpr int ColumnCount = 3;

// Key map entries of the list's commands, in the order they are matched.
constexpr int KeyPlayListTop = 12;
constexpr int KeyPlayListDown = 13;
constexpr int KeyDelete = 14;
// The KeyKind a key map entry must hold: character keys arrive through epGrid_ListKeyPress with
// kind "1", other keys through epGrid_ListKeyDown with kind "2".
const QString CharacterKind = QStringLiteral("1");
const QString NamedKeyKind = QStringLiteral("2");
}  // namespace

// PlayerState is held by reference, so it must outlive the queue; both grids start at
// InitialRowCount rows.
PlayQueue::PlayQueue(PlayerState& state, QObject* parent)
    : QObject(parent), state_(state), epGrid_List(InitialRowCount, ColumnCount), StringGrid1(InitialRowCount, ColumnCount) {}

// Out-of-range coordinates and cells never created both read as empty, so callers can probe past
// the last row without their own checks.
QString PlayQueue::cellOf(const QStandardItemModel& model, int row, int column) {
    if (row < 0 || row >= model.rowCount() || column < 0 || column >= model.columnCount()) return {};
    const QStandardItem* item = model.item(row, column);
    return item ? item->text() : QString();
}

// Writes only inside the grid's current size. An absent cell is created only for non-empty text,
// so clearing an absent cell leaves it absent; either way it reads as empty.
void PlayQueue::setCellOf(QStandardItemModel& model, int row, int column, const QString& text) {
    if (row < 0 || row >= model.rowCount() || column < 0 || column >= model.columnCount()) return;
    if (QStandardItem* item = model.item(row, column)) {
        item->setText(text);
    } else if (!text.isEmpty()) {
        model.setItem(row, column, new QStandardItem(text));
    }
}

void PlayQueue::clearRow(QStandardItemModel& model, int row) {
    for (int c = 0; c < ColumnCount; ++c) setCellOf(model, row, c, QString());
}

// Scans inward from both ends past every character whose code is 32 or below. For example, "\t
// /a/b.mp3 \r\n" becomes "/a/b.mp3", and an all-blank string becomes empty.
QString PlayQueue::trimControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32) ++first;
    while (last > first && text.at(last - 1).unicode() <= 32) --last;
    return text.mid(first, last - first);
}

// Only the last dot of the name counts: "/music/song.live.mp3" gives "song.live", "/music/README"
// gives "README", and "song.mp3" without any slash gives empty.
QString PlayQueue::titleOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Grows the visible grid so that row QueueEnd and one row after it exist; that extra last row is
// exchangeWithNext's scratch row. For example, with QueueEnd 5 and 6 rows, the grid grows to 7.
// The hidden grid is then set to the same count.
void PlayQueue::makeRoom() {
    if (epGrid_List.rowCount() < state_.QueueEnd + 2) epGrid_List.setRowCount(state_.QueueEnd + 2);
    StringGrid1.setRowCount(epGrid_List.rowCount());
}

// With QueueEnd 1 the first file lands in row 1, numbered "1", and QueueEnd becomes 2.
void PlayQueue::addRow(const QString& path) {
    makeRoom();
    const int r = state_.QueueEnd;
    setCellOf(epGrid_List, r, PathColumn, path);
    setCellOf(epGrid_List, r, NumberColumn, QString::number(r));
    setCellOf(epGrid_List, r, TitleColumn, titleOf(path));
    state_.QueueEnd = r + 1;
}

void PlayQueue::ADDtoList(const QString& text, bool single) {
    if (trimControls(text).isEmpty()) return;
    if (single) {
        addRow(trimControls(text));
    } else {
        QString remaining = text;
        // Each pass cuts one path up to its CR and then drops that path plus two more characters
        // for the CR LF. A remainder of three characters or fewer is never added, which also ends
        // the loop once the text is used up.
        while (remaining.size() > 3) {
            const qsizetype cr = remaining.indexOf(QLatin1Char('\r'));
            // A last line without its CR LF is taken whole rather than looping on it.
            const QString path = cr < 0 ? remaining : remaining.left(cr);
            addRow(path);
            remaining.remove(0, path.size() + 2);
        }
    }
    // The hidden grid is rebuilt before the selection moves to the last added row, so the
    // sequencer reads the new rows too.
    GQList_TB2();
    selectRow(state_.QueueEnd - 1);
}

// Clears every row of `to` except row 0, then writes each path-holding row of `from` to the next
// row n, starting at 1 and growing `to` when needed. For example, paths in rows 1 and 3 land in
// rows 1 and 2, numbered "1" and "2". Rows of `to` past n stay cleared but are not removed.
void PlayQueue::copyCompacted(const QStandardItemModel& from, QStandardItemModel& to, bool trimPaths) {
    for (int row = 1; row < to.rowCount(); ++row) clearRow(to, row);
    int n = 0;
    // Row counts are re-read on every pass: the events processed below may
    // change the queue in the middle of the copy.
    for (int b = 1; b < from.rowCount(); ++b) {
        const QString path = cellOf(from, b, PathColumn);
        // With trimPaths, a path made only of blanks is skipped, yet the untrimmed path is what
        // gets copied.
        if ((trimPaths ? trimControls(path) : path).isEmpty()) continue;
        ++n;
        if (n >= to.rowCount()) to.setRowCount(n + 1);
        setCellOf(to, n, NumberColumn, QString::number(n));
        setCellOf(to, n, TitleColumn, cellOf(from, b, TitleColumn));
        setCellOf(to, n, PathColumn, path);
        QCoreApplication::processEvents();
    }
}

void PlayQueue::GQList_TB2() { copyCompacted(epGrid_List, StringGrid1, true); }

void PlayQueue::GQList_TB1() { copyCompacted(StringGrid1, epGrid_List, false); }

// A row without a title counts as empty and is ignored. After clearing it, the TB2 then TB1 round
// trip compacts the hidden grid and copies it back, so the rows below move up one and are
// renumbered.
void PlayQueue::Menu_RemoveClick() {
    const int r = currentRow_;
    if (visibleCell(r, TitleColumn).isEmpty()) return;
    clearRow(epGrid_List, r);
    state_.QueueEnd -= 1;
    GQList_TB2();
    GQList_TB1();
}

// QueueEnd 1 means an empty queue, since row 0 is the header. The hidden grid is emptied by
// copying from the cleared visible grid before both shrink back to InitialRowCount. A selection
// past the new size moves to the last remaining row.
void PlayQueue::Menu_ClearClick() {
    state_.QueueEnd = 1;
    for (int row = 1; row < epGrid_List.rowCount(); ++row) clearRow(epGrid_List, row);
    GQList_TB2();
    epGrid_List.setRowCount(InitialRowCount);
    StringGrid1.setRowCount(epGrid_List.rowCount());
    if (currentRow_ >= InitialRowCount) selectRow(InitialRowCount - 1);
}

// With a = 2 and 7 rows, s is 6: row 3's file goes to 6, row 2's to 3, row 6's back to 2, and row
// 6 is cleared. Rows 2 and 3 keep their own numbers.
void PlayQueue::exchangeWithNext(int a) {
    const int b = a + 1;
    const int s = epGrid_List.rowCount() - 1;
    const auto moveFiles = [this](int from, int to) {
        setCellOf(epGrid_List, to, TitleColumn, visibleCell(from, TitleColumn));
        setCellOf(epGrid_List, to, PathColumn, visibleCell(from, PathColumn));
    };
    const auto clearAndNumber = [this](int row) {
        clearRow(epGrid_List, row);
        setCellOf(epGrid_List, row, NumberColumn, QString::number(row));
    };
    moveFiles(b, s);
    clearAndNumber(b);
    moveFiles(a, b);
    clearAndNumber(a);
    moveFiles(s, a);
    clearRow(epGrid_List, s);
}

// Row 1 cannot go up, so r must be at least 2. Exchanging r - 1 with r moves the file up, and the
// selection follows it.
void PlayQueue::MenuUPClick() {
    const int r = currentRow_;
    if (visibleCell(r, PathColumn).isEmpty() || r < 2) return;
    exchangeWithNext(r - 1);
    selectRow(r - 1);
    GQList_TB2();
}

void PlayQueue::MenuDownClick() {
    const int r = currentRow_;
    // The file must not be the queue's last (r < QueueEnd - 1), and r + 1 must stay short of the
    // scratch row. For example, with 7 rows, r may be at most 4.
    if (r >= state_.QueueEnd - 1 || visibleCell(r, PathColumn).isEmpty() || r > epGrid_List.rowCount() - 3) return;
    exchangeWithNext(r);
    selectRow(r + 1);
    GQList_TB2();
}

// QueueEnd above 1 means at least one row has been added.
void PlayQueue::epGrid_ListDblClick() {
    if (state_.QueueEnd > 1 && !visibleCell(currentRow_, PathColumn).isEmpty()) emit listPlayRequested(currentRow_);
}

// The code is compared as decimal text, together with the kind, against key map entries 12, 13 and
// 14 in that order, so a key shared by two entries runs only the first. Unmatched keys return
// false and are left to the caller.
bool PlayQueue::runKeyCommand(int code, const QString& kind) {
    const QString text = QString::number(code);
    const auto matches = [&](int entry) {
        const KeyBinding& key = state_.KeyMap[entry];
        return key.KeyCode == text && key.KeyKind == kind;
    };
    if (matches(KeyPlayListTop)) {
        MenuUPClick();
    } else if (matches(KeyPlayListDown)) {
        MenuDownClick();
    } else if (matches(KeyDelete)) {
        Menu_RemoveClick();
    } else {
        return false;
    }
    return true;
}

bool PlayQueue::epGrid_ListKeyPress(int characterCode) { return runKeyCommand(characterCode, CharacterKind); }

bool PlayQueue::epGrid_ListKeyDown(int virtualKeyCode) { return runKeyCommand(virtualKeyCode, NamedKeyKind); }

// Ignores row 0 and rows outside the grid, and emits nothing, unlike selectRow.
void PlayQueue::setCurrentRow(int row) {
    if (row >= 1 && row < epGrid_List.rowCount()) currentRow_ = row;
}

void PlayQueue::selectRow(int row) {
    if (row < 1 || row >= epGrid_List.rowCount()) return;
    currentRow_ = row;
    emit rowSelected(row);
}
