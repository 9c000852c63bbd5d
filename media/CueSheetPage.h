#pragma once

#include <QString>
#include <QWidget>

class MediaGraph;
struct CueSheetListing;
class QLabel;
class QTableWidget;
struct PlayerState;

// The sheet page of the play area: the album caption `PanelName` over the
// track grid `CUEPlaylist`. Showing a sheet and seeking to a track happen
// here; which page the play area shows is the main window's business, told
// through the two signals.
class CueSheetPage : public QWidget {
    Q_OBJECT
public:
    // state.DurationText (filled by the media probe) gives the total time.
    explicit CueSheetPage(PlayerState& state, QWidget* parent = nullptr);

    // The graph a double click seeks in; none: double clicks do nothing.
    void setGraph(MediaGraph* graph) { graph_ = graph; }

    QLabel* PanelName = nullptr;
    QTableWidget* CUEPlaylist = nullptr;

    // Largest sheet file read; anything bigger is no sheet.
    static constexpr qint64 kMaxSheetBytes = 16 * 1024 * 1024;

public slots:
    // Lists the sheet beside the starting item, or hands its folder to the
    // picture show when there is none, it cannot be read, or the item is an
    // MP3 or AAC file.
    void ShowCueSheet(const QString& path);
    // Seeks the graph to the current row's start.
    void CUEPlaylistDblClick();

signals:
    // A sheet is listed: show this page (play-area page 1).
    void showSheetPage();
    // No sheet to list: start the picture show of this folder (trailing separator included).
    void startFolderPictures(const QString& folder);

private:
    void fillGrid(const CueSheetListing& listing);

    PlayerState& state_;
    MediaGraph* graph_ = nullptr;
};
