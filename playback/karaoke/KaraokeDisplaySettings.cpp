/*
 * Keeps the karaoke display settings in a per-user INI file; each function opens its own QSettings
 * on the same file, so write and lyricFontEntry see one another's values.
 */
#include "KaraokeDisplaySettings.h"

#include <QSettings>

namespace KaraokeDisplaySettings {

namespace {
// "Default" stands for the key's unnamed value.
const QString FontEntryKey = QStringLiteral("Software/Vocalis/Text/Fonts/Default");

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
    s.setValue(FontEntryKey, QString());
    // sync writes the values to disk now rather than when the object goes out of scope.
    s.sync();
}

QString lyricFontEntry() { return open().value(FontEntryKey).toString(); }

}  // namespace KaraokeDisplaySettings
