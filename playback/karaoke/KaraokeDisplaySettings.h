#pragma once

#include <QString>

// The display settings of the karaoke renderers, written at every show of the
// main window into the user's configuration (an ini file under
// ~/.config/Lyrabox/), under the same key paths and values the renderers read.
namespace KaraokeDisplaySettings {

QString filePath();
// Writes UseVMR9 = 0 for CDG and Text, and an empty default value for Text\Fonts.
// Failures are ignored, as a settings write that cannot happen changes nothing.
void write();
// The lyric font entry (Text\Fonts, its unnamed value); empty when unset.
QString lyricFontEntry();

}  // namespace KaraokeDisplaySettings
