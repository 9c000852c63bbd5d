/*
 * Builds the main window's menu bar and its three pop-up menus as children of the window, and
 * records every item in a MainMenus value under its design name. The small helpers add an item or
 * submenu and give it that name as objectName. addStreamItems and addDvdItems build the repeated
 * groups twice, once for the menu bar and once for the video pop-up, so the two sets keep the same
 * layout and the same numbering. The DVD entries of the menu bar start disabled.
 */
#include "MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// The name is copied into the object name, so a caller may pass a buffer that only lives until the
// end of its own statement.
QAction* item(QMenu* menu, const QString& caption, const char* name) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Both the submenu and its menu action get the design name, so either one can be found by
// objectName.
QMenu* submenu(QMenu* parent, const QString& caption, const char* name) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

// "Stream 01" .. "Stream 06"; items 4 to 6 hidden until a file has that many streams.
void addStreamItems(QMenu* menu, std::array<QAction*, 6>& items, const char* prefix) {
    // For i = 0 the caption is "Stream 01", the object name is the prefix followed by "1", and the
    // data is 1. The data holds the 1-based stream number, unlike the 0-based DVD track items
    // below.
    for (int i = 0; i < 6; ++i) {
        // The QByteArray from toLatin1() lives until the end of this full expression, so
        // constData() stays valid while item copies it.
        items[i] = item(menu, QStringLiteral("Stream %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1).toLatin1().constData());
        items[i]->setData(i + 1);
        items[i]->setCheckable(true);
        items[i]->setVisible(i < 3);
    }
}

// Binds by reference to one set of MainMenus fields, so addDvdItems can fill either the menu-bar
// set or the pop-up set. Passing it by value still writes into the bound fields. It must not
// outlive the MainMenus it refers to.
struct DvdItems {
    QAction*& root;
    QAction*& next;
    QAction*& previous;
    QAction*& fast;
    QAction*& rewind;
    QMenu*& audio;
    std::array<QAction*, 8>& audioTracks;
    QMenu*& subtitle;
    QAction*& subtitleOff;
    std::array<QAction*, 20>& subtitleTracks;
};

// The names are used in this order: root, next, previous, fast, rewind, audio submenu, subtitle
// submenu. The two static arrays in buildMainMenus follow the same order.
void addDvdItems(QMenu* menu, DvdItems d, const char* const names[7], const char* audioPrefix,
                 const char* subtitlePrefix) {
    d.root = item(menu, QStringLiteral("DVD 菜单(根)"), names[0]);
    d.next = item(menu, QStringLiteral("下一章节"), names[1]);
    d.previous = item(menu, QStringLiteral("上一章节"), names[2]);
    d.fast = item(menu, QStringLiteral("快进"), names[3]);
    d.rewind = item(menu, QStringLiteral("回卷"), names[4]);
    d.audio = submenu(menu, QStringLiteral("声音语言"), names[5]);
    // Each audio track starts hidden and without a caption. For i = 0 the name is the prefix
    // followed by "1", but the data is 0, the 0-based track index.
    for (int i = 0; i < 8; ++i) {
        d.audioTracks[i] = item(d.audio, QString(),
                                QStringLiteral("%1%2").arg(QLatin1String(audioPrefix)).arg(i + 1).toLatin1().constData());
        d.audioTracks[i]->setData(i);
        d.audioTracks[i]->setCheckable(true);
        d.audioTracks[i]->setVisible(false);
    }
    d.subtitle = submenu(menu, QStringLiteral("字幕语言"), names[6]);
    // The "off" entry takes the name suffix 32, which lies outside the 1 to 20 used by the track
    // items, so no two names collide. It has no data set and stays visible.
    d.subtitleOff = item(d.subtitle, QStringLiteral("Subtitle Off"),
                         QStringLiteral("%1%2").arg(QLatin1String(subtitlePrefix)).arg(32).toLatin1().constData());
    d.subtitleOff->setCheckable(true);
    d.subtitle->addSeparator();
    // These follow the same scheme as the audio tracks. For i = 19 the name ends in "20" and the
    // data is 19.
    for (int i = 0; i < 20; ++i) {
        d.subtitleTracks[i] = item(d.subtitle, QString(),
                                   QStringLiteral("%1%2").arg(QLatin1String(subtitlePrefix)).arg(i + 1).toLatin1().constData());
        d.subtitleTracks[i]->setData(i);
        d.subtitleTracks[i]->setCheckable(true);
        d.subtitleTracks[i]->setVisible(false);
    }
}

}  // namespace

// Returns the seven entries in the order of the names arrays. The audio and subtitle submenus are
// returned as their menu actions, so disabling one of those actions greys out the whole submenu.
// This assumes buildMainMenus has filled the fields.
QList<QAction*> MainMenus::popupDvdEntries() const {
    return {Menu_DVDRoot, Menu_Next_Chapter, Menu_Previous_Chapter, Menu_Fast_Forward,
            Menu_Rewind, Menu_DVDAudio->menuAction(), Menu_Subtitle->menuAction()};
}

QList<QAction*> MainMenus::menuBarDvdEntries() const {
    return {MMDVD_ROOT, MMDVD_next, MMDVD_Previous, MMDVD_Fast,
            MMDVD_Rewind, MMDVD_Audio->menuAction(), MMDVD_Subtitle->menuAction()};
}

// Returned by value, the struct only copies pointers. The window, as Qt parent, owns every menu
// and action.
MainMenus buildMainMenus(QWidget* window) {
    MainMenus m;
    m.TeMenuBar1 = new QMenuBar(window);
    m.TeMenuBar1->setObjectName(QStringLiteral("TeMenuBar1"));
    // Keeps the bar inside the window even on platforms that would otherwise move it to a global
    // menu bar.
    m.TeMenuBar1->setNativeMenuBar(false);

    m.File1 = m.TeMenuBar1->addMenu(QStringLiteral("文件(&F)"));
    m.File1->setObjectName(QStringLiteral("File1"));
    m.Menu_Openfile = item(m.File1, QStringLiteral("打开文件(&O)..."), "Menu_Openfile");
    // Present in the design but never shown and without a function.
    item(m.File1, QStringLiteral("打开&DVD..."), "Menu_OpenDVD")->setVisible(false);
    submenu(m.File1, QStringLiteral("打开光盘(&C)"), "Menu_OpenCD")->menuAction()->setVisible(false);
    m.Menu_Moviedatabase = item(m.File1, QStringLiteral("建立音乐数据库(&M)    "), "Menu_Moviedatabase");
    m.Menu_Remote = item(m.File1, QStringLiteral("遥控器设定(&R)"), "Menu_Remote");
    m.File1->addSeparator();
    m.MMenuProperties = item(m.File1, QStringLiteral("属性(&P)"), "MMenuProperties");
    m.File1->addSeparator();
    m.MMExit1 = item(m.File1, QStringLiteral("退出(&Q)"), "MMExit1");

    m.Play1 = m.TeMenuBar1->addMenu(QStringLiteral("播放(&P)"));
    m.Play1->setObjectName(QStringLiteral("Play1"));
    m.MMPlay = item(m.Play1, QStringLiteral("播放/暂停(&P)"), "MMPlay");
    m.MMStop = item(m.Play1, QStringLiteral("停止(&S)"), "MMStop");
    m.Play1->addSeparator();
    m.MMScrfull = item(m.Play1, QStringLiteral("全屏幕(&F)"), "MMScrfull");
    m.MMNormalscr = item(m.Play1, QStringLiteral("窗口屏幕(&W)"), "MMNormalscr");
    m.MMenutoDesktop = item(m.Play1, QStringLiteral("视频显示到桌面(&D)"), "MMenutoDesktop");
    m.MMenutoDesktop->setEnabled(false);
    m.MMenutoTV = item(m.Play1, QStringLiteral("视频显示到大屏幕电视(&T)      "), "MMenutoTV");
    m.Play1->addSeparator();
    m.Menu_list = item(m.Play1, QStringLiteral("播放列表(&L)"), "Menu_list");
    m.MMVKaraoke = submenu(m.Play1, QStringLiteral("声音(&A)"), "MMVKaraoke");
    // The menu bar's audio submenu uses the prefix MMenuStream, and the video pop-up uses
    // MenuStream. Otherwise the two groups are identical.
    addStreamItems(m.MMVKaraoke, m.MMenuStream, "MMenuStream");
    m.Play1->addSeparator();
    // Kept static so the name pointers stay valid for the whole call.
    static const char* const barDvd[7] = {"MMDVD_ROOT", "MMDVD_next", "MMDVD_Previous", "MMDVD_Fast",
                                          "MMDVD_Rewind", "MMDVD_Audio", "MMDVD_Subtitle"};
    addDvdItems(m.Play1,
                DvdItems{m.MMDVD_ROOT, m.MMDVD_next, m.MMDVD_Previous, m.MMDVD_Fast, m.MMDVD_Rewind,
                         m.MMDVD_Audio, m.MMenu_Audio_Track, m.MMDVD_Subtitle, m.MMenu_Subtitle_Track32,
                         m.MMenu_Subtitle_Track},
                barDvd, "MMenu_Audio_Track", "MMenu_Subtitle_Track");

    m.Help1 = m.TeMenuBar1->addMenu(QStringLiteral("帮助(&H)"));
    m.Help1->setObjectName(QStringLiteral("Help1"));
    m.MMenu_Help = item(m.Help1, QStringLiteral("帮助主题(&H)"), "MMenu_Help");
    m.MMenu_HomePage = item(m.Help1, QStringLiteral("产品主页(&P)"), "MMenu_HomePage");
    m.Help1->addSeparator();
    m.MMenu_About = item(m.Help1, QStringLiteral("关于Lyrabox(&A)..."), "MMenu_About");

    m.PopMenu_Main = new QMenu(window);
    m.PopMenu_Main->setObjectName(QStringLiteral("PopMenu_Main"));
    m.Menu_Help = item(m.PopMenu_Main, QStringLiteral("帮助"), "Menu_Help");
    m.Menu_homepage = item(m.PopMenu_Main, QStringLiteral("产品主页"), "Menu_homepage");
    m.PopMenu_Main->addSeparator();
    m.Menu_SongManager = item(m.PopMenu_Main, QStringLiteral("建立音乐数据库"), "Menu_SongManager");
    m.PopMenu_Main->addSeparator();
    m.Menu_About = item(m.PopMenu_Main, QStringLiteral("关于Lyrabox...  "), "Menu_About");
    // Hidden in the design, without a function.
    submenu(m.PopMenu_Main, QStringLiteral("&Theme Options"), "Menu_Theme")->menuAction()->setVisible(false);
    submenu(m.PopMenu_Main, QStringLiteral("&Language Options"), "Menu_Language")->menuAction()->setVisible(false);

    m.PopupMenu_eplist = new QMenu(window);
    m.PopupMenu_eplist->setObjectName(QStringLiteral("PopupMenu_eplist"));
    m.Menu_Remove = item(m.PopupMenu_eplist, QStringLiteral("移除"), "Menu_Remove");
    m.Menu_Clear = item(m.PopupMenu_eplist, QStringLiteral("全部清除"), "Menu_Clear");
    m.PopupMenu_eplist->addSeparator();
    m.MenuUP = item(m.PopupMenu_eplist, QStringLiteral("向上"), "MenuUP");
    m.MenuDown = item(m.PopupMenu_eplist, QStringLiteral("下移"), "MenuDown");
    m.PopupMenu_eplist->addSeparator();
    m.Menu_Playnowlist = item(m.PopupMenu_eplist, QStringLiteral("立即播放"), "Menu_Playnowlist");

    m.PopupMenu_DVD = new QMenu(window);
    m.PopupMenu_DVD->setObjectName(QStringLiteral("PopupMenu_DVD"));
    m.Menu_Fullscr = item(m.PopupMenu_DVD, QStringLiteral("全屏幕"), "Menu_Fullscr");
    // The full-screen and window items are checkable but not in an action group, so checking one
    // does not uncheck the other by itself. The window item starts checked.
    m.Menu_Fullscr->setCheckable(true);
    m.Menu_Fullscr_Re = item(m.PopupMenu_DVD, QStringLiteral("窗口屏幕"), "Menu_Fullscr_Re");
    m.Menu_Fullscr_Re->setCheckable(true);
    m.Menu_Fullscr_Re->setChecked(true);
    m.Menu_DVDPlay = item(m.PopupMenu_DVD, QStringLiteral("播放"), "Menu_DVDPlay");
    m.Menu_DVD_Pause = item(m.PopupMenu_DVD, QStringLiteral("暂停"), "Menu_DVD_Pause");
    m.PopupMenu_DVD->addSeparator();
    m.Menu_ktvaudio = submenu(m.PopupMenu_DVD, QStringLiteral("声音"), "Menu_ktvaudio");
    addStreamItems(m.Menu_ktvaudio, m.MenuStream, "MenuStream");
    m.PopupMenu_DVD->addSeparator();
    static const char* const popupDvd[7] = {"Menu_DVDRoot", "Menu_Next_Chapter", "Menu_Previous_Chapter",
                                            "Menu_Fast_Forward", "Menu_Rewind", "Menu_DVDAudio", "Menu_Subtitle"};
    addDvdItems(m.PopupMenu_DVD,
                DvdItems{m.Menu_DVDRoot, m.Menu_Next_Chapter, m.Menu_Previous_Chapter, m.Menu_Fast_Forward,
                         m.Menu_Rewind, m.Menu_DVDAudio, m.Menu_Audio_Track, m.Menu_Subtitle,
                         m.Menu_Subtitle_Track32, m.Menu_Subtitle_Track},
                popupDvd, "Menu_Audio_Track", "Menu_Subtitle_Track");
    // This pop-up subtitle menu can hold 22 entries, the off item, a separator and 20 tracks. The
    // menu-scrollable property lets it scroll instead of growing past the screen.
    m.Menu_Subtitle->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));

    // Only the menu-bar DVD entries are disabled here. The pop-up DVD entries keep their default
    // enabled state.
    for (QAction* a : m.menuBarDvdEntries()) a->setEnabled(false);
    return m;
}
