#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QProgressBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDM;
class TForm_Auto;
struct PlayerState;

// The main window's status bar as the tree load uses it: panels counted from
// 0 (state text, path, progress, time) and the progress bar in panel 2.
struct TreeStatusBar {
    std::function<void(int panel, const QString& text)> setPanelText;
    std::function<int(int panel)> panelWidth;
    std::function<void(int panel, int width)> setPanelWidth;
    QProgressBar* progressBar = nullptr;
};

// The library tree TreeView_list: loads genres, artists and songs from the
// database (UpdateMovielist), keeps TreeSongPaths/TreeSongTitles and the
// selected song, and hands songs to the play list through its signals.
class LibraryTree : public QObject {
    Q_OBJECT
public:
    // mainWindow: parent of the builder and of error boxes; its width sets panel 1.
    LibraryTree(QTreeWidget* tree, TreeStatusBar status, PlayerState& state, TDM& dm, QWidget* mainWindow);

    // The load: hourglass, "载入...", progress against the song total, one
    // batch update, "准备". Errors go to the standard error box.
    void UpdateMovielist();

    // The one-shot load timer (10 ms): start it to reload the tree.
    QTimer* Timerupdatelist = nullptr;
    // The tree's pop-up menu: 立即播放, 增加到列表, 建立音乐数据库.
    QMenu* PopupMenu_List = nullptr;
    QAction* Menu_PlayNow = nullptr;
    QAction* Menu_AddList = nullptr;
    QAction* Menu_MovieDB = nullptr;

    // The builder window while it is open (else null).
    TForm_Auto* builder() const;

public slots:
    void TimerupdatelistTimer();
    // Play the selected song now (double-click, 立即播放).
    void TreeView_listDblClick();
    // Add the selected song to the play list (增加到列表).
    void Menu_AddListClick();
    // Open the library builder (ignored while the tree loads or the builder is open).
    void Menu_MoviedatabaseClick();
    void TreeView_listChange(QTreeWidgetItem* current);

signals:
    // The main window: ADDtoList(path, single item), the title in the new
    // row, GQList_TB2, then (play now only) the tree's play request.
    void playNowRequested(const QString& path, const QString& title);
    void addToListRequested(const QString& path, const QString& title);

private:
    // The selected song's index if it names a song with a path, else -1.
    int SelectedSong() const;
    void LoadGenres();
    struct SongColumns {
        QString title;
        QString path;
    };
    void AddSongRows(QTreeWidgetItem* parent, int songTotal, const SongColumns& columns);
    void ShowContextMenu(const QPoint& pos);

    QTreeWidget* tree_;
    TreeStatusBar status_;
    PlayerState& state_;
    TDM& dm_;
    QWidget* mainWindow_;
    QPointer<TForm_Auto> builder_;
    // Drawn once: a load sets them on every node.
    QIcon genreIcon_;
    QIcon artistIcon_;
    QIcon songIcon_;
};
