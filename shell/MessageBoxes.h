#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every modal message box of the program goes through here, so that a test can
// answer it (and read what it said) without a person at the screen.
namespace MessageBoxes {

struct Shown {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a modal box with an OK button; returns when it is closed.
void show(QWidget* parent, const QString& text, const QString& caption,
          QMessageBox::Icon icon = QMessageBox::Information);

// Asks a question with the given buttons; returns the button pressed.
QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::Icon icon = QMessageBox::Question);

// Reports an error that reached the application's general error handler.
void showError(QWidget* parent, const QString& message);

// A responder answers every box instead of showing it (tests). Pass {} to restore.
using Responder = std::function<QMessageBox::StandardButton(const Shown&)>;
void setResponder(Responder responder);

}  // namespace MessageBoxes
