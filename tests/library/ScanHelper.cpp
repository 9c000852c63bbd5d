// Runs a library build in its own process so that a test can kill it midway.
//   library_scan_helper <program folder/> <main folder>
// Prints "artist" (flushed) each time it starts an artist folder.
#include "LibraryScan.h"
#include "Unit_DM.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    TDM dm;
    dm.connectForTreeLoad(QString::fromLocal8Bit(argv[1]));
    dm.disconnect();
    LibraryScan scan(dm, {});
    ScanProgress progress;
    progress.artistSelected = [](int) {
        std::fputs("artist\n", stdout);
        std::fflush(stdout);
    };
    scan.setProgress(progress);
    scan.ClearLibrary();
    scan.OpenForScan();
    scan.ScanMainFolders({QString::fromLocal8Bit(argv[2])});
    scan.FinishScan();
    return 0;
}
