#pragma once

#include "MediaProperties.h"
#include "PlayerState.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The media properties window "媒体属性显示": a description tab with the path,
// five fields and one line per stream, and a tab with the library's report.
// What it shows is fixed when it opens; it does not follow the player.
class TFrmMediaInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMediaInfo(QWidget* parent = nullptr);

    // Fills the window with what was read for the file.
    void FormShow(const MediaProperties& properties);

    // Opens the window modally for the item the player started last (the
    // path in the status bar) and destroys it on closing. Does nothing while
    // a properties window is open already.
    static void ShowModalOnce(const PlayerState& state, const QString& statusPath, QWidget* parent);
    static bool IsOpen();

private:
    QTabWidget* PageControl1;
    QLineEdit* Edit_file;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo1;
};
