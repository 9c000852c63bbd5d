/*
 * Decides whether a starting item has a cue sheet and, when it has one, lists it in a grid and
 * seeks the player when a track row is double-clicked. ShowCueSheet finds and reads the sheet
 * file, then either emits startFolderPictures (no sheet) or emits showSheetPage and fills the grid
 * from ParseCueSheet. The uppercased duration text in the shared PlayerState gives the end marker
 * and the last track's length. A double click seeks the graph set through setGraph only while that
 * graph is active.
 */
#include "CueSheetPage.h"

#include "CueSheet.h"
#include "MediaGraph.h"
#include "PlayerState.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <climits>
#include <optional>

namespace {

// Pixel widths of the number, title, length and start columns; the 4-pixel start column all but
// hides the start text, which the double click still reads.
constexpr int kColumnWidths[] = {64, 408, 89, 4};
constexpr int kTitleColumn = 1;
constexpr int kStartColumn = 3;

// A sheet file's bytes; nullopt when it cannot be read.
std::optional<QByteArray> readSheet(const QString& sheetPath) {
    QFile file(sheetPath);
    // The size check turns down oversized files before any read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > CueSheetPage::kMaxSheetBytes)
        return std::nullopt;
    // Reading one byte past the limit catches a file that grew after the size check: 16 MiB + 1
    // bytes read means it is too big.
    QByteArray bytes = file.read(CueSheetPage::kMaxSheetBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > CueSheetPage::kMaxSheetBytes)
        return std::nullopt;
    return bytes;
}

// A cell that was never set reads as empty text, so callers need no null check.
QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

CueSheetPage::CueSheetPage(PlayerState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("p2"));

    PanelName = new QLabel(this);
    PanelName->setObjectName(QStringLiteral("PanelName"));
    PanelName->setAlignment(Qt::AlignCenter);

    CUEPlaylist = new QTableWidget(0, 4, this);
    CUEPlaylist->setObjectName(QStringLiteral("CUEPlaylist"));
    CUEPlaylist->horizontalHeader()->hide();
    CUEPlaylist->verticalHeader()->hide();
    // Without a zero minimum the header would widen the 4-pixel start column to its default
    // minimum section size.
    CUEPlaylist->horizontalHeader()->setMinimumSectionSize(0);  // the start column is 4 pixels
    for (int column = 0; column < 4; ++column)
        CUEPlaylist->setColumnWidth(column, kColumnWidths[column]);
    CUEPlaylist->setSelectionBehavior(QAbstractItemView::SelectRows);
    CUEPlaylist->setSelectionMode(QAbstractItemView::SingleSelection);
    CUEPlaylist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font(QStringLiteral("SimSun"));
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(13);
    CUEPlaylist->setFont(font);
    connect(CUEPlaylist, &QTableWidget::cellDoubleClicked, this, &CueSheetPage::CUEPlaylistDblClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelName);
    layout->addWidget(CUEPlaylist, 1);
}

void CueSheetPage::ShowCueSheet(const QString& path) {
    // clearContents keeps the old row count; fillGrid sets the new one, so only the texts of the
    // previous sheet go here.
    CUEPlaylist->clearContents();

    const QString sheetPath = IgnoresCueSheet(path) ? QString() : FindCueSheetFile(path);
    const auto sheet = sheetPath.isEmpty() ? std::nullopt : readSheet(sheetPath);
    if (!sheet) {
        emit startFolderPictures(MediaFolderOf(path));
        return;
    }
    emit showSheetPage();

    // The uppercased text is written back into the shared state, so later readers of DurationText
    // see it in upper case too.
    state_.DurationText = state_.DurationText.toUpper();
    fillGrid(ParseCueSheet(*sheet, state_.DurationText));
}

void CueSheetPage::fillGrid(const CueSheetListing& listing) {
    PanelName->setText(listing.caption);
    // QTableWidget counts rows in int, so the size is clamped; the listing always has at least the
    // end marker, so there is never less than one row.
    CUEPlaylist->setRowCount(int(qMin<qsizetype>(listing.rows.size(), INT_MAX)));
    for (int row = 0; row < CUEPlaylist->rowCount(); ++row) {
        const CueSheetRow& cells = listing.rows[row];
        const QString texts[] = {cells.number, cells.title, cells.length, cells.start};
        for (int column = 0; column < 4; ++column)
            CUEPlaylist->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // Row 0 exists in every listing, so the first track (or the lone end marker) becomes current.
    CUEPlaylist->setCurrentCell(0, 0);
}

void CueSheetPage::CUEPlaylistDblClick() {
    const int row = CUEPlaylist->currentRow();
    // The end marker's title is empty, so a double click on it never seeks.
    if (row < 0 || cellText(CUEPlaylist, row, kTitleColumn).trimmed().isEmpty())
        return;
    // Example: "01:02:15" gives 62 s and 15 frames, 620,000,000 + 2,000,000 = 622,000,000 units of
    // 100 ns; times 100 that is 62,200,000,000 ns.
    const auto position = CueStartTo100ns(cellText(CUEPlaylist, row, kStartColumn));
    if (position && graph_ && graph_->active())
        graph_->seekNs(*position * 100);  // the stop position stays where it is
    QCoreApplication::processEvents();
}
