#pragma once

#include <QString>

struct PlayerState;

// Where the program finds its own files and where it keeps the user's.
//
// The program's own files (help page, empty library template) lie beside the
// executable in a build tree or portable copy, and in <prefix>/share/lyrabox
// when installed. The user's files (library database, key file, builder
// settings) stay beside the executable when the program's files are there and
// that folder is writable; otherwise they go to $XDG_DATA_HOME/Lyrabox, which
// the first start fills with a copy of the empty library template.
namespace UserDataFolder {

// Name of the library database and of its empty template.
QString databaseFileName();

// The folder of the program's own files, with a trailing "/": appFolder (the
// executable's folder, trailing "/") when it holds them, else
// appFolder + "../share/lyrabox/" when that holds them, else appFolder.
QString programFilesFolder(const QString& appFolder);

// The user's data folder in the desktop's data location ($XDG_DATA_HOME/Lyrabox/).
QString desktopDataFolder();

// Decides the folder of the user's files for a program in appFolder, creates
// it when needed and copies the empty library template into it when it holds
// no library yet (an existing library is never touched). Returns the folder
// with a trailing "/"; on failure *error (when given) says why, and the
// folder is returned anyway so the library reports its own missing file.
QString prepare(const QString& appFolder, QString* error = nullptr);

// The folder of the user's files for this player state: the prepared folder,
// or the program folder when none was prepared (the state of a window built
// in place, as in a build tree).
QString of(const PlayerState& state);

}  // namespace UserDataFolder
