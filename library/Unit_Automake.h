#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QTimer;
class TDM;
class TFormSample;
struct PlayerState;

// The library builder window "自动建立媒体数据库": main folders, extension
// filter, help, a read-only view of the library, and the build ("开始").
// Created anew for each opening and shown modally.
class TForm_Auto : public QDialog {
    Q_OBJECT
public:
    // treeTimer: the main window's Timerupdatelist, started after a build so
    // that the tree reloads once this window has gone.
    TForm_Auto(QWidget* mainWindow, TDM& dm, PlayerState& state, QTimer* treeTimer);
    ~TForm_Auto() override;

    // Pauses of the scan (on by default).
    void setScanPauses(bool on) { scanPauses_ = on; }
    // The folder browser; returns the chosen folder or empty (tests replace it).
    std::function<QString()> browseFolder;

    QLabel* Label1;
    QListWidget* ListBox0;
    QPushButton* Button_ADDdir;
    QPushButton* Button_Del;
    QPushButton* Button_Make;
    QLabel* Label3;
    QListWidget* ListBox_Filter;
    QLineEdit* Edit1;
    QPushButton* ButtonADD;
    QLabel* Label4;
    QListWidget* ListBox1a;
    QLabel* Label2;
    QListWidget* ListBox2a;
    QPlainTextEdit* TeMemo1;
    QLabel* Lab_infor;
    QTableView* DBGrid1;
    QSqlQueryModel* DataSource1;
    QPushButton* Button_sample;
    QPushButton* Bnt_Close;
    QMenu* PopupMenu1;
    QAction* Menu_Remove;
    // File associations, 100 ms after the window is created.
    QTimer* Timer1;

public slots:
    void Button_ADDdirClick();
    void Button_DelClick();
    void Button_MakeClick();
    void ButtonADDClick();
    void Menu_RemoveClick();
    void Button_sampleClick();
    void Bnt_CloseClick();
    void Timer1Timer();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void FormClose();
    bool FormCloseQuery() const;
    // Reconnect and show SqlLibraryView in DBGrid1; errors go to the error box.
    void RefreshLibraryView();
    void DetachLibraryView();
    // The build after its checks; raises DatabaseError.
    void RunBuild();
    void EndBuild();

    QWidget* mainWindow_;
    TDM& dm_;
    PlayerState& state_;
    QTimer* treeTimer_;
    QString filterPath_;
    bool scanPauses_ = true;
    bool closed_ = false;
    TFormSample* sample_ = nullptr;
};
