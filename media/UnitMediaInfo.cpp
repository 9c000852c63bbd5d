/*
 * Builds and shows the media properties dialog. The constructor lays out two tabs of read-only
 * widgets, and FormShow copies a MediaProperties value into them. ShowModalOnce creates, fills,
 * runs and deletes the dialog while keeping a guarded pointer to it, so a second request while one
 * is open does nothing. IsOpen reports that pointer to the rest of the player.
 */
#include "UnitMediaInfo.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The one properties window that may be open.
QPointer<TFrmMediaInfo> g_openWindow;

QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

}  // namespace

TFrmMediaInfo::TFrmMediaInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmMediaInfo"));
    setWindowTitle(QStringLiteral("媒体属性显示"));
    // Qt scales by the screen's pixel density itself: sizes are in device-independent pixels.
    resize(561, 286);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(PageControl1);

    auto* description = new QWidget(PageControl1);
    auto* grid = new QGridLayout(description);
    Edit_file = ReadOnlyField(description, "Edit_file");
    Edit_file->setFrame(false);
    // Row 0 carries the path across all four columns, and row 1 puts a sunken rule beneath it.
    grid->addWidget(Edit_file, 0, 0, 1, 4);
    auto* separator = new QFrame(description);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    grid->addWidget(separator, 1, 0, 1, 4);

    Edit1 = ReadOnlyField(description, "Edit1");
    QPalette pale = Edit1->palette();
    // Pale yellow background for the type field only.
    pale.setColor(QPalette::Base, QColor(255, 255, 225));
    Edit1->setPalette(pale);
    Edit2 = ReadOnlyField(description, "Edit2");
    Edit3 = ReadOnlyField(description, "Edit3");
    Edit4 = ReadOnlyField(description, "Edit4");
    Edit5 = ReadOnlyField(description, "Edit5");
    const struct {
        const char* label;
        QLineEdit* field;
        int row;
        int column;
    } fields[] = {{"类型:", Edit1, 2, 0}, {"大小:", Edit2, 2, 2}, {"媒体长度:", Edit3, 3, 0},
                  {"视频尺寸:", Edit4, 3, 2}, {"创作:", Edit5, 4, 0}};
    // Each entry puts its label in its column and its field in the column to the right, giving two
    // label and field pairs on rows 2 and 3 and one pair on row 4.
    for (const auto& f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), description), f.row, f.column);
        grid->addWidget(f.field, f.row, f.column + 1);
    }
    Memo2 = ReadOnlyMemo(description, "Memo2");
    grid->addWidget(Memo2, 5, 0, 1, 4);
    // Only the stream memo on row 5 takes extra height when the dialog grows.
    grid->setRowStretch(5, 1);
    PageControl1->addTab(description, QStringLiteral("描述       "));

    auto* reportPage = new QWidget(PageControl1);
    auto* reportLayout = new QVBoxLayout(reportPage);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = ReadOnlyMemo(reportPage, "Memo1");
    reportLayout->addWidget(Memo1);
    PageControl1->addTab(reportPage, QStringLiteral("媒体数据"));
}

void TFrmMediaInfo::FormShow(const MediaProperties& properties) {
    Edit_file->setText(properties.path);
    // Shows the start of a long path rather than its end.
    Edit_file->setCursorPosition(0);
    // For a file that does not exist only the path is filled; the other widgets of the fresh
    // dialog stay empty.
    if (!properties.exists) return;
    Memo1->setPlainText(properties.report);
    Edit1->setText(properties.type);
    Edit2->setText(properties.size);
    Edit3->setText(properties.length);
    Edit4->setText(properties.videoSize);
    Edit5->setText(properties.author);
    Memo2->setPlainText(properties.streamLines.join(u'\n'));
}

void TFrmMediaInfo::ShowModalOnce(const PlayerState& state, const QString& statusPath, QWidget* parent) {
    // exec runs a nested event loop, so a menu command can reach this call again while the dialog
    // is open; the guard turns that call away.
    if (g_openWindow) return;
    auto* window = new TFrmMediaInfo(parent);
    g_openWindow = window;
    window->FormShow(ReadMediaProperties(state, statusPath));
    window->exec();
    // Deleting nulls g_openWindow, so IsOpen turns false and a later call opens a new dialog.
    delete window;
}

bool TFrmMediaInfo::IsOpen() {
    return !g_openWindow.isNull();
}
