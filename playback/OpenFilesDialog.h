#pragma once

#include <QStringList>

class QWidget;

// The "打开文件" dialog of the open-file command: several files at once, any
// kind of file. Returns them in the dialog's order; empty when cancelled.
QStringList askForFilesToOpen(QWidget* parent);
