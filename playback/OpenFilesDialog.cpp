#include "OpenFilesDialog.h"

#include <QFileDialog>

QStringList askForFilesToOpen(QWidget* parent) {
    // "*" rather than "*.*": on Linux "*.*" would hide files without a dot.
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("打开文件"), QString(), QStringLiteral("All file(*)"));
}
