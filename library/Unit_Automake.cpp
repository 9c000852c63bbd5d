/*
 * Runs the library builder dialog. Construction lays out the controls at fixed positions, loads
 * the saved search filter, and starts a 100 ms single-shot timer that registers the file
 * associations. Showing the dialog reconnects the database and fills the grid with the library
 * view. The start button detaches the grid, then clears, compacts and rescans the library from the
 * listed main folders, reporting progress through callbacks into the lists. While a build runs,
 * the disabled start button refuses closing. Closing detaches the grid, closes the connection and
 * saves the filter list; after a build, it also starts the main window's tree timer.
 */
#include "Unit_Automake.h"

#include "DatabaseError.h"
#include "FileAssociations.h"
#include "FilterSettings.h"
#include "LibraryScan.h"
#include "MessageBoxes.h"
#include "PlainText.h"
#include "PlayerState.h"
#include "UnitSample.h"
#include "Unit_DM.h"
#include "UserDataFolder.h"
#include "library_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>

namespace {

// The help text, shown read-only in TeMemo1.
const char* const kHelp =
    "自动建立媒体数据库的条件\n"
    "\n"
    "1. 在硬盘上建立一个存放媒体的主文件夹，例如 /home/用户/Music 或 D:\\Music。"
    "在主文件夹中按音乐分类或格式建立分类文件夹，例如 …/Music/MP3、…/Music/APE、…/Music/MTV；"
    "在每个分类文件夹中按艺术家或音乐系列建立艺术家文件夹，例如 …/Music/MP3/周杰伦、…/Music/APE/邓丽君。\n"
    "\n"
    "2. 媒体文件以歌名命名（从网上下载的音乐大多已经如此），"
    "然后把文件或整个文件夹移到相应的艺术家文件夹中。\n"
    "\n"
    "3. 用“增加文件夹”把主文件夹加入列表（可以加入不同硬盘上的多个主文件夹），"
    "然后按“开始”，程序会自动建立媒体数据库。\n"
    "\n"
    "建立新的媒体数据库之后，请重新启动本程序。";

// Creates a control as a child of parent, so the parent owns and deletes it, and gives it a name
// and fixed geometry.
template <typename T>
T* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, 25);
    button->setText(caption);
    // Off, so a focused button never becomes the dialog's default and Enter does not click it.
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
    auto* label = Place<QLabel>(parent, name, left, top, width, height);
    label->setText(caption);
    return label;
}

QListWidget* InfoList(QWidget* parent, const char* name, int left, int top) {
    auto* list = Place<QListWidget>(parent, name, left, top, 209, 121);
    QPalette palette = list->palette();
    // Tooltip colours set these display-only lists apart from the editable ones.
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    list->setPalette(palette);
    return list;
}

// Only replaces the items; the current row is set by the separate row callbacks in RunBuild.
void ShowAndSelect(QListWidget* list, const QStringList& items) {
    list->clear();
    list->addItems(items);
}

}  // namespace

TForm_Auto::TForm_Auto(QWidget* mainWindow, TDM& dm, PlayerState& state, QTimer* treeTimer)
    : QDialog(mainWindow), mainWindow_(mainWindow), dm_(dm), state_(state), treeTimer_(treeTimer) {
    setObjectName(QStringLiteral("Form_Auto"));
    setWindowTitle(QStringLiteral("自动建立媒体数据库"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(787, 402);
    CreateControls();
    // Set after the controls exist; it can be replaced before a click.
    browseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, Plain(LibraryTexts::BrowseTitle), QString(),
                                                 QFileDialog::ShowDirsOnly);
    };

    // FormCreate: the stored filter, then the associations timer.
    filterPath_ = FilterSettings::Find(UserDataFolder::of(state_));
    // The filter file's path is also written into the shared state.
    state_.FoundPath = filterPath_;
    ListBox_Filter->addItems(FilterSettings::Load(filterPath_));
    // Timer1 is single-shot, so the associations are registered at most once per window, and not
    // at all if the window closes first.
    Timer1->start();
}

// Clears the model's query before the child objects are deleted.
TForm_Auto::~TForm_Auto() { DetachLibraryView(); }

void TForm_Auto::CreateControls() {
    Label1 = Label(this, "Label1", QStringLiteral("主文件夹 例子：D:\\Music"), 16, 3, 329, 17);
    ListBox0 = Place<QListWidget>(this, "ListBox0", 16, 24, 169, 81);
    Button_ADDdir = Button(this, "Button_ADDdir", QStringLiteral("增加文件夹"), 200, 24, 113);
    Button_Del = Button(this, "Button_Del", QStringLiteral("移除文件夹"), 200, 56, 113);
    Button_Make = Button(this, "Button_Make", QStringLiteral("开始"), 200, 88, 113);
    Label3 = Label(this, "Label3", QStringLiteral("搜索过滤"), 330, 8, 113, 16);
    ListBox_Filter = Place<QListWidget>(this, "ListBox_Filter", 330, 24, 119, 57);
    // Several entries can be selected, so Menu_Remove deletes them together.
    ListBox_Filter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox_Filter->setContextMenuPolicy(Qt::CustomContextMenu);
    Edit1 = Place<QLineEdit>(this, "Edit1", 330, 88, 65, 21);
    Edit1->setMaxLength(10);
    ButtonADD = Button(this, "ButtonADD", QStringLiteral("增加"), 412, 88, 41);
    Label4 = Label(this, "Label4", QStringLiteral("音乐分类显示"), 16, 110, 153, 16);
    ListBox1a = InfoList(this, "ListBox1a", 16, 128);
    Label2 = Label(this, "Label2", QStringLiteral("艺术家分类显示"), 16, 254, 153, 16);
    ListBox2a = InfoList(this, "ListBox2a", 16, 272);
    TeMemo1 = Place<QPlainTextEdit>(this, "TeMemo1", 240, 128, 209, 193);
    TeMemo1->setReadOnly(true);
    TeMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TeMemo1->setPlainText(QString::fromUtf8(kHelp));
    Lab_infor = Label(this, "Lab_infor", QStringLiteral("信息显示 "), 240, 328, 209, 65);
    Lab_infor->setWordWrap(true);
    Lab_infor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DBGrid1 = Place<QTableView>(this, "DBGrid1", 464, 8, 313, 313);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"));
    DataSource1 = new QSqlQueryModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    Button_sample = Button(this, "Button_sample", QStringLiteral("文件夹例子"), 464, 352, 75);
    Bnt_Close = Button(this, "Bnt_Close", QStringLiteral("返回(&C)"), 672, 352, 75);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Menu_Remove = PopupMenu1->addAction(QStringLiteral("Remove"));
    Menu_Remove->setObjectName(QStringLiteral("Menu_Remove"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);

    connect(Button_ADDdir, &QPushButton::clicked, this, &TForm_Auto::Button_ADDdirClick);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_Auto::Button_DelClick);
    connect(Button_Make, &QPushButton::clicked, this, &TForm_Auto::Button_MakeClick);
    connect(ButtonADD, &QPushButton::clicked, this, &TForm_Auto::ButtonADDClick);
    connect(Menu_Remove, &QAction::triggered, this, &TForm_Auto::Menu_RemoveClick);
    connect(ListBox_Filter, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(ListBox_Filter->viewport()->mapToGlobal(pos)); });
    connect(Button_sample, &QPushButton::clicked, this, &TForm_Auto::Button_sampleClick);
    connect(Bnt_Close, &QPushButton::clicked, this, &TForm_Auto::Bnt_CloseClick);
    connect(Timer1, &QTimer::timeout, this, &TForm_Auto::Timer1Timer);
}

void TForm_Auto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised; only the
    // program's own show reloads the view.
    if (!event->spontaneous()) FormShow();
}

void TForm_Auto::FormShow() { RefreshLibraryView(); }

void TForm_Auto::RefreshLibraryView() {
    try {
        // The grid's query is released before reconnect closes the connection under it.
        DetachLibraryView();
        dm_.reconnect();
        DataSource1->setQuery(Plain(LibraryTexts::SqlLibraryView), dm_.A22D1O1Cao1n1());
        // setQuery does not throw, so its error is checked here and raised into the same handler.
        if (DataSource1->lastError().isValid())
            throw DatabaseError(TDM::errorText(DataSource1->lastError(), dm_.databasePath()));
        DBGrid1->setModel(DataSource1);
    } catch (const DatabaseError& e) {
        // On failure the grid is left without a model rather than with a half-set one.
        DetachLibraryView();
        MessageBoxes::showError(this, e.message());
    }
}

void TForm_Auto::DetachLibraryView() {
    DBGrid1->setModel(nullptr);
    DataSource1->clear();  // releases its query on the connection
}

// True when no build is running, since a build keeps Button_Make disabled for its whole length.
bool TForm_Auto::FormCloseQuery() const { return Button_Make->isEnabled(); }

void TForm_Auto::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);  // ends in reject()
}

void TForm_Auto::reject() {
    // Escape and the close button both arrive here; during a build they do nothing.
    if (!FormCloseQuery()) return;
    // closed_ keeps FormClose to a single run even if reject is called again.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::reject();
}

void TForm_Auto::FormClose() {
    Timer1->stop();  // closed within 100 ms: no associations for this opening
    DetachLibraryView();
    dm_.disconnect();
    // TreeLoading is set by a build. The window then moves to 25 pixels above the main window's
    // top, and events are processed to show that move. The tree timer then reloads the tree.
    if (state_.TreeLoading) {
        move(x(), mainWindow_->y() - 25);
        QCoreApplication::processEvents();
        if (treeTimer_) treeTimer_->start();
    }
    // The filter list is saved in its current order on every close.
    FilterSettings::Save(filterPath_, [this] {
        QStringList entries;
        for (int i = 0; i < ListBox_Filter->count(); ++i) entries.append(ListBox_Filter->item(i)->text());
        return entries;
    }());
}

void TForm_Auto::Bnt_CloseClick() { close(); }

void TForm_Auto::Button_ADDdirClick() {
    // An unset browser counts as a cancel: the empty path adds nothing.
    QString path = browseFolder ? browseFolder() : QString();
    // A closing separator is dropped, but the root "/" stays "/".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    // Paths made only of spaces are skipped; the same folder can still be listed twice.
    if (!path.trimmed().isEmpty()) ListBox0->addItem(path);
}

void TForm_Auto::Button_DelClick() {
    const int row = ListBox0->currentRow();
    // Only the current row is removed, and only while it is selected; takeItem hands the item
    // over, so it is deleted here. The genre and artist lists are cleared in any case.
    if (row >= 0 && ListBox0->item(row)->isSelected()) delete ListBox0->takeItem(row);
    ListBox1a->clear();
    ListBox2a->clear();
}

void TForm_Auto::ButtonADDClick() {
    const QString entry = Edit1->text().trimmed();
    // Empty or space-only input adds nothing.
    if (!entry.isEmpty()) ListBox_Filter->addItem(entry);
    ListBox_Filter->clearSelection();
    // After an add the new entry becomes current; when the edit was empty, the old last entry
    // does.
    if (ListBox_Filter->count() > 0) ListBox_Filter->setCurrentRow(ListBox_Filter->count() - 1);
    Edit1->clear();
}

// Deleting a QListWidgetItem also removes it from its list.
void TForm_Auto::Menu_RemoveClick() { qDeleteAll(ListBox_Filter->selectedItems()); }

void TForm_Auto::Button_sampleClick() {
    // sample_ is set only while the sample dialog's exec() runs, so a click during it opens
    // nothing.
    if (sample_) return;
    TFormSample sample(this);
    sample_ = &sample;
    // The dialog lives on the stack; exec() blocks until it closes, and sample_ is cleared before
    // the dialog is destroyed.
    sample.exec();
    sample_ = nullptr;
}

void TForm_Auto::Timer1Timer() {
    Timer1->stop();
    QString error;
    // A failed registration shows the error text it returned; nothing else depends on it.
    if (!FileAssociations::Register(state_.AppFolder, &error)) MessageBoxes::showError(this, error);
}

void TForm_Auto::Button_MakeClick() {
    // With no main folder, nothing is touched.
    if (ListBox0->count() == 0) {
        MessageBoxes::show(this, Plain(LibraryTexts::MsgEmptyList), QApplication::applicationName(),
                           QMessageBox::Information);
        return;
    }
    // The grid's query must let go of the connection before the build clears and compacts the
    // database.
    DetachLibraryView();
    Button_Make->setEnabled(false);  // also refuses closing
    setCursor(Qt::WaitCursor);
    // Lets the disabled button and the wait cursor paint before the long build starts.
    QCoreApplication::processEvents();
    try {
        RunBuild();
    } catch (const DatabaseError& e) {
        // The build stops: what was entered stays; TreeLoading stays set, so
        // closing the window reloads the tree with it.
        EndBuild();
        MessageBoxes::showError(this, e.message());
    }
}

void TForm_Auto::EndBuild() {
    unsetCursor();
    Button_Make->setEnabled(true);
}

void TForm_Auto::RunBuild() {
    QStringList filter;
    for (int i = 0; i < ListBox_Filter->count(); ++i) filter.append(ListBox_Filter->item(i)->text());
    LibraryScan scan(dm_, filter);
    scan.setPauses(scanPauses_);
    // The callbacks in order: current main folder row, genre names, current genre row, artist
    // names, current artist row.
    scan.setProgress(ScanProgress{
        [this](int i) { ListBox0->setCurrentRow(i); },
        [this](const QStringList& genres) { ShowAndSelect(ListBox1a, genres); },
        [this](int i) { ListBox1a->setCurrentRow(i); },
        [this](const QStringList& artists) { ShowAndSelect(ListBox2a, artists); },
        [this](int i) { ListBox2a->setCurrentRow(i); },
    });

    scan.ClearLibrary();
    // Set right after clearing, so any later failure still reloads the tree on close.
    state_.TreeLoading = true;
    QCoreApplication::processEvents();
    // The label reads Error until compacting succeeds. A failed compact only beeps, and the build
    // goes on.
    Lab_infor->setText(QStringLiteral("Error"));
    if (LibraryScan::Compact(UserDataFolder::of(state_), state_.DbFileName)) {
        Lab_infor->setText(Plain(LibraryTexts::MsgCompacted));
    } else {
        QApplication::beep();
    }
    scan.OpenForScan();
    Lab_infor->setText(Plain(LibraryTexts::MsgScanning));
    QStringList mains;
    for (int i = 0; i < ListBox0->count(); ++i) mains.append(ListBox0->item(i)->text());
    // Main folders are scanned in list order.
    scan.ScanMainFolders(mains);

    unsetCursor();
    QCoreApplication::processEvents();
    scan.FinishScan();
    // RefreshLibraryView reports its own errors, so the build still ends normally.
    RefreshLibraryView();
    Lab_infor->setText(Plain(LibraryTexts::MsgFinished));
    EndBuild();
    // With no songs found, the finished message is replaced.
    if (scan.SongCounter < 1) Lab_infor->setText(Plain(LibraryTexts::MsgNothingFound));
}
