#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "MainMenus.h"
#include "PlayerState.h"

class QLabel;
class QPushButton;
class QSlider;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class MediaGraph;
class PlayQueue;
class StatusPanels;
class TAboutBox;

// The program's main window: builds the controls under their design names,
// owns the player state, the graph and the subsystems, and wires them
// together. The subsystems keep their own logic.
class TForm_Main : public QWidget {
    Q_OBJECT
public:
    // parameters: the command-line files, queued by the start-up timer.
    explicit TForm_Main(const QStringList& parameters, QWidget* parent = nullptr);
    ~TForm_Main() override;

    PlayerState state;

    // Lifecycle handlers.
    void FormCreate();
    void FormShow();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();

    // Menu commands of this window.
    void MMExit1Click();
    void MMenu_HelpClick();
    void MMenu_HomePageClick();
    void MMenu_AboutClick();

    // A later start of the program asked this one to come to the front / handed over a file.
    void ComeToFront();
    void CopyData(const QString& text);
    void TPlaySongTimer();

    // Queue and play commands (the queue and sequencer do the work).
    void ADDtoList(const QString& text, bool single);
    void Btn_PlayClick();

    // Controls under their design names.
    MainMenus menus;
    QSlider* TrackBar_Volume = nullptr;
    QPushButton* Btn_Lowplay = nullptr;
    QPushButton* Btn_Play = nullptr;
    QPushButton* Btn_Fastplay = nullptr;
    QWidget* InforPanel = nullptr;
    QLabel* Lab_Name2 = nullptr;
    QSlider* TrackBar_Main = nullptr;
    QWidget* BasicPanel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PlayPanel = nullptr;
    QStackedWidget* NotebookPlay = nullptr;
    QWidget* VideoBox = nullptr;
    QWidget* SheetPage = nullptr;
    QWidget* PicturePage = nullptr;
    QWidget* ListPanel = nullptr;
    QTreeWidget* TreeView_list = nullptr;
    QTableView* epGrid_List = nullptr;
    QTableView* StringGrid1 = nullptr;
    StatusPanels* StatusBar1 = nullptr;

    QTimer TPlaySong;
    QTimer Timerupdatelist;

    MediaGraph* MsPlayer1 = nullptr;
    PlayQueue* queue = nullptr;

    // The About box while it is open.
    TAboutBox* aboutBox() const { return aboutBox_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildControls();
    void buildPlayList();
    void connectCommands();
    void TimerupdatelistTimer();

    QStringList parameters_;
    bool shownOnce_ = false;
    TAboutBox* aboutBox_ = nullptr;
};
