/*
 * Builds the key editor dialog with two tabs: fifteen line edits in key file order, thirteen laid
 * out in VisibleRows order and two hidden, plus a read-only help table. Each show the program
 * itself triggers centres the dialog, refills the fields from the key file, selects the first tab
 * and hides the save notice. Saving writes all fifteen fields, reloads the key map in the shared
 * PlayerState and shows the notice, which any edit hides again. ShowModalOnce keeps at most one
 * editor open through a guarded static pointer.
 */
#include "Unit_remote.h"

#include "KeyFile.h"
#include "KeyMap.h"
#include "MessageBoxes.h"
#include "UserDataFolder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Rows of the editor from top to bottom, as 1-based key file numbers; fields 8
// and 10 drive nothing and stay hidden.
constexpr int VisibleRows[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 9, 13, 14, 15};
// Hidden fields are still created, filled and saved, since TransferKeyFile walks all fifteen
// edits.
constexpr int HiddenFields[] = {8, 10};

// What to type in the key file for each remote-control key.
constexpr std::pair<const char*, const char*> HelpRows[] = {
    {"a~z", "a~z"},     {"A~Z", "A~Z"},       {"#,.;'*-+][", "#,.;'*-+]["}, {"F1~F12", "F1~F12"},
    {"←", "LEFT"},      {"→", "RIGHT"},       {"↑", "UP"},                  {"↓", "DOWN"},
    {"ESC", "ESC"},     {"BACK", "BACK"},     {"INSERT", "INSERT"},         {"DELETE", "DELETE"},
    {"HOME", "HOME"},   {"END", "END"},       {"PAGE UP", "PAGEUP"},        {"PAGE DOWN", "PAGEDOWN"},
    {"SPACE", "SPACE"},
};

// Each key name is padded to 24 characters before its word, so "ESC" becomes "ESC" plus 21 spaces,
// then "ESC"; a longer name is not cut and pushes its word to the right.
QString HelpText() {
    constexpr int ColumnWidth = 24;
    QString text = QStringLiteral("Remote control key").leftJustified(ColumnWidth) + QStringLiteral("Word\n\n");
    for (const auto& [key, word] : HelpRows)
        text += QString::fromUtf8(key).leftJustified(ColumnWidth) + QString::fromUtf8(word) + u'\n';
    return text;
}

// The QPointer turns null when the dialog is destroyed, so the guard clears itself once
// ShowModalOnce deletes the editor.
QPointer<TFormremote>& OpenEditor() {
    static QPointer<TFormremote> editor;
    return editor;
}

}  // namespace

TFormremote::TFormremote(PlayerState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("Formremote"));
    setWindowTitle(QStringLiteral("Remote Control Setup "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(CreateKeysTab(), QStringLiteral("功能键设置"));
    PageControl1->addTab(CreateHelpTab(), QStringLiteral("     帮助     "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
}

QWidget* TFormremote::CreateKeysTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("功能")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("遥控器控制键")), 0, 1);

    const auto& table = KeyCommandTable();
    for (std::size_t i = 0; i < KeyCommandCount; ++i) {
        // The design text stays when there is no key file, because loading then leaves the fields
        // alone; the names Edit1..Edit15 follow the same 1-based numbering as Edit(n).
        edits_[i] = new QLineEdit(QString::fromUtf8(table[i].designText), group);
        edits_[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        connect(edits_[i], &QLineEdit::textChanged, this, &TFormremote::Edit1Change);
    }
    // Grid row r holds field VisibleRows[r-1]; for example, row 8 holds field 11, which is table
    // index 10.
    int row = 1;
    for (const int n : VisibleRows) {
        auto* label = new QLabel(QString::fromUtf8(table[n - 1].rowLabel), group);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        grid->addWidget(label, row, 0);
        grid->addWidget(edits_[n - 1], row, 1);
        ++row;
    }
    // The two fields that drive nothing sit to the right, hidden.
    row = 1;
    for (const int n : HiddenFields) {
        auto* label = new QLabel(QString::fromUtf8(table[n - 1].rowLabel), group);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->hide();
        edits_[n - 1]->hide();
        grid->addWidget(label, row, 2);
        grid->addWidget(edits_[n - 1], row, 3);
        ++row;
    }

    Button1 = new QPushButton(QStringLiteral("保存(&S)"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TFormremote::Button1Click);
    TeLabel8 = new QLabel(QStringLiteral("保存成功！"), page);
    TeLabel8->setObjectName(QStringLiteral("TeLabel8"));
    TeLabel8->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TeLabel8);
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addLayout(bottom);
    return page;
}

QWidget* TFormremote::CreateHelpTab() {
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));  // pale yellow
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    Memo1->setPlainText(HelpText());
    return Memo1;
}

// A nested call made while exec() runs finds the pointer set and returns false without opening a
// second editor.
bool TFormremote::ShowModalOnce(PlayerState& state, QWidget* parent) {
    if (OpenEditor()) return false;
    QPointer<TFormremote> editor = new TFormremote(state, parent);
    OpenEditor() = editor;
    editor->exec();
    delete editor.data();  // null if its parent went first
    return true;
}

// Numbering is 1-based; Edit(0) or Edit(16) gives nullptr.
QLineEdit* TFormremote::Edit(int n) const {
    return n >= 1 && n <= static_cast<int>(KeyCommandCount) ? edits_[n - 1] : nullptr;
}

// On save, the message from WriteKeyFileValues is passed on unchanged, so an empty string means
// success; loading never reports an error.
QString TFormremote::TransferKeyFile(bool save) {
    if (save) {
        KeyFileValues values;
        for (std::size_t i = 0; i < KeyCommandCount; ++i) values[i] = edits_[i]->text();
        return WriteKeyFileValues(UserDataFolder::of(state_), values);
    }
    if (const std::optional<KeyFileValues> values = ReadKeyFileValues(UserDataFolder::of(state_)))
        for (std::size_t i = 0; i < KeyCommandCount; ++i) edits_[i]->setText((*values)[i]);
    return {};
}

void TFormremote::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // skipping them keeps unsaved edits in the fields.
    if (!event->spontaneous()) FormShow();
}

void TFormremote::FormShow() {
    // Centring the frame geometry rather than the client area counts the title bar, so the whole
    // window sits in the middle of the screen's available area.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    TransferKeyFile(false);
    PageControl1->setCurrentIndex(0);
    TeLabel8->hide();
}

void TFormremote::Edit1Change() { TeLabel8->hide(); }

void TFormremote::Button1Click() {
    // Hidden first, so that a failed save does not leave an earlier success notice showing.
    TeLabel8->hide();
    const QString error = TransferKeyFile(true);
    if (!error.isEmpty()) {
        MessageBoxes::showError(this, error);
        return;
    }
    // The key map is reloaded only after the file was written, so a failed save leaves the running
    // bindings unchanged.
    LoadRemoteKeys(state_);
    TeLabel8->show();
}
