#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "FilterSlot.h"
#include "MainMenus.h"
#include "PlayerCommands.h"
#include "PlayerState.h"
#include "SequencerView.h"
#include "SpeedControl.h"
#include "VolumeControl.h"

class QLabel;
class QPushButton;
class QSlider;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class AudioStreams;
class CueSheetPage;
class DvdNavigator;
class VideoWindow;
class FolderPictures;
class LibraryTree;
class TPicShow;
class KeyDispatcher;
class KeyDispatchFilter;
class TBalancer;
class MediaGraph;
class MprisPlayer;
class PlayQueue;
class PositionControl;
class Sequencer;
class StatusPanels;
class TAboutBox;

// The program's main window: builds the controls under their design names,
// owns the player state, the graph and the subsystems, and wires them
// together. The subsystems keep their own logic.
class TForm_Main : public QWidget, public SequencerView, public PlayerCommands {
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
    void MMenu_HomePageClick();
    void MMenu_AboutClick();

    // A later start of the program asked this one to come to the front / handed over a file.
    void ComeToFront();
    void CopyData(const QString& text);
    void TPlaySongTimer();

    void Menu_RemoteClick();
    void MMenuPropertiesClick();

    // Queue and play commands (the queue and sequencer do the work).
    void ADDtoList(const QString& text, bool single);
    void Btn_PlayClick() override;
    void MMStopClick() override;
    void Menu_OpenfileClick();
    void Menu_listClick() override;

    // PlayerCommands: what the remote-control keys run.
    void VideoBoxDblClick() override;
    void Btn_LowplayClick() override;
    void Btn_FastplayClick() override;
    void MenuStream2Click() override;
    void MenuStream3Click() override;
    void MMenu_HelpClick() override;
    void CloseMainWindow() override { close(); }
    int TrackBarVolumePosition() const override;
    void SetTrackBarVolumePosition(int position) override;
    QString ChannelMark() const override;
    void SetChannelMark(const QString& mark) override { setChannelMark(mark); }
    // Whether the video is shown full screen.
    bool videoFullScreen() const;

    // SequencerView: what the sequencer and the position controls show.
    void setStatusText(int panel, const QString& text) override;
    void setTitleLabel(const QString& caption, Qt::Alignment alignment) override;
    void setChannelMark(const QString& mark) override;
    void showVideoPage() override;
    void leaveFullScreen() override;
    void hideExtraStreamItems() override;
    void hideDvdTrackItems() override;
    void setPositionBar(int position) override;
    int volumeBarPosition() const override;
    QWidget* messageBoxParent() override { return this; }
    void beep() override;
    void ShowFolderPictures(const QString& folder, bool start) override;
    void ProbePlayingItem() override;
    void ShowCueSheet(const QString& path) override;
    void PlayDVD(const QString& path) override;
    void MenuStream1Click() override;
    void PopupMenu_DVDPopup() override;
    void ApplyVolume(int level) override;
    void Menu_Fast_ForwardClick() override;
    void Menu_RewindClick() override;
    void dvdPlayAtTime(const DvdTimeCode& time) override;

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
    VideoWindow* VideoBox = nullptr;
    CueSheetPage* SheetPage = nullptr;
    TPicShow* PicShow = nullptr;
    QWidget* ListPanel = nullptr;
    QTreeWidget* TreeView_list = nullptr;
    QTableView* epGrid_List = nullptr;
    QTableView* StringGrid1 = nullptr;
    StatusPanels* StatusBar1 = nullptr;

    QTimer TPlaySong;
    QTimer Timerupdatelist;

    MediaGraph* MsPlayer1 = nullptr;
    PlayQueue* queue = nullptr;
    Sequencer* sequencer = nullptr;
    PositionControl* position = nullptr;
    // The player as the desktop's media controls see it (MprisService puts it on the bus).
    MprisPlayer* mpris = nullptr;
    AudioStreams* streams = nullptr;
    TBalancer* Bal_KTV1 = nullptr;
    LibraryTree* libraryTree = nullptr;
    FolderPictures* pictures = nullptr;
    DvdNavigator* dvd = nullptr;
    std::unique_ptr<KeyDispatcher> keys;
    KeyDispatchFilter* keyFilter = nullptr;
    std::unique_ptr<VolumeControl> volume;
    std::unique_ptr<SpeedControl> speed;
    // Decoder slots, filled once at creation from GStreamer factory names.
    std::unique_ptr<FilterSlot> Ftest;
    std::unique_ptr<FilterSlot> Filter2;
    std::unique_ptr<FilterSlot> Filter3;

    // The About box while it is open.
    TAboutBox* aboutBox() const { return aboutBox_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildPlayList();
    void connectCommands();
    void connectPlayback();
    void connectLibrary();
    void connectDvd();
    void Menu_DVD_PauseClick();
    void MMenutoTVClick();
    // Adds a library song to the play list under its library title (play now, add to list).
    bool addTreeSong(const QString& path, const QString& title);
    void TimerupdatelistTimer();

    QStringList parameters_;
    bool shownOnce_ = false;
    TAboutBox* aboutBox_ = nullptr;
};
