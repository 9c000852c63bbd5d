/*
 * Loads genres, artists and songs from the database into one tree and turns the user's choice of a
 * song into play or add-to-list signals. A load is started through the one-shot timer and runs
 * UpdateMovielist, which frames LoadGenres with status-bar and cursor changes and always restores
 * them. Each song node stores its position in the parallel lists TreeSongPaths and TreeSongTitles
 * in PlayerState, and selecting a node copies that position into SelectedSongIndex. The
 * TreeLoading flag and the builder pointer keep the tree load and the modal builder from using the
 * shared connection at the same time.
 */
#include "LibraryTree.h"

#include "DatabaseError.h"
#include "MessageBoxes.h"
#include "PlainText.h"
#include "PlayerState.h"
#include "TreeIcons.h"
#include "Unit_Automake.h"
#include "Unit_DM.h"
#include "UserDataFolder.h"
#include "library_texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSqlRecord>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace {

// Genre and artist nodes hold -1 here; song nodes hold their position in TreeSongPaths and
// TreeSongTitles.
constexpr int kSongIndexRole = Qt::UserRole;

// A right click shows the pop-up menu without selecting the node under it.
class RightClickKeepsSelection : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows right-button presses and double-clicks before the view sees them, so
    // the selection stays as it was.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        return false;
    }
};

// A number a tree statement takes: an integer read from the database.
qint64 NumberOf(const QVariant& value) {
    bool ok = false;
    // Reading through text accepts a number stored as text, such as "12", and a value that does
    // not parse throws instead of silently becoming 0.
    const qint64 number = value.toString().toLongLong(&ok);
    if (!ok) throw DatabaseError(QStringLiteral("The library database holds a number that is not a number: ") + value.toString());
    return number;
}


}  // namespace

LibraryTree::LibraryTree(QTreeWidget* tree, TreeStatusBar status, PlayerState& state, TDM& dm, QWidget* mainWindow)
    : QObject(tree),
      tree_(tree),
      status_(std::move(status)),
      state_(state),
      dm_(dm),
      mainWindow_(mainWindow),
      genreIcon_(TreeIcons::GenreIcon()),
      artistIcon_(TreeIcons::ArtistIcon()),
      songIcon_(TreeIcons::SongIcon()) {
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIndentation(19);
    tree_->setIconSize(QSize(16, 16));
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter is parented to the tree, so it is deleted along with the tree.
    tree_->viewport()->installEventFilter(new RightClickKeepsSelection(tree_));

    // Single-shot at 10 ms: several starts before it fires lead to one reload, run from the event
    // loop rather than inside the caller.
    Timerupdatelist = new QTimer(this);
    Timerupdatelist->setObjectName(QStringLiteral("Timerupdatelist"));
    Timerupdatelist->setInterval(10);
    Timerupdatelist->setSingleShot(true);
    connect(Timerupdatelist, &QTimer::timeout, this, &LibraryTree::TimerupdatelistTimer);

    PopupMenu_List = new QMenu(tree_);
    PopupMenu_List->setObjectName(QStringLiteral("PopupMenu_List"));
    Menu_PlayNow = PopupMenu_List->addAction(QStringLiteral("立即播放"));
    Menu_PlayNow->setObjectName(QStringLiteral("Menu_PlayNow"));
    PopupMenu_List->addSeparator();
    Menu_AddList = PopupMenu_List->addAction(QStringLiteral("增加到列表"));
    Menu_AddList->setObjectName(QStringLiteral("Menu_AddList"));
    PopupMenu_List->addSeparator();
    Menu_MovieDB = PopupMenu_List->addAction(QStringLiteral("建立音乐数据库  "));
    Menu_MovieDB->setObjectName(QStringLiteral("Menu_MovieDB"));
    connect(Menu_PlayNow, &QAction::triggered, this, &LibraryTree::TreeView_listDblClick);
    connect(Menu_AddList, &QAction::triggered, this, &LibraryTree::Menu_AddListClick);
    connect(Menu_MovieDB, &QAction::triggered, this, &LibraryTree::Menu_MoviedatabaseClick);

    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &LibraryTree::ShowContextMenu);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &LibraryTree::TreeView_listDblClick);
    // The selection, not the focus frame: focusing the tree selects nothing.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
        if (!selected.isEmpty()) TreeView_listChange(selected.first());
    });
}

TForm_Auto* LibraryTree::builder() const { return builder_.data(); }

void LibraryTree::ShowContextMenu(const QPoint& pos) { PopupMenu_List->popup(tree_->viewport()->mapToGlobal(pos)); }

void LibraryTree::TimerupdatelistTimer() {
    Timerupdatelist->stop();
    UpdateMovielist();
}

void LibraryTree::UpdateMovielist() {
    tree_->setCursor(Qt::WaitCursor);
    state_.TreeLoading = true;
    status_.setPanelText(0, QStringLiteral("载入..."));
    status_.progressBar->setRange(0, 100);
    status_.progressBar->setValue(0);
    status_.progressBar->show();

    QString error;
    try {
        // During the load the path panel is shrunk and the progress panel widened to show the bar;
        // both are put back afterwards.
        status_.setPanelWidth(1, 30);
        status_.setPanelWidth(2, 474);
        LoadGenres();
        status_.setPanelText(0, QStringLiteral("准备"));
        tree_->viewport()->update();
    } catch (const DatabaseError& e) {
        error = e.message();
    }

    // Always, whether the load ended normally or by an error.
    tree_->setUpdatesEnabled(true);
    status_.setPanelWidth(2, 0);
    // The path panel takes the rest of the window: with a width of 1000, panel 0 at 100 and panel
    // 3 at 80, it gets 1000 - 100 - 80 - 70 = 750.
    status_.setPanelWidth(1, mainWindow_->width() - status_.panelWidth(0) - status_.panelWidth(3) - 70);
    status_.progressBar->hide();
    // Closing the connection here lets the builder open its own connection afterwards.
    dm_.disconnect();
    tree_->unsetCursor();
    state_.TreeLoading = false;

    // The box is shown only after the cleanup, so it appears with the normal cursor and with
    // TreeLoading already false.
    if (!error.isEmpty()) MessageBoxes::showError(mainWindow_, error);
}

void LibraryTree::LoadGenres() {
    dm_.connectForTreeLoad(UserDataFolder::of(state_));
    state_.TreeSongCount = 0;
    state_.TreeSongPaths.clear();
    state_.TreeSongTitles.clear();

    // Stays 1 when the count query returns no row.
    int songTotal = 1;
    dm_.openQuery(dm_.ADOGenre, Plain(LibraryTexts::SqlSongCount));
    if (dm_.ADOGenre.next()) songTotal = dm_.ADOGenre.value(0).toInt();

    // The texts are deciphered once per load, not once per artist or song.
    const SongColumns songColumns{Plain(LibraryTexts::ColSongName), Plain(LibraryTexts::ColFilePath)};
    const QString nameColumn = Plain(LibraryTexts::ColName);
    const QString artistsOfGenre = Plain(LibraryTexts::SqlArtistsOfGenre);
    const QString songsOfArtist = Plain(LibraryTexts::SqlSongsOfArtist);
    const QString songsOfArtistGenre = Plain(LibraryTexts::SqlSongsOfArtistGenre);
    const QString songsOfGenre = Plain(LibraryTexts::SqlSongsOfGenre);
    const QString songsOfGenreEnd = Plain(LibraryTexts::SqlSongsOfGenreEnd);

    dm_.openQuery(dm_.ADOGenre, Plain(LibraryTexts::SqlGenreList));
    // Returning before clear() means a database without genres leaves the previous tree on screen.
    if (!dm_.ADOGenre.next()) return;  // no genre: the tree keeps its nodes
    tree_->clear();
    tree_->setUpdatesEnabled(false);
    do {
        auto* genre = new QTreeWidgetItem(tree_, {dm_.ADOGenre.value(nameColumn).toString()});
        genre->setIcon(0, genreIcon_);
        genre->setData(0, kSongIndexRole, -1);
        // Keeps the window responsive during a long load; the tree itself is not repainted while
        // updates are off.
        QCoreApplication::processEvents();

        const qint64 genreId = NumberOf(dm_.ADOGenre.value(QStringLiteral("YYID")));
        const QString genreNumber = QString::number(genreId);
        // The genre's number is appended to the end of the statement text.
        dm_.openQuery(dm_.ADOArtist, artistsOfGenre + genreNumber);
        // One statement for the songs of every artist of the genre, the two
        // numbers bound where the text would have them.
        dm_.ADOMovie = dm_.prepare(songsOfArtist + u'?' + songsOfArtistGenre + u'?');
        const int artistName = dm_.ADOArtist.record().indexOf(nameColumn);
        const int artistId = dm_.ADOArtist.record().indexOf(QStringLiteral("SwanID"));
        while (dm_.ADOArtist.next()) {
            auto* artist = new QTreeWidgetItem(genre, {dm_.ADOArtist.value(artistName).toString()});
            artist->setIcon(0, artistIcon_);
            artist->setData(0, kSongIndexRole, -1);
            // Binds the artist's number and the genre's number, in the order the two placeholders
            // appear.
            dm_.ADOMovie.bindValue(0, NumberOf(dm_.ADOArtist.value(artistId)));
            dm_.ADOMovie.bindValue(1, genreId);
            dm_.execPrepared(dm_.ADOMovie);
            AddSongRows(artist, songTotal, songColumns);
        }
        // The genre's own songs are added under the genre node after all of its artists.
        dm_.openQuery(dm_.ADOMovie, songsOfGenre + genreNumber + songsOfGenreEnd);
        AddSongRows(genre, songTotal, songColumns);
    } while (dm_.ADOGenre.next());
    tree_->setUpdatesEnabled(true);
}

void LibraryTree::AddSongRows(QTreeWidgetItem* parent, int songTotal, const SongColumns& columns) {
    const int titleColumn = dm_.ADOMovie.record().indexOf(columns.title);
    const int pathColumn = dm_.ADOMovie.record().indexOf(columns.path);
    while (dm_.ADOMovie.next()) {
        const QString title = dm_.ADOMovie.value(titleColumn).toString();
        auto* song = new QTreeWidgetItem(parent, {title});
        // The paths, the titles and TreeSongCount grow together, so the count before the increment
        // is this song's index in both lists.
        state_.TreeSongPaths.append(SongPathFromValue(dm_.ADOMovie.value(pathColumn)));
        state_.TreeSongTitles.append(title);
        song->setIcon(0, songIcon_);
        song->setData(0, kSongIndexRole, state_.TreeSongCount);
        ++state_.TreeSongCount;
        // With 250 songs, the third one gives 1.2 percent, which rounds to 1. The cap at 100
        // covers more rows than the count reported and the default total of 1; a total of 0 shows
        // 100 straight away.
        const double percent = songTotal > 0 ? double(state_.TreeSongCount) / songTotal * 100.0 : 100.0;
        // The bar moves a hundred times in a load, not once a song.
        const int value = int(std::lround(std::min(percent, 100.0)));
        // The bar is set only when the rounded value changes.
        if (value != status_.progressBar->value()) status_.progressBar->setValue(value);
    }
}

void LibraryTree::TreeView_listChange(QTreeWidgetItem* current) {
    if (current) state_.SelectedSongIndex = current->data(0, kSongIndexRole).toInt();
}

int LibraryTree::SelectedSong() const {
    const int i = state_.SelectedSongIndex;
    // Rejects -1 from genre and artist nodes, and any index left over from a larger earlier load.
    if (i < 0 || i >= state_.TreeSongPaths.size()) return -1;
    if (state_.TreeSongPaths.at(i).trimmed().isEmpty()) return -1;
    return i;
}

void LibraryTree::TreeView_listDblClick() {
    const int i = SelectedSong();
    // value(i) gives an empty title if the title list is shorter than the path list.
    if (i >= 0) emit playNowRequested(state_.TreeSongPaths.at(i), state_.TreeSongTitles.value(i));
}

void LibraryTree::Menu_AddListClick() {
    const int i = SelectedSong();
    if (i >= 0) emit addToListRequested(state_.TreeSongPaths.at(i), state_.TreeSongTitles.value(i));
}

void LibraryTree::Menu_MoviedatabaseClick() {
    // The tree load and the builder share the one connection: keep them apart.
    if (state_.TreeLoading || builder_) return;
    auto* builder = new TForm_Auto(mainWindow_, dm_, state_, Timerupdatelist);
    builder_ = builder;
    // Modal: builder_ is non-null only while exec() runs, and the builder is deleted as soon as it
    // returns.
    builder->exec();
    delete builder;
}
