#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes. Qt decodes them as UTF-8 and turns bytes that
// are not valid UTF-8 into U+FFFD, which loses the name. These functions keep
// such bytes: each one becomes the lone surrogate U+DC80..U+DCFF on decoding
// and turns back into the same byte on encoding, so every name round-trips.
namespace FileNames {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);

// The file exists and is not a directory (checked on the real bytes).
bool isExistingFile(const QString& name);
// The folder part of a path without its trailing "/" ("" for the root, "."
// for a bare name).
QString folderOf(const QString& path);
// name in folder, matched exactly first and then without regard to case;
// empty when there is no such file. The folder is listed on its real bytes.
QString findIgnoringCase(const QString& folder, const QString& name);
// A file:// URI for the real bytes of the name (for GStreamer).
QByteArray toUri(const QString& name);

}  // namespace FileNames
