/*
 * Writes three fixed values to an INI file in the user's settings scope and reports that file's
 * path; each call opens its own QSettings, and write syncs so the file is on disk when it returns.
 */
#include "KaraokeDisplaySettings.h"

#include <QSettings>

namespace KaraokeDisplaySettings {

namespace {
QSettings open() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lyrabox"),
                     QStringLiteral("karaoke-display"));
}
}  // namespace

QString filePath() { return open().fileName(); }

void write() {
    QSettings s = open();
    s.setValue(QStringLiteral("Software/Vocalis/CDG/UseVMR9"), 0);
    s.setValue(QStringLiteral("Software/Vocalis/Text/UseVMR9"), 0);
    // "Default" stands for the key's unnamed value.
    s.setValue(QStringLiteral("Software/Vocalis/Text/Fonts/Default"), QString());
    s.sync();
}

}  // namespace KaraokeDisplaySettings
