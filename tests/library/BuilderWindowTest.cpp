// The builder window: main folders, the build from the window, the close
// rules, the filter settings file and the file associations.
#include "LibraryFixture.h"

#include "FileAssociations.h"
#include "FilterSettings.h"
#include "MessageBoxes.h"
#include "PlayerState.h"
#include "UnitSample.h"
#include "Unit_Automake.h"
#include "Unit_DM.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The texts of a list's items, from top to bottom.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
    return items;
}

QString ReadText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A program folder with the database located (as the first tree load does),
// the user's folders in scratch space and message boxes answered.
class Builder : public ::testing::Test {
protected:
    Builder() {
        // HOME and the XDG folders point into the fixture's root, so association files and desktop
        // entries are written there and not in the real user's folders.
        qputenv("HOME", fx.root().toUtf8());
        qputenv("XDG_DATA_HOME", (fx.root() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (fx.root() + "/config").toUtf8());
        state.AppFolder = fx.appFolder();
        state.DbFileName = "MovieDataBaseEN.db";
        // Connecting as the first tree load does locates the database file; the connection is
        // closed again so that each test opens its own.
        dm.connectForTreeLoad(state.AppFolder);
        dm.disconnect();
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& box) {
            boxes.push_back(box);
            return QMessageBox::Ok;
        });
        // The tree timer is long and single-shot, so tests can see it started without it ever
        // firing.
        treeTimer.setSingleShot(true);
        treeTimer.setInterval(10000);
    }
    ~Builder() override { MessageBoxes::setResponder({}); }

    std::unique_ptr<TForm_Auto> Open() {
        auto form = std::make_unique<TForm_Auto>(&main, dm, state, &treeTimer);
        // Scan pauses are turned off for the tests.
        form->setScanPauses(false);
        form->show();
        return form;
    }
    void AddFolders(TForm_Auto& form, const QStringList& folders) {
        for (const QString& folder : folders) {
            // The folder dialog is replaced by a function that returns the given folder, and each
            // folder is added by clicking the add button.
            form.browseFolder = [folder] { return folder; };
            form.Button_ADDdir->click();
        }
    }

    LibraryFixture fx;
    TDM dm;
    PlayerState state;
    QWidget main;
    QTimer treeTimer;
    std::vector<MessageBoxes::Shown> boxes;
};

}  // namespace

TEST_F(Builder, BuildFromTheWindowThenCloseReloadsTheTree) {
    const QStringList mains = fx.makeCollection();
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "自动建立媒体数据库");
    EXPECT_EQ(form->Lab_infor->text(), "信息显示 ");
    AddFolders(*form, mains);
    ASSERT_EQ(Items(form->ListBox0), mains);

    // While the build runs, neither the close button nor the title bar closes it.
    bool refusedDuringBuild = false;
    // Make blocks until the build ends, and this zero-delay timer runs inside that build. Clicking
    // the close button, close() and reject() must all leave the window visible while Make is
    // disabled.
    QTimer::singleShot(0, [&] {
        form->Bnt_Close->click();
        form->close();
        form->reject();
        refusedDuringBuild = form->isVisible() && !form->Button_Make->isEnabled();
    });
    // A filter entry is added for the build; the collection is expected to give 11 song rows.
    form->ListBox_Filter->addItem(".jpg");
    form->Button_Make->click();
    EXPECT_TRUE(refusedDuringBuild);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(form->Button_Make->isEnabled());
    EXPECT_EQ(form->Lab_infor->text(), "媒体数据库建立完成。关闭本窗口后，媒体库将重新载入。");
    EXPECT_EQ(fx.songRows().size(), 11);
    ASSERT_EQ(form->DBGrid1->model(), form->DataSource1);
    EXPECT_EQ(form->DataSource1->rowCount(), 11);
    // TreeLoading stays set after the build until the tree has been reloaded.
    EXPECT_TRUE(state.TreeLoading);  // until the tree has reloaded

    // Closing after a build starts the tree timer and closes the database.
    form->Bnt_Close->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(treeTimer.isActive()) << "the tree reloads after a build";
    EXPECT_FALSE(dm.isOpen());
}

TEST_F(Builder, EmptyListAndNothingFound) {
    auto form = Open();
    // Make with no main folders shows one information box and does not set TreeLoading.
    form->Button_Make->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_FALSE(state.TreeLoading);

    // A main folder that holds only a loose file yields no media, and the window reports that none
    // was found.
    fx.touch("empty/only-a-file.mp3");
    AddFolders(*form, {fx.root() + "/empty"});
    form->Button_Make->click();
    EXPECT_EQ(form->Lab_infor->text(), "没有找到任何媒体文件，请检查主文件夹的结构。");
    form->close();
    // The timer still starts on close, because a build was run.
    EXPECT_TRUE(treeTimer.isActive());
}

TEST_F(Builder, MainFolderList) {
    auto form = Open();
    struct Case {
        const char* chosen;
        const char* listed;  // nullptr: nothing added
    };
    // A trailing slash is removed, but "/" is kept. Empty or blank choices add nothing. The same
    // folder chosen twice is listed twice.
    for (const Case& c : {Case{"/music/", "/music"}, Case{"/", "/"}, Case{"", nullptr}, Case{"   ", nullptr},
                          Case{"/music/", "/music"}}) {
        const int before = form->ListBox0->count();
        AddFolders(*form, {c.chosen});
        ASSERT_EQ(form->ListBox0->count(), before + (c.listed ? 1 : 0)) << c.chosen;
        if (c.listed) {
            EXPECT_EQ(form->ListBox0->item(before)->text(), c.listed);
        }
    }
    form->ListBox1a->addItem("genre");
    // After the adds the list is "/music", "/", "/music". Deleting row 1 removes "/" and also
    // clears ListBox1a.
    form->ListBox0->setCurrentRow(1);
    form->Button_Del->click();
    EXPECT_EQ(Items(form->ListBox0), (QStringList{"/music", "/music"}));
    EXPECT_EQ(form->ListBox1a->count(), 0);
}

TEST_F(Builder, CorruptDatabaseStopsTheBuildWithTheError) {
    const QStringList mains = fx.makeCollection();
    auto form = Open();  // the view opens on the good file
    QFile file(fx.dbPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The database is overwritten with junk after the view has opened on the good file, so the
    // build itself hits the corruption.
    file.write(QByteArray(30000, 'j'));
    file.close();
    AddFolders(*form, mains);
    form->Button_Make->click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().icon, QMessageBox::Critical);
    EXPECT_TRUE(form->Button_Make->isEnabled()) << "the window can still be closed";
    form->close();
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed build leaves the corrupt file exactly as written.
    EXPECT_EQ(file.readAll(), QByteArray(30000, 'j'));
}

TEST(FilterSettings, SplitAndJoin) {
    struct Case {
        const char* value;
        QStringList entries;
    };
    // An entry counts only when a "|" ends it, so ".MP3|.JPG" gives only ".MP3" and "no separator"
    // gives nothing. Empty pieces are skipped.
    for (const Case& c : {Case{"", {}}, Case{".MP3|", {".MP3"}}, Case{".A|", {".A"}}, Case{".MP3|.A|", {".MP3", ".A"}},
                          Case{".MP3|.JPG", {".MP3"}}, Case{"no separator", {}}, Case{"||.X|", {".X"}}}) {
        EXPECT_EQ(FilterSettings::Split(c.value), c.entries) << c.value;
    }
    // Join trims and upper-cases each entry and ends each with "|"; a "|" inside an entry splits
    // it, so "a|b" becomes "A|B|".
    EXPECT_EQ(FilterSettings::Join({" .mp3 ", ".Jpg", "a|b"}), ".MP3|.JPG|A|B|");
}

TEST_F(Builder, FilterFileRoundTrip) {
    {
        auto form = Open();
        // Typed entries are trimmed, an empty one is not added, the edit is cleared after each
        // add, and text longer than 10 characters is cut to its first 10.
        for (const char* typed : {" .mp3 ", "x|y", "", ".a", "1234567890abc"}) {
            form->Edit1->setText(typed);
            form->ButtonADD->click();
            EXPECT_TRUE(form->Edit1->text().isEmpty());
        }
        EXPECT_EQ(Items(form->ListBox_Filter), (QStringList{".mp3", "x|y", ".a", "1234567890"}));
        form->close();
    }
    // With no Automake.ini the filter list is not saved on close.
    EXPECT_FALSE(QFile::exists(fx.appFolder() + "Automake.ini")) << "no settings file: nothing is saved";

    QFile ini(fx.appFolder() + "Automake.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Other]\r\nKeep=1\r\n");
    ini.close();
    {
        auto form = Open();
        // The file has no [Filter] section, so the list starts empty.
        EXPECT_EQ(form->ListBox_Filter->count(), 0);
        for (const char* typed : {" .mp3 ", "x|y", ".TXT", ".a"}) {
            form->Edit1->setText(typed);
            form->ButtonADD->click();
        }
        EXPECT_TRUE(form->ListBox_Filter->item(3)->isSelected()) << "the last entry is selected after adding";
        form->ListBox_Filter->clearSelection();
        // Only ".TXT" (row 2) is selected before Remove, so only it is removed.
        form->ListBox_Filter->item(2)->setSelected(true);
        form->Menu_Remove->trigger();
        form->close();
    }
    // Closing appends a [Filter] section after the existing lines and keeps the [Other] section.
    // The entry "x|y" was saved as two entries, X and Y.
    EXPECT_EQ(ReadText(ini.fileName()), "[Other]\r\nKeep=1\r\n\r\n[Filter]\r\nExtensions=.MP3|X|Y|.A|\r\n");
    {
        auto form = Open();  // every saved entry comes back, the short last one too
        EXPECT_EQ(Items(form->ListBox_Filter), (QStringList{".MP3", "X", "Y", ".A"}));
        // No main folders are listed when the window opens again.
        EXPECT_TRUE(form->ListBox0->count() == 0);
        form->close();
    }
}

TEST_F(Builder, FileAssociationsInTheUsersFolders) {
    // A program folder with spaces: the command still starts it with the file as its one argument.
    const QString appFolder = fx.root() + "/My Programs/it's $HOME/";
    QDir().mkpath(appFolder);
    QFile script(appFolder + "lyraplay");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its argument count and first argument to args.txt beside itself.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.txt\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    const QString listPath = fx.root() + "/config/mimeapps.list";
    QDir().mkpath(fx.root() + "/config");
    QFile list(listPath);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/plain=gedit.desktop\nvideo/x-matroska=vlc.desktop\n\n"
               "[Added Associations]\nimage/png=eog.desktop;\n");
    list.close();

    QString error;
    ASSERT_TRUE(FileAssociations::Register(appFolder, &error)) << error.toStdString();
    const QString first = ReadText(listPath);
    // Registering a second time leaves the list file byte for byte the same.
    ASSERT_TRUE(FileAssociations::Register(appFolder, &error));  // twice: the same result
    EXPECT_EQ(ReadText(listPath), first);
    // The video/x-matroska default is replaced and the two new types are added at the end of
    // [Default Applications]. Other defaults and [Added Associations] are left as they were.
    EXPECT_EQ(first, "[Default Applications]\ntext/plain=gedit.desktop\nvideo/x-matroska=lyraplay.desktop\n"
                     "video/x-ms-vob=lyraplay.desktop\nvideo/x-vcd-dat=lyraplay.desktop\n\n"
                     "[Added Associations]\nimage/png=eog.desktop;\n");

    const QString desktop = ReadText(fx.root() + "/data/applications/lyraplay.desktop");
    EXPECT_TRUE(desktop.contains("MimeType=video/x-ms-vob;video/x-vcd-dat;video/x-matroska;\n"));
    EXPECT_TRUE(desktop.contains("Icon=lyraplay\n"));
    EXPECT_TRUE(QFile::exists(fx.root() + "/data/icons/hicolor/64x64/apps/lyraplay.png"));
    // Run the Exec line as a launcher does: string unescaping, then shell-like quoting.
    const qsizetype at = desktop.indexOf("\nExec=") + 6;
    // Extracts the Exec value: from just after "\nExec=" to the next line break.
    QString exec = desktop.mid(at, desktop.indexOf('\n', at) - at);
    ASSERT_TRUE(exec.endsWith(" %f"));
    // Undoes the desktop-entry string escaping of doubled backslashes and removes the " %f" field
    // code, then runs the command through sh with one quoted file name.
    exec.replace("\\\\", "\\").chop(3);
    ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", exec + " '/films/A film.VOB'"}), 0) << exec.toStdString();
    // The program must get exactly one argument, the file name with its space intact.
    EXPECT_EQ(ReadText(appFolder + "args.txt"), "1\n/films/A film.VOB\n");
}

TEST_F(Builder, AssociationsRunOnceAfterOpeningAndReportFailures) {
    const QString desktop = fx.root() + "/data/applications/lyraplay.desktop";
    {
        auto form = Open();
        form->close();  // closed within 100 ms: nothing is written
        // The wait is longer than the delay the associations wait for, so a write that had been
        // scheduled would have happened by now.
        QTest::qWait(200);
        EXPECT_FALSE(QFile::exists(desktop));
    }
    {
        auto form = Open();
        QTRY_VERIFY(QFile::exists(desktop));
        // Once the entry exists the timer has stopped, so the associations run only once per
        // opening.
        EXPECT_FALSE(form->Timer1->isActive());
        form->close();
    }
    // The user's data folder cannot hold folders: the error box, and the defaults are not written.
    QFile blocker(fx.root() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", (fx.root() + "/blocked").toUtf8());
    QFile::remove(fx.root() + "/config/mimeapps.list");
    auto form = Open();
    // The failure shows one critical box, and the mimeapps.list removed above is not written
    // again.
    QTRY_COMPARE(boxes.size(), size_t(1));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(fx.root() + "/config/mimeapps.list"));
    form->close();
}

TEST_F(Builder, FolderSampleWindowOpensOnceAndShowsThePicture) {
    auto form = Open();
    QString title;
    // The sample window is modal, so this timer runs inside its loop. Clicking the sample button
    // again while it is open must not open another window.
    QTimer::singleShot(50, [&] {
        auto* sample = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sample, nullptr);
        title = sample->windowTitle();
        form->Button_sample->click();  // already open: nothing more
        EXPECT_EQ(QApplication::activeModalWidget(), sample);
        sample->close();
    });
    form->Button_sample->click();
    EXPECT_EQ(title, "Conformation folder sample");
    const QImage picture = TFormSample::SamplePicture().toImage();
    EXPECT_EQ(picture.size(), QSize(787, 402));
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 2000) << "the picture is drawn";
    form->close();
}
