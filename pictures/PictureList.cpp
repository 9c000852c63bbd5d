/*
 * Lists the ".jpg" files of a folder in case-insensitive name order, with a fixed tiebreak for
 * names that differ only in case.
 */
#include "PictureList.h"

#include <QDir>

#include <algorithm>

QStringList ListFolderPictures(const QString& folder) {
    if (folder.isEmpty())
        return {};
    // Sorting happens below, so no directory order is requested; an unreadable folder gives an
    // empty list.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    names.removeIf([](const QString& name) { return !name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive); });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Example: "A.jpg" and "a.jpg" compare equal when folded, so the plain comparison puts
        // "A.jpg" first.
        return folded != 0 ? folded < 0 : a < b;  // names differing only in case keep a fixed order
    });
    return names;
}
