#pragma once

#include <QObject>
#include <QStandardItemModel>
#include <QString>

struct PlayerState;

// The play queue, held twice with the same row layout: the visible, editable
// play list (epGrid_List) and its compacted copy (StringGrid1) that the
// sequencer reads. Every change is made in the visible list and then copied,
// compacted and renumbered, into the hidden one.
//
// Rows are model rows: row 0 is the header row and stays in the model (empty
// cells), so queue row n is model row n. The main window's QTableView hides
// model row 0 and shows the captions in its horizontal header instead.
// Columns: 0 the row number as text, 1 the title, 2 the full path.
// QueueEnd (one past the last filled row) lives in PlayerState.
class PlayQueue : public QObject {
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, TitleColumn = 1, PathColumn = 2 };
    static constexpr int InitialRowCount = 6;  // header and five empty rows

    explicit PlayQueue(PlayerState& state, QObject* parent = nullptr);

    // The two grids (epGrid_List and StringGrid1).
    QStandardItemModel* visibleModel() { return &epGrid_List; }
    QStandardItemModel* hiddenModel() { return &StringGrid1; }

    // Cell texts; an absent cell reads as empty, a write outside the grid is ignored.
    QString visibleCell(int row, int column) const { return cellOf(epGrid_List, row, column); }
    QString hiddenCell(int row, int column) const { return cellOf(StringGrid1, row, column); }
    void setVisibleCell(int row, int column, const QString& text) { setCellOf(epGrid_List, row, column, text); }

    // Appends files: single set, text is one path (trimmed); single clear, text
    // is a list of paths each followed by CR LF. Blank text changes nothing.
    // Selects the last row added.
    void ADDtoList(const QString& text, bool single);

    // Rebuild the hidden grid from the visible one (TB2) and back (TB1),
    // dropping rows without a path and renumbering; pending events are
    // processed once per copied row.
    void GQList_TB2();
    void GQList_TB1();

    // The list's commands, acting on the current row.
    void Menu_RemoveClick();
    void Menu_ClearClick();
    void MenuUPClick();
    void MenuDownClick();
    // Double click or "立即播放": emits listPlayRequested when the current row
    // holds a file (the sequencer turns it into a play request).
    void epGrid_ListDblClick();

    // Key handlers of the list, matched against the key map entries "Play list
    // top", "Play list down" and "Delete". Return true when the key ran a
    // command and is consumed.
    bool epGrid_ListKeyPress(int characterCode);
    bool epGrid_ListKeyDown(int virtualKeyCode);

    // The visible list's selected row (never row 0). The view reports the
    // user's selection through setCurrentRow; the queue's own selections go
    // out through rowSelected.
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);
    void selectRow(int row);

    // Title of a path: the file name after the last "/" without its
    // extension; empty when the path holds no "/".
    static QString titleOf(const QString& path);
    // Removes blanks and control characters (code <= 32) at both ends.
    static QString trimControls(const QString& text);

signals:
    // The queue selected a row of the visible list: the view should select it.
    void rowSelected(int row);
    // The user asked to play the queue from this row (a play request of the list kind).
    void listPlayRequested(int row);

private:
    static QString cellOf(const QStandardItemModel& model, int row, int column);
    static void setCellOf(QStandardItemModel& model, int row, int column, const QString& text);
    static void clearRow(QStandardItemModel& model, int row);
    // Copies the rows of `from` that hold a path into `to`, compacted and
    // renumbered; trimPaths decides whether a blank path counts as empty.
    static void copyCompacted(const QStandardItemModel& from, QStandardItemModel& to, bool trimPaths);
    void makeRoom();
    void addRow(const QString& path);
    // Exchanges the files of rows a and a+1 through the always-empty last row.
    void exchangeWithNext(int a);
    bool runKeyCommand(int code, const QString& kind);

    PlayerState& state_;
    QStandardItemModel epGrid_List;
    QStandardItemModel StringGrid1;
    int currentRow_ = 1;
};
