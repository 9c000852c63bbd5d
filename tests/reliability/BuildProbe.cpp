// Connects to the library in a program folder as a tree load does, then runs a
// build over one main folder, in its own process so that a test can run it as
// another user or kill it.
//   library_build_probe <program folder/> <main folder>
// Prints "songs <n>" once connected, then "built" or "error <message>".
// Exit status: 0 after a build, 3 after a database error, 2 on bad arguments.
#include "DatabaseError.h"
#include "LibraryScan.h"
#include "Unit_DM.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    TDM dm;
    try {
        dm.connectForTreeLoad(QString::fromLocal8Bit(argv[1]));
        QSqlQuery count(dm.A22D1O1Cao1n1());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM Song"));
        std::printf("songs %d\n", count.next() ? count.value(0).toInt() : -1);
        std::fflush(stdout);
        count = QSqlQuery();
        dm.disconnect();
        LibraryScan scan(dm, {});
        scan.setPauses(false);
        scan.ClearLibrary();
        scan.OpenForScan();
        scan.ScanMainFolders({QString::fromLocal8Bit(argv[2])});
        scan.FinishScan();
    } catch (const DatabaseError& error) {
        std::printf("error %s\n", error.what());
        return 3;
    }
    std::puts("built");
    return 0;
}
