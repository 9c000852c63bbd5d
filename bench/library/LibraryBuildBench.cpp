// Library build benchmark.
//   bench_library [genres] [artists per genre] [files per artist]   (default 100 100 10)
// Generates main/genreG/artistA/song N.mp3 in a scratch folder ($LYRABOX_BENCH_TMP
// or the system's temporary folder), then reports, warm cache:
//   - `find` walking the tree,
//   - the library build without its pauses (empty, compact, scan, finish),
//   - the pauses the window's build adds on top (20 ms per main folder,
//     5 ms per genre and per artist folder), computed, not slept,
//   - the tree load (UpdateMovielist into an offscreen QTreeWidget).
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

#include <array>
#include <cstdio>
#include <fcntl.h>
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

double TimeFind(const QString& main) {
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("find \"$0\" >/dev/null"), main});
    return Seconds(timer);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int genres = argc > 1 ? std::atoi(argv[1]) : 100;
    const int artists = argc > 2 ? std::atoi(argv[2]) : 100;
    const int files = argc > 3 ? std::atoi(argv[3]) : 10;

    const QString base = qEnvironmentVariable("LYRABOX_BENCH_TMP", QDir::tempPath());
    QTemporaryDir scratch(base + QStringLiteral("/lyra-bench-XXXXXX"));
    const QString appFolder = scratch.path() + QStringLiteral("/app/");
    const QString main = scratch.path() + QStringLiteral("/main");
    QDir().mkpath(appFolder);
    QDir().mkpath(main);
    if (!QFile::copy(QStringLiteral(LYRABOX_EMPTY_DB), appFolder + QStringLiteral("MovieDataBaseEN.db"))) {
        std::fprintf(stderr, "no built database at %s\n", LYRABOX_EMPTY_DB);
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    MakeTree(main.toUtf8(), genres, artists, files);
    std::printf("tree: %d genre folders, %d artist folders, %d files (generated in %.2f s)\n", genres,
                genres * artists, genres * artists * files, Seconds(timer));

    TimeFind(main);  // warm the cache for both walks
    const double find = TimeFind(main);

    TDM dm;
    dm.connectForTreeLoad(appFolder);
    dm.disconnect();
    LibraryScan scan(dm, {QStringLiteral(".JPG")});
    scan.setPauses(false);
    timer.restart();
    scan.ClearLibrary();
    const bool compacted = LibraryScan::Compact(appFolder, QStringLiteral("MovieDataBaseEN.db"));
    const double prepare = Seconds(timer);
    timer.restart();
    scan.OpenForScan();
    scan.ScanMainFolders({main});
    scan.FinishScan();
    const double build = Seconds(timer);
    const double pauses = 0.020 + 0.005 * (genres + genres * artists);

    std::printf("find walking the tree:            %8.3f s\n", find);
    std::printf("empty + compact (%s):       %8.3f s\n", compacted ? "done" : "FAILED", prepare);
    std::printf("build without pauses (scan):      %8.3f s  (%d songs, %.1f x find, %.1f us per file)\n", build,
                scan.SongCounter, build / find, build * 1e6 / std::max(1, scan.SongCounter));
    std::printf("pauses the window adds:           %8.3f s\n", pauses);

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
    timer.restart();
    tree.UpdateMovielist();
    std::printf("tree load (UpdateMovielist):      %8.3f s  (%d songs)\n", Seconds(timer), state.TreeSongCount);
    return scan.SongCounter == genres * artists * files && state.TreeSongCount == scan.SongCounter ? 0 : 1;
}
