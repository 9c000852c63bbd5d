#pragma once

#include <QString>
#include <QStringList>

// The builder's extension filter in its settings file in the program folder
// (an ini file; file, section and key names are stored enciphered). The file
// is read only if it exists and written only if it exists.
namespace FilterSettings {

// The settings file's path if it exists in appFolder, else empty.
QString Find(const QString& appFolder);

// The stored list: every entry is followed by "|"; text after the last "|" is
// not an entry. Every entry comes back, however short.
QStringList Split(const QString& value);
// Each entry trimmed and upper-cased, followed by "|".
QString Join(const QStringList& entries);

// Reads the list from the file (empty when absent or without the key).
QStringList Load(const QString& path);
// Writes the list into the file, keeping its other contents, atomically.
// Returns false when the file does not exist or cannot be written.
bool Save(const QString& path, const QStringList& entries);

}  // namespace FilterSettings
