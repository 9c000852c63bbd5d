/*
 * Routes every message box through exec. If a responder is set, it answers the box and nothing is
 * shown. Otherwise a modal QMessageBox runs and its button is returned. The responder lives in a
 * function-local static, created on first use.
 */
#include "MessageBoxes.h"

#include <QApplication>

namespace MessageBoxes {
namespace {
Responder& responder() {
    static Responder r;
    return r;
}

QMessageBox::StandardButton exec(QWidget* parent, const Shown& box, QMessageBox::StandardButtons buttons) {
    // An empty std::function tests false, so passing {} to setResponder brings back the real
    // boxes.
    if (responder()) return responder()(box);
    QMessageBox mb(box.icon, box.caption, box.text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(mb.exec());
}
}  // namespace

void show(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon) {
    exec(parent, Shown{text, caption, icon}, QMessageBox::Ok);
}

QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    return exec(parent, Shown{text, caption, icon}, buttons);
}

void showError(QWidget* parent, const QString& message) {
    exec(parent, Shown{message, QApplication::applicationName(), QMessageBox::Critical}, QMessageBox::Ok);
}

void setResponder(Responder r) { responder() = std::move(r); }

}  // namespace MessageBoxes
