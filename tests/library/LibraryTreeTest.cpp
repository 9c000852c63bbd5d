// The library tree loaded from a built library: captions, order, song indexes,
// status bar end state, play now / add to list, and bad database files.
#include "LibraryFixture.h"

#include "LibraryScan.h"
#include "LibraryTree.h"
#include "MessageBoxes.h"
#include "PlayerState.h"
#include "Unit_Automake.h"
#include "Unit_DM.h"
#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <array>

namespace {

// The main window's pieces the tree uses: a status bar of four panels.
struct Window {
    // main is the Qt parent of tree and progress, so both are deleted with it.
    QWidget main;
    QTreeWidget* tree = new QTreeWidget(&main);
    QProgressBar* progress = new QProgressBar(&main);
    std::array<QString, 4> texts;
    // Panel 2 starts closed. After a load, panel 1 is expected to take 900 - 70 - 100 - 70 = 660.
    std::array<int, 4> widths{70, 500, 0, 100};
    PlayerState state;
    std::vector<MessageBoxes::Shown> boxes;

    Window() {
        main.resize(900, 600);
        // Every message box the code under test would show is recorded instead and answered with
        // Ok.
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& box) {
            boxes.push_back(box);
            return QMessageBox::Ok;
        });
    }
    // The responder captures this, so it is cleared before the Window and its boxes vector are
    // destroyed.
    ~Window() { MessageBoxes::setResponder({}); }

    // The three callbacks write a panel's text, read a panel's width and set it, all into texts
    // and widths. at() throws on a panel number outside 0..3.
    TreeStatusBar status() {
        return TreeStatusBar{[this](int p, const QString& t) { texts.at(p) = t; }, [this](int p) { return widths.at(p); },
                             [this](int p, int w) { widths.at(p) = w; }, progress};
    }
};

// Unlike the build in the scan tests, this one keeps the connection open and does not compact.
void BuildLibrary(TDM& dm, const LibraryFixture& fx, const QStringList& mains) {
    dm.connectForTreeLoad(fx.appFolder());
    LibraryScan scan(dm, {".JPG"});
    scan.setPauses(false);
    scan.ClearLibrary();
    scan.OpenForScan();
    scan.ScanMainFolders(mains);
    scan.FinishScan();
}

// The tree as text: one line per node, indented, songs with their index.
QStringList Dump(QTreeWidget* tree) {
    QStringList lines;
    // walk is a std::function so the lambda can call itself. A folder node must hold a negative
    // UserRole value to print without a number, since a missing value converts to 0.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        const int index = item->data(0, Qt::UserRole).toInt();
        lines.append(QString(depth * 2, QLatin1Char(' ')) + item->text(0) +
                     (index >= 0 ? QStringLiteral(" #%1").arg(index) : QString()));
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
    return lines;
}

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& caption) {
    // MatchRecursive searches every level. For a repeated caption such as 周杰伦, the first match is
    // returned.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Edits the built database through its own named connection to set up cases a scan cannot produce.
// The connection is scoped and removed like the fixture's queries.
void RunSql(const LibraryFixture& fx, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(fx.dbPath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
}

// The tree of a main window, over a library built from the generated collection.
class TreeOfBuiltLibrary : public ::testing::Test {
protected:
    // The constructor body runs after every member, tree included, exists, so the library is built
    // after the tree is made but before any test loads it.
    TreeOfBuiltLibrary() {
        BuildLibrary(dm, fx, fx.makeCollection());
        w.state.AppFolder = fx.appFolder();
    }
    LibraryFixture fx;
    TDM dm;
    Window w;
    // tree is declared after fx, dm and w, so it is built from them and destroyed before them.
    LibraryTree tree{w.tree, w.status(), w.state, dm, &w.main};
};

}  // namespace

TEST_F(TreeOfBuiltLibrary, LoadsTheBuiltLibrary) {
    tree.UpdateMovielist();

    // Within a genre the artist nodes come first, then the genre's own songs. Songs appear in
    // caption order, not Serial order, and tree indexes count them 0 to 10 in tree order.
    EXPECT_EQ(Dump(w.tree), (QStringList{
                                "O'Brien; DROP TABLE Song;--",
                                "  Robert'); DELETE FROM Genre;--",
                                "    it's #0",
                                "Rock",
                                "  周杰伦",
                                "    七里香 #1",
                                "    外部 #2",
                                "流行",
                                "  周杰伦",  // the artist from lib1
                                "    DVD #3",
                                "    README #4",
                                "    deep5 #5",
                                "    song.mp3 #6",
                                "    晴天 #7",
                                "  周杰伦",  // the same name from lib2: its own row
                                "    歌 #8",
                                "    稻香 #9",
                                "  直接 #10",  // songs of the genre folder follow its artists
                            }));
    EXPECT_EQ(w.state.TreeSongCount, 11);
    // The path and title lists are indexed by tree index, so index 7 is 晴天 and index 8 is the
    // first lib2 song.
    ASSERT_EQ(w.state.TreeSongPaths.size(), 11);
    EXPECT_EQ(w.state.TreeSongTitles.at(7), "晴天");
    EXPECT_EQ(w.state.TreeSongPaths.at(7), fx.root() + "/lib1/流行/周杰伦/晴天.mp3");
    EXPECT_TRUE(w.state.TreeSongPaths.at(8).startsWith(fx.root() + "/lib2/"));

    // End state: "准备", progress full and hidden, panel 2 closed, panel 1 refitted.
    EXPECT_EQ(w.texts[0], "准备");
    EXPECT_EQ(w.progress->value(), 100);
    EXPECT_TRUE(w.progress->isHidden());
    EXPECT_EQ(w.widths[2], 0);
    EXPECT_EQ(w.widths[1], 900 - 70 - 100 - 70);
    EXPECT_FALSE(w.state.TreeLoading);
    // The connection is closed once the tree has finished loading.
    EXPECT_FALSE(dm.isOpen());
    EXPECT_TRUE(w.boxes.empty());
}

TEST_F(TreeOfBuiltLibrary, PlayNowAndAddToList) {
    // Only spaces in README's path make it a song without a path. It keeps its node and index 4,
    // but nothing is handed over for it below.
    RunSql(fx, "UPDATE Song SET FilePath = '   ' WHERE SongName = 'README'");
    tree.UpdateMovielist();
    QSignalSpy playNow(&tree, &LibraryTree::playNowRequested);
    QSignalSpy addToList(&tree, &LibraryTree::addToListRequested);

    // Before any selection the index is 0: the first song of the tree.
    EXPECT_EQ(w.state.SelectedSongIndex, 0);
    tree.Menu_PlayNow->trigger();
    ASSERT_EQ(playNow.size(), 1);
    // The signal's first argument is the path and its second the title.
    EXPECT_EQ(playNow.at(0).at(1).toString(), "it's");

    struct Case {
        const char* node;
        int index;
        bool handsOver;  // a song with a path
    };
    // Genre and artist nodes give index -1. A double click sends playNowRequested and the Add menu
    // sends addToListRequested, but only for songs with a path.
    for (const Case& c : {Case{"晴天", 7, true}, Case{"流行", -1, false}, Case{"Robert'); DELETE FROM Genre;--", -1, false},
                          Case{"README", 4, false}, Case{"稻香", 9, true}}) {
        SCOPED_TRACE(c.node);
        playNow.clear();
        addToList.clear();
        w.tree->setCurrentItem(FindNode(w.tree, c.node));
        EXPECT_EQ(w.state.SelectedSongIndex, c.index);
        tree.TreeView_listDblClick();
        tree.Menu_AddList->trigger();
        ASSERT_EQ(playNow.size(), c.handsOver ? 1 : 0);
        ASSERT_EQ(addToList.size(), c.handsOver ? 1 : 0);
        if (c.handsOver) {
            EXPECT_EQ(playNow.at(0).at(0).toString(), w.state.TreeSongPaths.at(c.index));
            EXPECT_EQ(addToList.at(0).at(1).toString(), c.node);
        }
    }

    // A right click shows the menu but selects nothing.
    w.main.show();
    w.tree->expandAll();
    QTreeWidgetItem* other = FindNode(w.tree, "七里香");
    // The click lands on 七里香 (index 1), yet the index stays at 9 from the last case, 稻香.
    QTest::mouseClick(w.tree->viewport(), Qt::RightButton, {}, w.tree->visualItemRect(other).center());
    tree.PopupMenu_List->hide();
    EXPECT_EQ(w.state.SelectedSongIndex, 9);
}

TEST_F(TreeOfBuiltLibrary, ReloadWithoutGenresKeepsTheNodesButEmptiesTheLists) {
    tree.UpdateMovielist();
    const QStringList before = Dump(w.tree);
    // With every genre deleted, the timed reload keeps the existing nodes but empties the song
    // lists. A double click on a song node then sends nothing.
    RunSql(fx, "DELETE FROM Genre");
    tree.Timerupdatelist->start();
    // QTRY_VERIFY keeps running the event loop until the timer has fired and the load has reached
    // its end state, or its timeout passes.
    QTRY_VERIFY(!tree.Timerupdatelist->isActive() && !w.state.TreeLoading && w.texts[0] == "准备");
    EXPECT_EQ(Dump(w.tree), before);
    EXPECT_TRUE(w.state.TreeSongPaths.isEmpty());
    QSignalSpy playNow(&tree, &LibraryTree::playNowRequested);
    w.tree->setCurrentItem(FindNode(w.tree, "晴天"));
    tree.TreeView_listDblClick();
    EXPECT_EQ(playNow.size(), 0);
}

TEST(LibraryTree, BadDatabaseFileGivesTheErrorAndKeepsTheFile) {
    struct Case {
        const char* what;
        QByteArray contents;  // empty: no file at all
    };
    // The last case's 23 bytes are the 16-byte SQLite header string, ending in its NUL, followed
    // by junk. The length is given because the NUL would cut a plain C string.
    for (const Case& c : {Case{"missing", {}}, Case{"corrupt", QByteArray(50000, '\x5a')},
                          Case{"truncated header", QByteArray("SQLite format 3\0garbage", 23)}}) {
        SCOPED_TRACE(c.what);
        LibraryFixture fx;
        QFile::remove(fx.dbPath());
        if (!c.contents.isEmpty()) {
            QFile file(fx.dbPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        TDM dm;
        Window w;
        w.state.AppFolder = fx.appFolder();
        LibraryTree tree(w.tree, w.status(), w.state, dm, &w.main);
        tree.UpdateMovielist();
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(w.boxes[0].text.contains("MovieDataBaseEN.db")) << w.boxes[0].text.toStdString();
        // Panel 0 keeps its loading text instead of the 准备 end state reached after a good load.
        EXPECT_EQ(w.texts[0], "载入...");
        EXPECT_FALSE(w.state.TreeLoading);
        EXPECT_TRUE(w.progress->isHidden());
        EXPECT_EQ(w.tree->topLevelItemCount(), 0);
        QFile file(fx.dbPath());
        EXPECT_EQ(file.exists(), !c.contents.isEmpty());
        // open fails on the missing file, so the contents are compared only for the two written
        // cases.
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), c.contents);
        }
    }
}

TEST(LibraryTree, BuilderCommandIgnoredWhileTheTreeLoads) {
    LibraryFixture fx;
    TDM dm;
    Window w;
    w.state.AppFolder = fx.appFolder();
    w.state.DbFileName = "MovieDataBaseEN.db";
    // Points the standard data and config locations into the scratch folder, which the fixture
    // removes.
    qputenv("XDG_DATA_HOME", (fx.root() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (fx.root() + "/config").toUtf8());
    LibraryTree tree(w.tree, w.status(), w.state, dm, &w.main);
    tree.UpdateMovielist();

    w.state.TreeLoading = true;
    tree.Menu_MovieDB->trigger();  // returns at once: no window
    EXPECT_EQ(tree.builder(), nullptr);
    w.state.TreeLoading = false;

    bool sawBuilder = false;
    // The click below does not return while the builder window is open. This timer, fired from
    // inside it, checks the window, tries a second open, and closes the window so the outer call
    // can return.
    QTimer::singleShot(50, [&] {
        sawBuilder = tree.builder() != nullptr && tree.builder()->isVisible();
        tree.Menu_MoviedatabaseClick();  // already open: does nothing
        tree.builder()->close();
    });
    tree.Menu_MoviedatabaseClick();
    EXPECT_TRUE(sawBuilder);
    EXPECT_EQ(tree.builder(), nullptr);
}

namespace {

// 0.2 s of 16-bit mono silence as a WAV file, written on the raw bytes of path.
void WriteWav(const QByteArray& path) {
    // 8820 samples at 44100 Hz are 0.2 s. At two bytes each they take 17640 data bytes. The RIFF
    // size 36 + 17640 counts everything after its first 8 bytes.
    const int samples = 8820, dataBytes = samples * 2;
    QByteArray wav;
    // Both helpers append the least significant byte first, as WAV headers are little-endian.
    auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char(v >> (8 * i))); };
    auto u16 = [&](quint16 v) { wav.append(char(v)); wav.append(char(v >> 8)); };
    wav.append("RIFF"); u32(36 + dataBytes); wav.append("WAVEfmt "); u32(16); u16(1); u16(1);
    // Byte rate 88200 is 44100 samples times 2 bytes, and block align 2 is one 16-bit mono sample.
    u32(44100); u32(88200); u16(2); u16(16); wav.append("data"); u32(dataBytes);
    wav.append(QByteArray(dataBytes, '\0'));
    // std::fopen takes the raw bytes, so the non-UTF-8 name reaches the disk unchanged.
    FILE* file = std::fopen(path.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(wav.constData(), 1, wav.size(), file);
    std::fclose(file);
}

// Plays uri to its end through playbin with fakesinks; true on end of stream.
bool PlaysToTheEnd(const QByteArray& uri) {
    // The fakesinks take the audio and video without any device. The bus wait ends on end of
    // stream, on an error or after 10 s, and only end of stream counts as success.
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    g_object_set(playbin, "uri", uri.constData(), "audio-sink", gst_element_factory_make("fakesink", nullptr),
                 "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(playbin);
    GstMessage* msg = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // The pipeline is set to NULL state before it is released.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return ended;
}

}  // namespace

TEST(LibraryTree, SongWhoseNameIsNotUtf8IsEnteredAndPlays) {
    LibraryFixture fx;
    // The folder names are plain ASCII, so QDir can make them; only the file name is raw bytes.
    QDir().mkpath(fx.root() + "/m/g/a");
    WriteWav(fx.rootBytes() + "/m/g/a/\xb8\xe8 \xc7\xfa.wav");  // "歌 曲" in GBK bytes
    TDM dm;
    BuildLibrary(dm, fx, {fx.root() + "/m"});
    Window w;
    w.state.AppFolder = fx.appFolder();
    LibraryTree tree(w.tree, w.status(), w.state, dm, &w.main);
    tree.UpdateMovielist();
    // The title is the decoded file name without its extension.
    ASSERT_EQ(w.state.TreeSongTitles, QStringList{"歌 曲"});
    const QString path = w.state.TreeSongPaths.at(0);
    // Encoding the stored path gives back the exact bytes on disk, and the URI built from it lets
    // GStreamer open the file.
    EXPECT_EQ(FileNames::encode(path), fx.rootBytes() + "/m/g/a/\xb8\xe8 \xc7\xfa.wav");
    EXPECT_TRUE(PlaysToTheEnd(FileNames::toUri(path)));
}
