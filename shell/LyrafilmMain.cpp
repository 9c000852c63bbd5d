/*
 * Builds and runs the main window. The constructor creates the media graph and play queue, lays
 * out the widgets, then creates the subsystems that share state and the graph and wires menus,
 * buttons and timers to them. FormCreate runs at the end of construction, FormShow on the first
 * show, FormResize on every resize with fixed pixel positions, and FormClose only once
 * FormCloseQuery allows closing. Most other methods either forward a command to one subsystem or
 * are the calls the subsystems make back into the window, such as status text, the title label and
 * page switching.
 */
#include "LyrafilmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "AboutBox.h"
#include "AudioStreams.h"
#include "Balancer.h"
#include "CueSheetPage.h"
#include "DvdMenus.h"
#include "DvdNavigator.h"
#include "VideoWindow.h"
#include "FolderPictures.h"
#include "LibraryTree.h"
#include "MediaProbe.h"
#include "UnitMediaInfo.h"
#include "PicShow.h"
#include "Unit_DM.h"
#include "ControlKeyHandlers.h"
#include "KeyDispatchFilter.h"
#include "KeyDispatcher.h"
#include "KeyMap.h"
#include "Unit_remote.h"
#include "PositionControl.h"
#include "Sequencer.h"
#include "FileNames.h"
#include "KaraokeDisplaySettings.h"
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "MprisPlayer.h"
#include "PlainText.h"
#include "PlayQueue.h"
#include "StatusPanels.h"
#include "TextKeys.h"
#include "UserDataFolder.h"
#include "shell_second_texts.h"
#include "shell_texts.h"

namespace {
// The size the window starts at and the basis for the splitter's first split; FormCreate then
// widens it to kCreatedWidth.
constexpr int kDesignClientWidth = 782;
constexpr int kDesignClientHeight = 422;
constexpr int kCreatedWidth = 790;
constexpr int kMinWidth = 700;
constexpr int kMinHeight = 95;
// FormResize places the menu bar in rows 0..23 and the body from row 80, so the info panel fills
// the 56 rows between them.
constexpr int kMenuBarHeight = 24;
constexpr int kBodyTop = 80;
constexpr int kStatusBarHeight = 20;
constexpr int kListPanelWidth = 210;
// Starting volume on the 0..65535 bar, about half of full scale.
constexpr int kInitialVolume = 32750;
const char kHomePage[] = "https://lyrabox.org/";

// Fixed at 40x40 so the style sheet's 20px radius draws a circle; NoFocus keeps a click from
// taking keyboard focus, and the object name is what the style sheet selects on.
QPushButton* roundButton(QWidget* parent, const char* name, const QString& glyph, const QString& tip) {
    auto* b = new QPushButton(glyph, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(40, 40);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

// Order matters: the graph exists before buildControls because VideoBox takes it, the queue before
// buildControls because the play list shows its model, and the sequencer after both because it
// takes the queue, the graph and the window.
TForm_Main::TForm_Main(const QStringList& parameters, QWidget* parent)
    : QWidget(parent), parameters_(parameters) {
    setObjectName(QStringLiteral("Form_Main"));
    resize(kDesignClientWidth, kDesignClientHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    MsPlayer1 = new MediaGraph(this);
    queue = new PlayQueue(state, this);
    buildControls();
    sequencer = new Sequencer(state, *queue, *MsPlayer1, *this, this);
    position = new PositionControl(state, *MsPlayer1, *this, *sequencer, this);
    streams = new AudioStreams(state, *MsPlayer1, menus.MenuStream, menus.MMenuStream, this);
    Bal_KTV1 = new TBalancer(this);
    Bal_KTV1->setObjectName(QStringLiteral("Bal_KTV1"));
    sequencer->setBalancer(Bal_KTV1);
    // Channel choices from the stream menus reach the balancer as TAudioChannel values.
    streams->setChannelSetter([this](int channel) { Bal_KTV1->SetAudioChannel(TAudioChannel(channel)); });
    volume = std::make_unique<VolumeControl>(*MsPlayer1);
    keys = std::make_unique<KeyDispatcher>(state, *this);
    keyFilter = new KeyDispatchFilter(this, *keys, this);
    keyFilter->RouteWindow(VideoBox);  // keys typed while the video is full screen
    // The play list's own keys run after the window's dispatch left them unconsumed.
    new ControlKeyHandlers(
        epGrid_List, [this](int vk) { return queue->epGrid_ListKeyDown(vk); },
        [this](int ch) { return queue->epGrid_ListKeyPress(ch); });
    speed = std::make_unique<SpeedControl>(state, *MsPlayer1, *this);
    pictures = new FolderPictures(PicShow, this);
    // The MPRIS player can bring the window forward through ComeToFront.
    mpris = new MprisPlayer(state, *queue, *MsPlayer1, *sequencer, *position, *this, [this] { ComeToFront(); }, this);
    connectCommands();
    connectPlayback();
    connectLibrary();
    connectDvd();
    // FormCreate comes last because it hands the filter slots to the sequencer built above.
    FormCreate();
}

TForm_Main::~TForm_Main() {
    // A graph still loaded (a window destroyed without being closed) lets go
    // of the components placed in it while they still exist.
    if (MsPlayer1->active()) MsPlayer1->setActive(false);
    // The subsystems hold the graph, so they go first and the graph last.
    MsPlayer1->setParent(nullptr);
    // The unique_ptr deletes the graph when the destructor body ends, after the loop below has
    // deleted the children.
    const std::unique_ptr<MediaGraph> graph(MsPlayer1);
    // Each child leaves the list as it is deleted, so none is deleted twice.
    while (!children().isEmpty()) delete children().last();
}

void TForm_Main::buildControls() {
    setWindowTitle(Plain(ShellTexts::WindowCaption));
    menus = buildMainMenus(this);

    TrackBar_Volume = new QSlider(Qt::Horizontal, this);
    TrackBar_Volume->setObjectName(QStringLiteral("TrackBar_Volume"));
    // Full range 0..65535; the page step of 6553 is about a tenth of it.
    TrackBar_Volume->setRange(0, 65535);
    TrackBar_Volume->setSingleStep(1000);
    TrackBar_Volume->setPageStep(6553);
    TrackBar_Volume->setValue(kInitialVolume);
    TrackBar_Volume->setToolTip(QStringLiteral("音量"));
    TrackBar_Volume->setFocusPolicy(Qt::NoFocus);

    Btn_Lowplay = roundButton(this, "Btn_Lowplay", QStringLiteral("◀◀"), QStringLiteral("慢放"));
    Btn_Play = roundButton(this, "Btn_Play", QStringLiteral("▶"), QStringLiteral("播放/暂停"));
    Btn_Fastplay = roundButton(this, "Btn_Fastplay", QStringLiteral("▶▶"), QStringLiteral("快放"));

    InforPanel = new QWidget(this);
    InforPanel->setObjectName(QStringLiteral("InforPanel"));
    auto* infoLayout = new QVBoxLayout(InforPanel);
    infoLayout->setContentsMargins(2, 2, 2, 2);
    infoLayout->setSpacing(2);
    Lab_Name2 = new QLabel(QStringLiteral("欢迎"), InforPanel);
    Lab_Name2->setObjectName(QStringLiteral("Lab_Name2"));
    Lab_Name2->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Lab_Name2->setWordWrap(true);
    QFont titleFont(QStringLiteral("SimSun"));
    titleFont.setPixelSize(13);
    Lab_Name2->setFont(titleFont);
    TrackBar_Main = new QSlider(Qt::Horizontal, InforPanel);
    TrackBar_Main->setObjectName(QStringLiteral("TrackBar_Main"));
    // The position bar runs 0..10000; QSlider clamps any value outside that range that
    // setPositionBar passes.
    TrackBar_Main->setRange(0, 10000);
    TrackBar_Main->setFocusPolicy(Qt::NoFocus);
    infoLayout->addWidget(Lab_Name2, 1);
    infoLayout->addWidget(TrackBar_Main);

    BasicPanel1 = new QWidget(this);
    BasicPanel1->setObjectName(QStringLiteral("BasicPanel1"));
    auto* bodyLayout = new QVBoxLayout(BasicPanel1);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, BasicPanel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    bodyLayout->addWidget(Splitter1);

    PlayPanel = new QWidget(Splitter1);
    PlayPanel->setObjectName(QStringLiteral("PlayPanel"));
    auto* playLayout = new QVBoxLayout(PlayPanel);
    playLayout->setContentsMargins(0, 0, 0, 0);
    NotebookPlay = new QStackedWidget(PlayPanel);
    NotebookPlay->setObjectName(QStringLiteral("NotebookPlay"));
    playLayout->addWidget(NotebookPlay);
    // VideoBox, SheetPage and PicShow are created without a parent and become children of
    // NotebookPlay when they are added below.
    VideoBox = new VideoWindow(*MsPlayer1);  // hands its native window to the graph
    SheetPage = new CueSheetPage(state);
    PicShow = new TPicShow;
    // Page indices are fixed: showVideoPage selects 0, the sheet page's showSheetPage signal
    // selects 1 and the pictures' showPicturePage selects 2.
    NotebookPlay->addWidget(VideoBox);   // page 0 "Default"
    NotebookPlay->addWidget(SheetPage);  // page 1 "p2": the CUE sheet
    NotebookPlay->addWidget(PicShow);    // page 2 "p3": the picture show

    ListPanel = new QWidget(Splitter1);
    ListPanel->setObjectName(QStringLiteral("ListPanel"));
    auto* listLayout = new QVBoxLayout(ListPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    TreeView_list = new QTreeWidget(ListPanel);
    TreeView_list->setObjectName(QStringLiteral("TreeView_list"));
    TreeView_list->setHeaderHidden(true);
    listLayout->addWidget(TreeView_list, 1);
    // Runs after ListPanel exists, since the play list is created inside it.
    buildPlayList();
    listLayout->addWidget(epGrid_List);
    Splitter1->addWidget(PlayPanel);
    Splitter1->addWidget(ListPanel);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // Example: 782 - 210 gives 572 px to the play panel and 210 to the list; with stretch factors
    // 1 and 0 only the play panel grows on resize.
    Splitter1->setSizes({kDesignClientWidth - kListPanelWidth, kListPanelWidth});

    StatusBar1 = new StatusPanels(this);

    // Both timers are single-shot: TPlaySong fires once 500 ms after FormCreate starts it and
    // Timerupdatelist 10 ms after FormShow starts it; each handler also stops its own timer.
    TPlaySong.setObjectName(QStringLiteral("TPlaySong"));
    TPlaySong.setInterval(500);
    TPlaySong.setSingleShot(true);
    Timerupdatelist.setObjectName(QStringLiteral("Timerupdatelist"));
    Timerupdatelist.setInterval(10);
    Timerupdatelist.setSingleShot(true);
}

void TForm_Main::buildPlayList() {
    epGrid_List = new QTableView(ListPanel);
    epGrid_List->setObjectName(QStringLiteral("epGrid_List"));
    epGrid_List->setModel(queue->visibleModel());
    epGrid_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    epGrid_List->setSelectionMode(QAbstractItemView::SingleSelection);
    epGrid_List->verticalHeader()->hide();
    epGrid_List->verticalHeader()->setDefaultSectionSize(20);
    epGrid_List->setRowHidden(0, true);  // model row 0 is the header row
    epGrid_List->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hidden until Menu_listClick shows it.
    epGrid_List->hide();

    // The hidden master copy the sequencer reads.
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(queue->hiddenModel());
    StringGrid1->hide();
}

void TForm_Main::connectCommands() {
    connect(&TPlaySong, &QTimer::timeout, this, &TForm_Main::TPlaySongTimer);
    connect(&Timerupdatelist, &QTimer::timeout, this, &TForm_Main::TimerupdatelistTimer);

    connect(menus.MMExit1, &QAction::triggered, this, &TForm_Main::MMExit1Click);
    connect(menus.Menu_Remote, &QAction::triggered, this, &TForm_Main::Menu_RemoteClick);
    connect(menus.MMenuProperties, &QAction::triggered, this, &TForm_Main::MMenuPropertiesClick);
    Lab_Name2->installEventFilter(this);  // a double click opens the properties
    for (QAction* a : {menus.MMenu_Help, menus.Menu_Help})
        connect(a, &QAction::triggered, this, &TForm_Main::MMenu_HelpClick);
    for (QAction* a : {menus.MMenu_HomePage, menus.Menu_homepage})
        connect(a, &QAction::triggered, this, &TForm_Main::MMenu_HomePageClick);
    for (QAction* a : {menus.MMenu_About, menus.Menu_About})
        connect(a, &QAction::triggered, this, &TForm_Main::MMenu_AboutClick);

    // The play list and its pop-up menu.
    connect(epGrid_List, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menus.PopupMenu_eplist->popup(epGrid_List->viewport()->mapToGlobal(p)); });
    // Row 0 is the hidden header row, so only song rows become the queue's current row.
    connect(epGrid_List->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() > 0) queue->setCurrentRow(current.row());
            });
    connect(queue, &PlayQueue::rowSelected, this, [this](int row) {
        epGrid_List->selectRow(row);
    });
    connect(menus.Menu_Remove, &QAction::triggered, queue, &PlayQueue::Menu_RemoveClick);
    connect(menus.Menu_Clear, &QAction::triggered, queue, &PlayQueue::Menu_ClearClick);
    connect(menus.MenuUP, &QAction::triggered, queue, &PlayQueue::MenuUPClick);
    connect(menus.MenuDown, &QAction::triggered, queue, &PlayQueue::MenuDownClick);
    connect(menus.Menu_Playnowlist, &QAction::triggered, queue, &PlayQueue::epGrid_ListDblClick);
    // A double click on a row and the play-now menu item both reach epGrid_ListDblClick.
    connect(epGrid_List, &QTableView::doubleClicked, queue, [this] { queue->epGrid_ListDblClick(); });
}

void TForm_Main::connectPlayback() {
    connect(Btn_Play, &QPushButton::clicked, this, &TForm_Main::Btn_PlayClick);
    // The Play button, the menu bar's Play item and the DVD menu's Play item share one handler.
    connect(menus.MMPlay, &QAction::triggered, this, &TForm_Main::Btn_PlayClick);
    connect(menus.Menu_DVDPlay, &QAction::triggered, this, &TForm_Main::Btn_PlayClick);
    connect(menus.MMStop, &QAction::triggered, this, &TForm_Main::MMStopClick);
    connect(menus.Menu_Openfile, &QAction::triggered, this, &TForm_Main::Menu_OpenfileClick);
    connect(menus.Menu_list, &QAction::triggered, this, &TForm_Main::Menu_listClick);
    connect(Btn_Fastplay, &QPushButton::clicked, this, &TForm_Main::Btn_FastplayClick);
    connect(Btn_Lowplay, &QPushButton::clicked, this, &TForm_Main::Btn_LowplayClick);
    // TrackBar_VolumeChange
    connect(TrackBar_Volume, &QSlider::valueChanged, this, [this](int level) { ApplyVolume(level); });
    // The screen saver is kept off while playing (the watchdog) and back on
    // as soon as playback pauses, stops or the queue ends.
    connect(mpris, &MprisPlayer::statusChanged, this, [this](MprisPlayer::Status status) {
        if (status != MprisPlayer::Status::Playing) sequencer->screenSaver().switchOn();
    });
    // Pressing the position bar notifies the position control, and releasing it hands over the
    // bar's value at that moment.
    connect(TrackBar_Main, &QSlider::sliderPressed, position, &PositionControl::TrackBar_MainMouseDown);
    connect(TrackBar_Main, &QSlider::sliderReleased, this,
            [this] { position->TrackBar_MainMouseUp(TrackBar_Main->value()); });
}

void TForm_Main::connectLibrary() {
    SheetPage->setGraph(MsPlayer1);
    connect(SheetPage, &CueSheetPage::showSheetPage, this, [this] { NotebookPlay->setCurrentIndex(1); });
    connect(SheetPage, &CueSheetPage::startFolderPictures, pictures,
            [this](const QString& folder) { pictures->ShowFolderPictures(folder, true); });
    connect(pictures, &FolderPictures::showPicturePage, this, [this] { NotebookPlay->setCurrentIndex(2); });

    if (!DM) return;  // no data module: the player works for files opened directly
    // The tree reaches the status bar only through these callbacks and the progress bar.
    libraryTree = new LibraryTree(TreeView_list,
                                  TreeStatusBar{[this](int p, const QString& t) { StatusBar1->setPanelText(p, t); },
                                                [this](int p) { return StatusBar1->panelWidth(p); },
                                                [this](int p, int w) { StatusBar1->setPanelWidth(p, w); },
                                                StatusBar1->progressBar()},
                                  state, *DM, this);
    connect(libraryTree, &LibraryTree::playNowRequested, this, [this](const QString& path, const QString& title) {
        // addTreeSong returns false when ADDtoList added no row, and then nothing plays.
        if (!addTreeSong(path, title)) return;
        state.QueueCursor = state.QueueEnd - 1;
        // The cursor is the row just added; a QueueEnd below 2 would put it on row 0, the header
        // row, so no play request is made. Example: QueueEnd 2 gives cursor 1, the first song row.
        if (state.QueueEnd < 2) return;
        sequencer->playRequest(Sequencer::PlayRequestKind::Tree, state.QueueCursor);
    });
    connect(libraryTree, &LibraryTree::addToListRequested, this,
            [this](const QString& path, const QString& title) { addTreeSong(path, title); });
    for (QAction* a : {menus.Menu_Moviedatabase, menus.Menu_SongManager})
        connect(a, &QAction::triggered, libraryTree, &LibraryTree::Menu_MoviedatabaseClick);
}

void TForm_Main::connectDvd() {
    dvd = new DvdNavigator(*MsPlayer1, state, this);
    dvd->setMessageParent(this);
    VideoBox->setCheckActions(menus.Menu_Fullscr, menus.Menu_Fullscr_Re);
    VideoBox->setPopupMenu(menus.PopupMenu_DVD);
    // Two matching item sets, one in the video pop-up and one in the menu bar; the lambdas below
    // capture copies of both.
    const DvdTrackItems popup{menus.Menu_Audio_Track, menus.Menu_Subtitle_Track, menus.Menu_Subtitle_Track32};
    const DvdTrackItems bar{menus.MMenu_Audio_Track, menus.MMenu_Subtitle_Track, menus.MMenu_Subtitle_Track32};
    streams->setDvdStreamSetter([this](uint32_t stream) { dvd->selectAudioStream(int(stream)); });

    connect(dvd, &DvdNavigator::chapterStarted, this, [this, popup] { DvdMenus::rebuildOnChapterStart(*dvd, popup); });
    connect(dvd, &DvdNavigator::currentTime, position, &PositionControl::MsPlayer1DVDCurrentHMSFTime);
    connect(VideoBox, &VideoWindow::mouseMovedOverVideo, dvd, &DvdNavigator::mouseMoved);
    connect(VideoBox, &VideoWindow::clickedOnVideo, dvd, &DvdNavigator::mouseClicked);
    connect(VideoBox, &VideoWindow::popupAboutToShow, this, &TForm_Main::PopupMenu_DVDPopup);
    connect(menus.Play1, &QMenu::aboutToShow, this, [popup, bar] { DvdMenus::mirrorToMenuBar(popup, bar); });

    for (QAction* a : {menus.Menu_DVDRoot, menus.MMDVD_ROOT})
        connect(a, &QAction::triggered, dvd, &DvdNavigator::showRootMenu);
    for (QAction* a : {menus.Menu_Next_Chapter, menus.MMDVD_next})
        connect(a, &QAction::triggered, dvd, &DvdNavigator::nextChapter);
    for (QAction* a : {menus.Menu_Previous_Chapter, menus.MMDVD_Previous})
        connect(a, &QAction::triggered, dvd, &DvdNavigator::previousChapter);
    for (QAction* a : {menus.Menu_Fast_Forward, menus.MMDVD_Fast})
        connect(a, &QAction::triggered, this, &TForm_Main::Menu_Fast_ForwardClick);
    for (QAction* a : {menus.Menu_Rewind, menus.MMDVD_Rewind})
        connect(a, &QAction::triggered, this, &TForm_Main::Menu_RewindClick);
    // Each track action carries its number in data(), and the handler passes that number with both
    // item sets to DvdMenus, whichever menu the action came from.
    for (const DvdTrackItems* items : {&popup, &bar}) {
        for (QAction* a : items->audio)
            connect(a, &QAction::triggered, this,
                    [this, a, popup, bar] { DvdMenus::chooseAudio(*dvd, a->data().toInt(), popup, bar); });
        for (QAction* a : items->subtitles)
            connect(a, &QAction::triggered, this,
                    [this, a, popup, bar] { DvdMenus::chooseSubtitle(*dvd, a->data().toInt(), popup, bar); });
        connect(items->subtitleOff, &QAction::triggered, this,
                [this, popup] { DvdMenus::chooseSubtitleOff(*dvd, popup); });
    }
    connect(menus.Menu_DVD_Pause, &QAction::triggered, this, &TForm_Main::Menu_DVD_PauseClick);
    for (QAction* a : {menus.Menu_Fullscr, menus.MMScrfull})
        connect(a, &QAction::triggered, VideoBox, &VideoWindow::Menu_FullscrClick);
    for (QAction* a : {menus.Menu_Fullscr_Re, menus.MMNormalscr})
        connect(a, &QAction::triggered, VideoBox, &VideoWindow::Menu_Fullscr_ReClick);
    connect(menus.MMenutoTV, &QAction::triggered, this, &TForm_Main::MMenutoTVClick);
}

void TForm_Main::Menu_DVD_PauseClick() {
    // Acts only on a running graph: the sequencer's error timer is stopped before the pause, and
    // panel 0 then shows the pause text.
    if (MsPlayer1->state() != MediaGraph::State::Running) return;
    sequencer->Timer_error().stop();
    MsPlayer1->pause();
    StatusBar1->setPanelText(0, QStringLiteral("暂停"));
}

void TForm_Main::MMenutoTVClick() {
    VideoBox->MMenutoTVClick(Plain(ShellTexts::TvWarningLine1), Plain(ShellTexts::TvWarningLine2),
                             QApplication::applicationName());
}

bool TForm_Main::videoFullScreen() const { return VideoBox->FullScreen(); }

bool TForm_Main::addTreeSong(const QString& path, const QString& title) {
    // Whether a row was added is read from QueueEnd before and after, since ADDtoList returns
    // nothing; the title then goes into the title column of the new last row.
    const int before = state.QueueEnd;
    ADDtoList(path, true);
    if (state.QueueEnd == before) return false;
    QCoreApplication::processEvents();
    queue->setVisibleCell(state.QueueEnd - 1, PlayQueue::TitleColumn, title);
    queue->GQList_TB2();
    return true;
}

void TForm_Main::FormCreate() {
    // Pixel scaling to the screen is Qt's own high-DPI handling.
    state.TreeSongCount = 0;
    state.AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QString dataError;
    state.UserDataFolder = UserDataFolder::prepare(state.AppFolder, &dataError);
    // A failure to prepare the user data folder is only logged, and start-up carries on.
    if (!dataError.isEmpty()) qWarning("%s", qUtf8Printable(dataError));
    // Widens to kCreatedWidth (790) while keeping the current height.
    resize(kCreatedWidth, height());
    NotebookPlay->setCurrentIndex(0);
    state.TextKey = QString::fromLatin1(TextKeys::TextKey);
    state.TreeSongPaths.clear();
    state.TreeSongTitles.clear();
    QCoreApplication::processEvents();
    // The command-line parameters are handled 500 ms later in TPlaySongTimer, not during
    // construction.
    TPlaySong.start();
    Ftest = std::make_unique<FilterSlot>(PlainWithSecondKey(ShellSecondTexts::FtestFactory));
    Filter2 = std::make_unique<FilterSlot>(QStringLiteral("avdec_h264"));
    Filter3 = std::make_unique<FilterSlot>(QStringLiteral("avdec_aac"));
    // The window owns the three filter slots through unique_ptr; the sequencer receives plain
    // pointers to them.
    sequencer->setFilterSlots(Ftest.get(), Filter2.get(), Filter3.get());
    // The media-type extension keys of the original platform have no
    // counterpart here: GStreamer chooses its sources by content.
}

void TForm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs only on the first show; any later show skips it.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TForm_Main::FormShow() {
    state.DbFileName = QStringLiteral("MovieDataBaseEN.db");
    state.Stopped = true;
    state.TreeLoading = false;
    NotebookPlay->setCurrentIndex(0);
    // The library list is refreshed 10 ms later in TimerupdatelistTimer.
    Timerupdatelist.start();

    queue->visibleModel()->setHorizontalHeaderLabels(
        {Plain(ShellTexts::ColumnNumber), Plain(ShellTexts::ColumnTitle), Plain(ShellTexts::ColumnPath)});
    // Column widths of 30, 120 and 400 px for the number, title and path columns.
    epGrid_List->setColumnWidth(0, 30);
    epGrid_List->setColumnWidth(1, 120);
    epGrid_List->setColumnWidth(2, 400);

    LoadRemoteKeys(state);
    // Rewrites the karaoke display settings file on every start.
    KaraokeDisplaySettings::write();

    state.FoundPath.clear();
    const QString welcome = UserDataFolder::programFilesFolder(state.AppFolder) + QStringLiteral("Logoend.avi");
    // The welcome clip plays only when the file is found; otherwise the graph is left untouched.
    if (FileNames::isExistingFile(welcome)) state.FoundPath = welcome;
    if (!state.FoundPath.isEmpty()) {
        MsPlayer1->setActive(true);
        MsPlayer1->renderFile(state.FoundPath);
        MsPlayer1->run();
    }
}

void TForm_Main::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm_Main::FormResize() {
    const int W = width();
    const int H = height();
    menus.TeMenuBar1->setGeometry(0, 0, W, kMenuBarHeight);
    TrackBar_Volume->setGeometry(10, 40, 110, 20);
    Btn_Lowplay->move(130, 30);
    Btn_Play->move(176, 30);
    Btn_Fastplay->move(222, 30);

    // The body starts at row 80 and ends 20 rows above the bottom, which leaves room for the
    // status bar.
    BasicPanel1->setGeometry(0, kBodyTop, W, H - 100);
    // Example: W = 790 gives lround(263.33) + 20 = 283, so the info panel sits at x 507, from row
    // 24 with height 56.
    const int inforWidth = static_cast<int>(std::lround(W / 3.0)) + 20;
    InforPanel->setGeometry(W - inforWidth, kMenuBarHeight, inforWidth, kBodyTop - kMenuBarHeight);
    // Panel 1 takes the width left after panels 0 and 3 and a 70 px margin.
    StatusBar1->setPanelWidth(1, W - StatusBar1->panelWidth(0) - StatusBar1->panelWidth(3) - 70);
    StatusBar1->setGeometry(0, H - kStatusBarHeight, W, kStatusBarHeight);
    // Up to 800 px of window height the play list is 143 px tall; above that it is 40% of
    // ListPanel's height, e.g. 360 for a 900 px panel.
    if (H <= 800)
        epGrid_List->setFixedHeight(143);
    else
        epGrid_List->setFixedHeight(static_cast<int>(std::lround(ListPanel->height() / 100.0 * 40)));
    if (SheetPage->CUEPlaylist->isVisible()) TreeView_list->setFocus();
}

// Closing is refused while the library tree is loading.
bool TForm_Main::FormCloseQuery() { return !state.TreeLoading; }

void TForm_Main::closeEvent(QCloseEvent* event) {
    // A refused close is ignored, so the window stays open and FormClose does not run.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Calls the data module's disconnect when there is one, clears the tree lists, turns the screen
// saver back on, and stops and unloads the graph if it is loaded.
void TForm_Main::FormClose() {
    if (DM) DM->disconnect();
    state.TreeSongPaths.clear();
    state.TreeSongTitles.clear();
    sequencer->screenSaver().switchOn();
    if (MsPlayer1->active()) {
        MsPlayer1->stop();
        MsPlayer1->setActive(false);
    }
}

void TForm_Main::contextMenuEvent(QContextMenuEvent* event) { menus.PopMenu_Main->popup(event->globalPos()); }

void TForm_Main::MMExit1Click() { close(); }

void TForm_Main::MMenu_HelpClick() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(UserDataFolder::programFilesFolder(state.AppFolder) + QStringLiteral("Index.htm")));
}

void TForm_Main::MMenuPropertiesClick() {
    TFrmMediaInfo::ShowModalOnce(state, StatusBar1->panelText(1), this);
}

bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the title label opens the properties and is consumed; every other event
    // passes on.
    if (watched == Lab_Name2 && event->type() == QEvent::MouseButtonDblClick) {
        MMenuPropertiesClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_Main::Menu_RemoteClick() { TFormremote::ShowModalOnce(state, this); }

void TForm_Main::MMenu_HomePageClick() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage))); }

void TForm_Main::MMenu_AboutClick() {
    // aboutBox_ points to the box only while exec runs, so a second trigger during that nested
    // loop returns at once instead of opening another box.
    if (aboutBox_) return;
    TAboutBox box(this);
    aboutBox_ = &box;
    box.exec();
    aboutBox_ = nullptr;
}

void TForm_Main::ComeToFront() {
    // A minimized window is restored; otherwise it is raised and activated. Both the second-start
    // hand-over and the MPRIS player call this.
    if (isMinimized()) {
        showNormal();
    } else {
        raise();
        activateWindow();
    }
}

void TForm_Main::CopyData(const QString& text) {
    // A hand-over that is empty after PlayQueue::trimControls is ignored; any other text is added
    // to the queue as a single item.
    if (PlayQueue::trimControls(text).isEmpty()) return;
    ADDtoList(text, true);
}

// Runs once, 500 ms after creation. With command-line parameters, each one is queued; without
// them, the startup clip from the program files folder plays if it exists.
void TForm_Main::TPlaySongTimer() {
    TPlaySong.stop();
    if (!parameters_.isEmpty()) {
        for (const QString& p : parameters_) ADDtoList(p, true);
        // Playback is started only when the graph is inactive; the parameters are queued either
        // way.
        if (!MsPlayer1->active()) Btn_PlayClick();
        return;
    }
    state.FoundPath.clear();
    const QString clip = UserDataFolder::programFilesFolder(state.AppFolder) + Plain(ShellTexts::StartupClip);
    if (FileNames::isExistingFile(clip)) state.FoundPath = clip;
    if (!state.FoundPath.isEmpty()) {
        // Switching the graph off first drops whatever it had loaded, such as the welcome clip
        // FormShow started, before the startup clip is rendered.
        MsPlayer1->setActive(false);
        MsPlayer1->setActive(true);
        MsPlayer1->renderFile(state.FoundPath);
        MsPlayer1->run();
    }
}

void TForm_Main::TimerupdatelistTimer() {
    Timerupdatelist.stop();
    // Without a data module there is no library tree, so nothing is refreshed.
    if (libraryTree) libraryTree->UpdateMovielist();
}

void TForm_Main::ADDtoList(const QString& text, bool single) { queue->ADDtoList(text, single); }

void TForm_Main::Btn_PlayClick() { sequencer->Btn_PlayClick(); }

void TForm_Main::MMStopClick() { sequencer->MMStopClick(); }

void TForm_Main::Menu_OpenfileClick() {
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("打开文件"), QString(),
                                                            QStringLiteral("All file(*.*) (*)"));
    // A cancelled dialog gives an empty list, which is still passed on to the sequencer.
    sequencer->Menu_OpenfileClick(files);
}

void TForm_Main::VideoBoxDblClick() { VideoBox->VideoBoxDblClick(); }

void TForm_Main::Btn_LowplayClick() { speed->Btn_LowplayClick(); }

void TForm_Main::Btn_FastplayClick() { speed->Btn_FastplayClick(); }

void TForm_Main::MenuStream2Click() { streams->MenuStream2Click(menus.MenuStream[1]); }

void TForm_Main::MenuStream3Click() { streams->MenuStream3Click(menus.MenuStream[2]); }

int TForm_Main::TrackBarVolumePosition() const { return TrackBar_Volume->value(); }

void TForm_Main::SetTrackBarVolumePosition(int position) { TrackBar_Volume->setValue(position); }

// The channel mark is kept as the title label's tool tip, which setChannelMark writes.
QString TForm_Main::ChannelMark() const { return Lab_Name2->toolTip(); }

void TForm_Main::Menu_listClick() {
    // Ignored in full screen; otherwise toggles the play list and moves focus to whichever of the
    // list and the tree stays visible.
    if (videoFullScreen()) return;
    if (epGrid_List->isVisible()) {
        epGrid_List->hide();
        TreeView_list->setFocus();
    } else {
        epGrid_List->show();
        epGrid_List->setFocus();
    }
}

void TForm_Main::setStatusText(int panel, const QString& text) { StatusBar1->setPanelText(panel, text); }

void TForm_Main::setTitleLabel(const QString& caption, Qt::Alignment alignment) {
    // AlignTop is always added, so callers choose only the horizontal alignment.
    Lab_Name2->setAlignment(alignment | Qt::AlignTop);
    Lab_Name2->setText(caption);
}

void TForm_Main::setChannelMark(const QString& mark) { Lab_Name2->setToolTip(mark); }

void TForm_Main::showVideoPage() { NotebookPlay->setCurrentIndex(0); }

void TForm_Main::leaveFullScreen() {
    if (VideoBox->FullScreen()) VideoBox->setFullScreen(false);
}

void TForm_Main::hideExtraStreamItems() {
    // Hides stream items 3..5 in both the pop-up and the menu bar lists; items 0..2 keep their
    // visibility.
    for (int i = 3; i < 6; ++i) {
        menus.MenuStream[i]->setVisible(false);
        menus.MMenuStream[i]->setVisible(false);
    }
}

void TForm_Main::hideDvdTrackItems() {
    for (QAction* a : menus.Menu_Audio_Track) a->setVisible(false);
    for (QAction* a : menus.Menu_Subtitle_Track) a->setVisible(false);
}

void TForm_Main::setPositionBar(int position) { TrackBar_Main->setValue(position); }

int TForm_Main::volumeBarPosition() const { return TrackBar_Volume->value(); }

void TForm_Main::beep() { QApplication::beep(); }

void TForm_Main::ShowFolderPictures(const QString& folder, bool start) { pictures->ShowFolderPictures(folder, start); }

void TForm_Main::ProbePlayingItem() {
    // The item about to start is the row the sequencer is on.
    const QString path = queue->hiddenCell(state.QueueCursor, PlayQueue::PathColumn);
    MediaProbe::ApplyStreamCaptions(MediaProbe::ProbePlayingItem(state, path), menus.MenuStream, menus.MMenuStream);
}

void TForm_Main::ShowCueSheet(const QString& path) { SheetPage->ShowCueSheet(path); }

void TForm_Main::PlayDVD(const QString& path) { dvd->PlayDVD(path); }

void TForm_Main::MenuStream1Click() { streams->MenuStream1Click(menus.MenuStream[0]); }

void TForm_Main::PopupMenu_DVDPopup() {
    // The pop-up and menu bar entries are passed together, along with state.DvdMode.
    DvdMenus::enableEntries(menus.popupDvdEntries() + menus.menuBarDvdEntries(), state.DvdMode);
}

void TForm_Main::ApplyVolume(int level) { volume->ApplyVolume(level); }

void TForm_Main::Menu_Fast_ForwardClick() { dvd->fastForward(); }

void TForm_Main::Menu_RewindClick() { dvd->rewind(); }

void TForm_Main::dvdPlayAtTime(const DvdTimeCode& time) { dvd->playAtTime(time); }
