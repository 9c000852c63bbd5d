// Library build benchmark.
//   bench_library [--runs N] [genres] [artists per genre] [files per artist]
//   (default 5 runs of 100 100 10)
// Generates main/genreG/artistA/song N.mp3 in a scratch folder ($LYRABOX_BENCH_TMP
// or the system's temporary folder), then, warm cache, N times each:
//   - `find` walking the tree, against the library build without its pauses
//     (empty, compact, scan, finish);
//   - the sqlite3 command-line tool reading the tree's rows, against the tree
//     load (UpdateMovielist into an offscreen QTreeWidget);
// and the memory the loaded tree holds (heap in use and resident size, before
// and after the first load). Prints per-run figures and the medians as
// FIGURE lines (see bench::PrintFigure).
#include "BenchSupport.h"
#include "LibraryScan.h"
#include "LibraryTree.h"
#include "PlayerState.h"
#include "Unit_DM.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeTree(const QByteArray& main, int genres, int artists, int files) {
    for (int g = 0; g < genres; ++g) {
        const QByteArray genre = main + "/genre" + QByteArray::number(g);
        ::mkdir(genre.constData(), 0755);
        for (int a = 0; a < artists; ++a) {
            const QByteArray artist = genre + "/artist" + QByteArray::number(a);
            ::mkdir(artist.constData(), 0755);
            for (int f = 0; f < files; ++f) {
                const QByteArray file = artist + "/song " + QByteArray::number(f) + ".mp3";
                const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0644);
                if (fd >= 0) ::close(fd);
            }
        }
    }
}

double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// Seconds a shell command takes, its output discarded; $0 is arg.
double TimeCommand(const char* command, const QString& arg) {
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QString::fromLatin1(command) + QStringLiteral(" >/dev/null"), arg});
    return Seconds(timer);
}

double TimeFind(const QString& main) { return TimeCommand("find \"$0\"", main); }

// The rows the tree shows, in the tree's order, read by the sqlite3 tool.
double TimeSqliteRead(const QString& database) {
    return TimeCommand(
        "sqlite3 \"$0\" 'SELECT name, yyID FROM Genre ORDER BY name, yyID;"
        " SELECT name, SwanID, yyID FROM Artist ORDER BY yyID, name, SwanID;"
        " SELECT SongName, FilePath, SwanID, YYID FROM Song ORDER BY YYID, SwanID, SongName, Serial;'",
        database);
}


// Heap bytes in use (small blocks and mapped blocks).
double HeapMiB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Resident set size of this process.
double ResidentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    if (args.size() > 1 && args.first() == QLatin1String("--runs")) {
        runs = std::max(1, args.at(1).toInt());
        args = args.mid(2);
    }
    const int genres = args.size() > 0 ? args.at(0).toInt() : 100;
    const int artists = args.size() > 1 ? args.at(1).toInt() : 100;
    const int files = args.size() > 2 ? args.at(2).toInt() : 10;

    const QString base = qEnvironmentVariable("LYRABOX_BENCH_TMP", QDir::tempPath());
    QTemporaryDir scratch(base + QStringLiteral("/lyra-bench-XXXXXX"));
    const QString appFolder = scratch.path() + QStringLiteral("/app/");
    const QString main = scratch.path() + QStringLiteral("/main");
    QDir().mkpath(appFolder);
    QDir().mkpath(main);
    const QString database = appFolder + QStringLiteral("MovieDataBaseEN.db");
    if (!QFile::copy(QStringLiteral(LYRABOX_EMPTY_DB), database)) {
        std::fprintf(stderr, "no built database at %s\n", LYRABOX_EMPTY_DB);
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    MakeTree(main.toUtf8(), genres, artists, files);
    std::printf("tree: %d genre folders, %d artist folders, %d files (generated in %.2f s)\n", genres,
                genres * artists, genres * artists * files, Seconds(timer));
    TimeFind(main);  // warm the cache for both walks

    TDM dm;
    dm.connectForTreeLoad(appFolder);
    dm.disconnect();
    std::vector<double> finds, builds;
    int songs = 0;
    for (int run = 1; run <= runs; ++run) {
        finds.push_back(TimeFind(main));
        LibraryScan scan(dm, {QStringLiteral(".JPG")});
        scan.setPauses(false);
        timer.restart();
        scan.ClearLibrary();
        const double empty = Seconds(timer);
        const bool compacted = LibraryScan::Compact(appFolder, QStringLiteral("MovieDataBaseEN.db"));
        const double prepare = Seconds(timer);
        scan.OpenForScan();
        scan.ScanMainFolders({main});
        const double scanned = Seconds(timer);
        scan.FinishScan();
        builds.push_back(Seconds(timer));
        songs = scan.SongCounter;
        std::printf("run %d: find %.3f s, build %.3f s (empty %.3f s, compact %.3f s%s, scan %.3f s, finish %.3f s), "
                    "%d songs\n",
                    run, finds.back(), builds.back(), empty, prepare - empty, compacted ? "" : " FAILED",
                    scanned - prepare, builds.back() - scanned, songs);
    }
    std::printf("pauses the window adds on top: %.3f s\n", 0.020 + 0.005 * (genres + genres * artists));

    QWidget window;
    window.resize(1000, 700);
    auto* treeWidget = new QTreeWidget(&window);
    auto* progress = new QProgressBar(&window);
    std::array<int, 4> widths{70, 500, 0, 100};
    PlayerState state;
    state.AppFolder = appFolder;
    LibraryTree tree(treeWidget, TreeStatusBar{[](int, const QString&) {}, [&](int p) { return widths.at(p); },
                                               [&](int p, int w) { widths.at(p) = w; }, progress},
                     state, dm, &window);
    TimeSqliteRead(database);  // warm
    std::vector<double> reads, loads;
    double heap = 0, resident = 0;
    for (int run = 1; run <= runs; ++run) {
        reads.push_back(TimeSqliteRead(database));
        const double heapBefore = HeapMiB(), residentBefore = ResidentMiB();
        timer.restart();
        tree.UpdateMovielist();
        loads.push_back(Seconds(timer));
        if (run == 1) {
            heap = HeapMiB() - heapBefore;
            resident = ResidentMiB() - residentBefore;
        }
        std::printf("run %d: sqlite3 read %.3f s, tree load %.3f s (%d songs)\n", run, reads.back(), loads.back(),
                    state.TreeSongCount);
    }
    bench::PrintFigure("library_build_s", builds, finds);
    bench::PrintFigure("tree_load_s", loads, reads);
    bench::PrintFigure("tree_heap_MiB", {heap});
    bench::PrintFigure("tree_resident_MiB", {resident});
    return songs == genres * artists * files && state.TreeSongCount == songs ? 0 : 1;
}
