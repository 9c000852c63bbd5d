#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

// The About box: program name and version, and an OK button centred when shown.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Left edge that centres a button: (box - button) / 2, halves to even.
    static int centredLeft(int boxWidth, int buttonWidth);

    QPushButton* okButton() const { return OKButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* Panel1 = nullptr;   // present in the design, never shown
    QFrame* Panel_En = nullptr;
    QPushButton* OKButton = nullptr;
};
