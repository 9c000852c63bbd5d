#pragma once

#include <QString>
#include <QStringList>

// Makes the program the user's default application for ".VOB", ".DAT" and
// ".MKV" files the freedesktop way, in the user's own folders (no root needed):
//   $XDG_DATA_HOME/applications/lyraplay.desktop   Exec="<AppFolder>lyraplay" %f
//   $XDG_CONFIG_HOME/mimeapps.list                 the three MIME types -> lyraplay.desktop
//   $XDG_DATA_HOME/mime/packages/lyraplay.xml      the MIME types of .vob and .dat files
//   $XDG_DATA_HOME/icons/hicolor/64x64/apps/lyraplay.png
// Every write replaces what was there; other entries of mimeapps.list are kept.
namespace FileAssociations {

struct Association {
    const char* extension;  // upper case, with the dot
    const char* mimeType;
};
// .VOB, .DAT, .MKV in this order.
const QList<Association>& Associations();

inline constexpr char kDesktopFileName[] = "lyraplay.desktop";
inline constexpr char kExecutableName[] = "lyraplay";

// The Exec line's command: the executable's path quoted, then the file.
QString ExecCommand(const QString& appFolder);

// Writes the desktop entry and the defaults; on a failure stops at that step
// and returns false with the error text. The MIME package and the icon are
// extras whose failure is ignored.
bool Register(const QString& appFolder, QString* error);

}  // namespace FileAssociations
