#include "KaraokeFont.h"

#include <QGuiApplication>
#include <QSettings>

QFont KaraokeLyricFontOf(const QString& entry) {
    QFont font = QGuiApplication::font();
    const QString value = entry.trimmed();
    if (value.isEmpty()) return font;
    QFont described;
    if (value.contains(u',') && described.fromString(value)) return described;
    font.setFamilies({value});
    return font;
}

QFont KaraokeLyricFont() {
    // The display settings' own file, written by the main window at every show.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lyrabox"),
                             QStringLiteral("karaoke-display"));
    return KaraokeLyricFontOf(settings.value(QStringLiteral("Software/Vocalis/Text/Fonts/Default")).toString());
}
