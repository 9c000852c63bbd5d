#pragma once

#include <QList>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The menu bar and the pop-up menus of the main window, with every item under
// its design name (as objectName). The window connects their handlers.
struct MainMenus {
    QMenuBar* TeMenuBar1 = nullptr;

    // "文件(&F)"
    QMenu* File1 = nullptr;
    QAction* Menu_Openfile = nullptr;
    QAction* Menu_Moviedatabase = nullptr;
    QAction* Menu_Remote = nullptr;
    QAction* MMenuProperties = nullptr;
    QAction* MMExit1 = nullptr;

    // "播放(&P)"
    QMenu* Play1 = nullptr;
    QAction* MMPlay = nullptr;
    QAction* MMStop = nullptr;
    QAction* MMScrfull = nullptr;
    QAction* MMNormalscr = nullptr;
    QAction* MMenutoDesktop = nullptr;
    QAction* MMenutoTV = nullptr;
    QAction* Menu_list = nullptr;
    QMenu* MMVKaraoke = nullptr;
    std::array<QAction*, 6> MMenuStream{};
    QAction* MMDVD_ROOT = nullptr;
    QAction* MMDVD_next = nullptr;
    QAction* MMDVD_Previous = nullptr;
    QAction* MMDVD_Fast = nullptr;
    QAction* MMDVD_Rewind = nullptr;
    QMenu* MMDVD_Audio = nullptr;
    std::array<QAction*, 8> MMenu_Audio_Track{};
    QMenu* MMDVD_Subtitle = nullptr;
    QAction* MMenu_Subtitle_Track32 = nullptr;
    std::array<QAction*, 20> MMenu_Subtitle_Track{};

    // "帮助(&H)"
    QMenu* Help1 = nullptr;
    QAction* MMenu_Help = nullptr;
    QAction* MMenu_HomePage = nullptr;
    QAction* MMenu_About = nullptr;

    // The window's pop-up menu.
    QMenu* PopMenu_Main = nullptr;
    QAction* Menu_Help = nullptr;
    QAction* Menu_homepage = nullptr;
    QAction* Menu_SongManager = nullptr;
    QAction* Menu_About = nullptr;

    // The play list's pop-up menu.
    QMenu* PopupMenu_eplist = nullptr;
    QAction* Menu_Remove = nullptr;
    QAction* Menu_Clear = nullptr;
    QAction* MenuUP = nullptr;
    QAction* MenuDown = nullptr;
    QAction* Menu_Playnowlist = nullptr;

    // The video window's pop-up menu.
    QMenu* PopupMenu_DVD = nullptr;
    QAction* Menu_Fullscr = nullptr;
    QAction* Menu_Fullscr_Re = nullptr;
    QAction* Menu_DVDPlay = nullptr;
    QAction* Menu_DVD_Pause = nullptr;
    QMenu* Menu_ktvaudio = nullptr;
    std::array<QAction*, 6> MenuStream{};
    QAction* Menu_DVDRoot = nullptr;
    QAction* Menu_Next_Chapter = nullptr;
    QAction* Menu_Previous_Chapter = nullptr;
    QAction* Menu_Fast_Forward = nullptr;
    QAction* Menu_Rewind = nullptr;
    QMenu* Menu_DVDAudio = nullptr;
    std::array<QAction*, 8> Menu_Audio_Track{};
    QMenu* Menu_Subtitle = nullptr;
    QAction* Menu_Subtitle_Track32 = nullptr;
    std::array<QAction*, 20> Menu_Subtitle_Track{};

    // The seven DVD entries of each menu, enabled together while a DVD plays.
    QList<QAction*> popupDvdEntries() const;
    QList<QAction*> menuBarDvdEntries() const;
};

// Builds every menu as children of the window.
MainMenus buildMainMenus(QWidget* window);
