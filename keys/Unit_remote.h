#pragma once

#include "KeyTable.h"
#include "PlayerState.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The remote-control key editor: shows the fifteen key words of the key file
// in the program folder (state.AppFolder) and saves them; a save reloads
// state.KeyMap at once.
class TFormremote : public QDialog {
    Q_OBJECT
public:
    explicit TFormremote(PlayerState& state, QWidget* parent = nullptr);

    // Opens the editor modally and destroys it when it closes; does nothing
    // while an editor is already open. Returns whether it opened one.
    static bool ShowModalOnce(PlayerState& state, QWidget* parent = nullptr);

    // save = false: the fields get the file's values (nothing changes without
    // a file). save = true: the fields are written to the file; returns an
    // error message, empty on success.
    QString TransferKeyFile(bool save);

    // Edit field n (1..15), in key file order.
    QLineEdit* Edit(int n) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Button1Click();
    void Edit1Change();
    QWidget* CreateKeysTab();
    QWidget* CreateHelpTab();

    PlayerState& state_;
    QTabWidget* PageControl1 = nullptr;
    std::array<QLineEdit*, KeyCommandCount> edits_{};
    QPushButton* Button1 = nullptr;
    QLabel* TeLabel8 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};
