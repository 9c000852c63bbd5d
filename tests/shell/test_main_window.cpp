/*
 * Drives the main window TForm_Main directly: its state right after construction and after show,
 * the panel sizes its resize rules produce, the refusal to close while the tree loads, the
 * start-up timer that queues command-line paths, and the about box. The last test plays two
 * generated MP3 files through the real media graph into a raw capture file and checks by tone
 * analysis that both were heard in order. Several values are set only once the window is shown, so
 * those checks follow show.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "AboutBox.h"
#include "LyrafilmMain.h"
#include "MediaFixtures.h"
#include "PlayQueue.h"
#include "StatusPanels.h"

namespace {
// Keeps only visible actions that are not separators, so hidden entries and dividers don't shift
// the expected captions.
QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) out << a->text();
    return out;
}
}  // namespace

TEST(MainWindow, StartsWithTheDesignedStateAndCaptions) {
    TForm_Main form({});
    // QueueEnd and QueueCursor both start at 1; QueueEnd rises by one per queued item, reaching 3
    // after two paths in the start-up test.
    EXPECT_EQ(form.state.QueueEnd, 1);
    EXPECT_EQ(form.state.QueueCursor, 1);
    EXPECT_FALSE(form.state.Stopped) << "Stopped is set only when the window is shown";
    EXPECT_EQ(form.state.SelectedSongIndex, 0);
    EXPECT_EQ(form.width(), 790);
    EXPECT_TRUE(form.state.AppFolder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(form.state.TextKey.size(), 80);
    // The start-up timer already runs with a 500 ms interval before show; a later test shows it
    // fires only once.
    EXPECT_TRUE(form.TPlaySong.isActive());
    EXPECT_EQ(form.TPlaySong.interval(), 500);

    // Showing the window sets Stopped and fills in the database name, welcome label, volume and
    // status panel checked below.
    form.show();
    EXPECT_TRUE(form.state.Stopped);
    EXPECT_EQ(form.state.DbFileName, QStringLiteral("MovieDataBaseEN.db"));
    EXPECT_EQ(form.Lab_Name2->text(), QStringLiteral("欢迎"));
    EXPECT_EQ(form.TrackBar_Volume->value(), 32750);
    EXPECT_EQ(form.NotebookPlay->currentIndex(), 0);
    EXPECT_EQ(form.NotebookPlay->count(), 3);
    EXPECT_FALSE(form.epGrid_List->isVisible());
    EXPECT_EQ(form.StatusBar1->panelText(3), QStringLiteral("0:00:00"));
    EXPECT_EQ(form.epGrid_List->columnWidth(0), 30);
    EXPECT_EQ(form.epGrid_List->columnWidth(2), 400);

    // Captions keep their trailing spaces and ampersand accelerator marks, so they are compared
    // character for character.
    EXPECT_EQ(captions(form.menus.File1),
              (QStringList{QStringLiteral("打开文件(&O)..."), QStringLiteral("建立音乐数据库(&M)    "),
                           QStringLiteral("遥控器设定(&R)"), QStringLiteral("属性(&P)"), QStringLiteral("退出(&Q)")}));
    EXPECT_EQ(captions(form.menus.Help1), (QStringList{QStringLiteral("帮助主题(&H)"), QStringLiteral("产品主页(&P)"),
                                                      QStringLiteral("关于Lyrabox(&A)...")}));
    EXPECT_EQ(captions(form.menus.PopMenu_Main),
              (QStringList{QStringLiteral("帮助"), QStringLiteral("产品主页"), QStringLiteral("建立音乐数据库"),
                           QStringLiteral("关于Lyrabox...  ")}));
    EXPECT_EQ(form.menus.MMenutoTV->text(), QStringLiteral("视频显示到大屏幕电视(&T)      "));
    EXPECT_FALSE(form.menus.MMenutoDesktop->isEnabled());
    // Every DVD entry of the menu bar starts disabled.
    for (QAction* a : form.menus.menuBarDvdEntries()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Of the stream entries, index 2 starts visible and index 3 hidden.
    EXPECT_TRUE(form.menus.MMenuStream[2]->isVisible());
    EXPECT_FALSE(form.menus.MMenuStream[3]->isVisible());
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("Btn_Play")), nullptr);
}

TEST(MainWindow, ResizeRules) {
    TForm_Main form({});
    form.show();
    form.resize(1000, 800);
    QCoreApplication::processEvents();
    // At 1000x800 the basic panel starts 80 pixels down and is 700 high, 100 pixels less than the
    // window.
    EXPECT_EQ(form.BasicPanel1->geometry(), QRect(0, 80, 1000, 700));
    EXPECT_EQ(form.InforPanel->width(), 353);  // 1000 / 3 = 333.3 -> 333, + 20
    // Status panel 1 takes the width left after fixed panels of 70, 100 and 70: 1000 - 240 = 760.
    EXPECT_EQ(form.StatusBar1->panelWidth(1), 1000 - 70 - 100 - 70);
    EXPECT_EQ(form.epGrid_List->height(), 143) << "at a height of 800 the list is 143 high";

    // One pixel above 800 switches the list from the fixed 143 to 40 percent of the list column,
    // so the threshold is strict.
    form.resize(1000, 801);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.epGrid_List->height(), qRound(form.ListPanel->height() / 100.0 * 40))
        << "above 800 the list takes 40 percent of the column";
    EXPECT_NE(form.epGrid_List->height(), 143);

    form.resize(1001, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.InforPanel->width(), 354);  // 333.67 rounds to 334
}

TEST(MainWindow, CloseIsRefusedWhileTheTreeLoads) {
    TForm_Main form({});
    form.show();
    // TreeLoading is set directly: close must return false and leave the window shown, and once it
    // is cleared the same close succeeds.
    form.state.TreeLoading = true;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.state.TreeLoading = false;
    EXPECT_TRUE(form.close());
}

TEST(MainWindow, StartupTimerQueuesEveryParameterInOrder) {
    // The paths need not exist; they are queued anyway.
    TForm_Main form({QStringLiteral("/no/such/a.mp3"), QStringLiteral("/no/such/b.mp3")});
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.state.QueueEnd == 3, 3000);
    EXPECT_FALSE(form.TPlaySong.isActive()) << "the start-up timer fires once";
    EXPECT_EQ(form.queue->hiddenCell(1, PlayQueue::PathColumn), QStringLiteral("/no/such/a.mp3"));
    EXPECT_EQ(form.queue->hiddenCell(2, PlayQueue::PathColumn), QStringLiteral("/no/such/b.mp3"));
}

TEST(MainWindow, BlankHandedOverTextIsIgnored) {
    TForm_Main form({});
    // Whitespace-only and empty hand-over text must not add a queue row.
    form.CopyData(QStringLiteral(" \t\r\n "));
    form.CopyData(QString());
    EXPECT_EQ(form.state.QueueEnd, 1);
}

TEST(AboutBox, CentresItsButtonWithHalvesToEven) {
    struct Case { int box, button, left; };
    // The expected lefts are (box - button) / 2 with halves rounded to even: 225/2 = 112.5 gives
    // 112, 226/2 = 113, 223/2 = 111.5 gives 112, 221/2 = 110.5 gives 110.
    for (const Case c : {Case{300, 75, 112}, Case{301, 75, 113}, Case{299, 76, 112}, Case{297, 76, 110}}) {
        EXPECT_EQ(TAboutBox::centredLeft(c.box, c.button), c.left) << c.box << " " << c.button;
    }
}

TEST(AboutBox, OpensOnceAndShowsItsTexts) {
    TForm_Main form({});
    form.show();
    int opened = 0;
    // MMenu_AboutClick does not return until the box closes, so the checks run from a timer fired
    // during that wait, and clicking OK ends it.
    QTimer::singleShot(50, [&] {
        TAboutBox* box = form.aboutBox();
        ASSERT_NE(box, nullptr);
        opened++;
        form.MMenu_AboutClick();  // a second request while open does nothing
        EXPECT_EQ(box->windowTitle(), QStringLiteral("       About"));
        EXPECT_EQ(box->okButton()->text(), QStringLiteral("确定"));
        EXPECT_EQ(box->okButton()->x(), TAboutBox::centredLeft(box->width(), box->okButton()->width()));
        bool foundVersion = false;
        for (QLabel* l : box->findChildren<QLabel*>()) foundVersion |= l->text() == QStringLiteral("Version 1.7");
        EXPECT_TRUE(foundVersion);
        box->okButton()->click();
    });
    form.MMenu_AboutClick();
    EXPECT_EQ(opened, 1);
    // Once the box has closed, the window no longer holds it.
    EXPECT_EQ(form.aboutBox(), nullptr);
}

// The whole road through the real window: files from the command line are
// queued by the start-up timer, probed, played one after the other through the
// real graph, and the queue ends stopped.
TEST(MainWindow, PlaysTheCommandLineFilesToTheEnd) {
    QTemporaryDir dir;
    // The two files have different tone pairs, 440/880 Hz and 660/660 Hz, so the capture can tell
    // them apart.
    const QString a = fixtures::makeMp3(dir.path(), QStringLiteral("第一首.mp3"), 440, 880, 0.5);
    const QString b = fixtures::makeMp3(dir.path(), QStringLiteral("second.mp3"), 660, 660, 0.5);
    const QString raw = dir.filePath(QStringLiteral("out.raw"));
    // The sink description is changed to append, so the second file's samples follow the first in
    // out.raw instead of replacing them.
    qputenv("LYRABOX_AUDIO_SINK", fixtures::captureSinkDescription(raw, false).replace(
                                      QStringLiteral("filesink"), QStringLiteral("filesink append=true")).toUtf8());
    // Video goes to a sink that discards it, so the test needs no display output.
    qputenv("LYRABOX_VIDEO_SINK", "fakesink");

    TForm_Main form({a, b});
    form.show();
    // Waits until the first item plays: the cursor at 2 and the playing caption in panel 0.
    QTRY_VERIFY_WITH_TIMEOUT(form.state.QueueCursor == 2 && form.StatusBar1->panelText(0) == QStringLiteral("正在播放"),
                             10000);
    EXPECT_EQ(form.Lab_Name2->text(), QStringLiteral("第一首"));
    EXPECT_EQ(form.Lab_Name2->toolTip(), QStringLiteral("S"));
    EXPECT_EQ(form.StatusBar1->panelText(1), a);
    EXPECT_TRUE(form.menus.MMenuStream[0]->isChecked());
    EXPECT_TRUE(form.menus.MMenuStream[0]->text().startsWith(QStringLiteral("#1: "))) << "the probe wrote the caption";
    EXPECT_FALSE(form.menus.MMDVD_ROOT->isEnabled());

    // The queue ends with Stopped set and the cursor one past the last row, at 3.
    QTRY_VERIFY_WITH_TIMEOUT(form.state.Stopped, 15000);
    EXPECT_EQ(form.state.QueueCursor, 3);
    EXPECT_EQ(form.StatusBar1->panelText(0), QStringLiteral("已停止"));
    EXPECT_EQ(form.Lab_Name2->text(), QStringLiteral("second"));

    const auto spans = fixtures::toneSpans(fixtures::readCapture(raw));
    bool heardFirst = false, heardSecondAfter = false;
    for (const auto& span : spans) {
        // Spans shorter than 0.2 s are skipped, so short stretches at the edges between tones
        // don't count.
        if (span.seconds() < 0.2) continue;
        if (fixtures::sameTone(span.leftHz, 440) && fixtures::sameTone(span.rightHz, 880)) heardFirst = true;
        // The 660 Hz tone only counts once the first file's pair has been heard, which proves the
        // order.
        if (heardFirst && fixtures::sameTone(span.leftHz, 660)) heardSecondAfter = true;
    }
    EXPECT_TRUE(heardFirst && heardSecondAfter) << "both files were heard, in order";
}
