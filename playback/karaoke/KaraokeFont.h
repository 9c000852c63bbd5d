#pragma once

#include <QFont>

// The font the lyrics are drawn in, from the karaoke display settings
// (Software/Vocalis/Text/Fonts, its unnamed value): a font description as Qt
// writes it ("SimSun,24,...") or a bare family name. Empty or unusable: the
// application's font, which falls back to the CJK fonts for Chinese text.
QFont KaraokeLyricFont();
// The same, from a value already read.
QFont KaraokeLyricFontOf(const QString& entry);
