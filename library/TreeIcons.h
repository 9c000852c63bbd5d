#pragma once

#include <QIcon>
#include <QPixmap>

// The library tree's four 16 by 16 images, drawn by the program:
// 0 a pale folder, 1 a blue folder, 2 a media document with a film strip,
// 3 a red musical note.
namespace TreeIcons {

QPixmap Image(int index);

// Genre node (image 0), artist node (image 1), song node (image 2, and image 3 while selected).
QIcon GenreIcon();
QIcon ArtistIcon();
QIcon SongIcon();

}  // namespace TreeIcons
