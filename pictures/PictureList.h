#pragma once

#include <QString>
#include <QStringList>

// File names of the pictures lying directly in a folder: the ".jpg" files,
// extension matched without regard to case, sorted by name without regard to
// case. Empty when the folder has none or cannot be read.
QStringList ListFolderPictures(const QString& folder);
