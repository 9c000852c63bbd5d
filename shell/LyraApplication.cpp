/*
 * Catches any exception that escapes an event handler during delivery, shows its text in the error
 * box over the active window, and reports the event as not handled.
 */
#include "LyraApplication.h"

#include <exception>

#include "MessageBoxes.h"

LyraApplication::LyraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LyraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MessageBoxes::showError(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        MessageBoxes::showError(activeWindow(), QStringLiteral("Unknown error"));
    }
    return false;
}
