/*
 * Turns a settings entry into a QFont: empty gives the application font, an entry with a comma is
 * first tried as a full Qt font description, and anything else becomes a family name on the
 * application font.
 */
#include "KaraokeFont.h"

#include "KaraokeDisplaySettings.h"

#include <QGuiApplication>

QFont KaraokeLyricFontOf(const QString& entry) {
    QFont font = QGuiApplication::font();
    const QString value = entry.trimmed();
    if (value.isEmpty()) return font;
    QFont described;
    if (value.contains(u',') && described.fromString(value)) return described;
    font.setFamilies({value});
    return font;
}

QFont KaraokeLyricFont() { return KaraokeLyricFontOf(KaraokeDisplaySettings::lyricFontEntry()); }
