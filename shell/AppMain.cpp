#include "AppMain.h"

#include <QApplication>

int AppMain(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
