// Start-up benchmark (needs an X display).
//   bench_startup measure <runs> <player> <file>
//       N times: launch <player> until its top-level window "Lyrabox" is mapped
//       (and until it has settled: no CPU used for 100 ms), then a second start
//       `<player> <file>` until it exits; the same for a bare Qt window and a
//       bare Qt program (this executable's own modes below).
//   bench_startup window    a bare QMainWindow titled "Bench window"
//   bench_startup core      a bare QCoreApplication that exits at once
// Prints per-run figures and FIGURE lines (see bench::PrintFigure).
#include "BenchSupport.h"
#include <QApplication>
#include <QMainWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}



// True when window's name starts with prefix.
bool NameStartsWith(Display* display, Window window, const char* prefix) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    const bool match = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    XFree(name);
    return match;
}

// Waits until a top-level window whose name starts with prefix is mapped;
// milliseconds since start, -1 after 30 s.
double WaitMapped(Display* display, const char* prefix, Clock::time_point start) {
    while (MsSince(start) < 30000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && NameStartsWith(display, event.xmap.window, prefix)) return MsSince(start);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// CPU ticks used so far by pid.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < line.size()) {
        const size_t space = line.find(' ', at);
        fields.push_back(line.substr(at, space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : -1;
}

// Milliseconds since start when pid last used CPU before 100 ms without any.
double WaitSettled(pid_t pid, Clock::time_point start) {
    long ticks = CpuTicks(pid);
    double lastBusy = MsSince(start);
    while (MsSince(start) < 30000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const long now = CpuTicks(pid);
        if (now != ticks) {
            ticks = now;
            lastBusy = MsSince(start);
        } else if (MsSince(start) - lastBusy >= 100) {
            return lastBusy;
        }
    }
    return -1;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Milliseconds from launch to exit; -1 on failure.
double RunToExit(const std::vector<std::string>& args) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::Spawn(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return MsSince(start);
}

struct Figures {
    std::vector<double> shown, settled, second;
};

// One start of a window program (and its second start, if given).
bool MeasureOnce(Display* display, const std::vector<std::string>& first, const char* windowName,
                 const std::vector<std::string>& second, Figures& out) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::Spawn(first);
    if (pid < 0) return false;
    const double shown = WaitMapped(display, windowName, start);
    const double settled = WaitSettled(pid, start);
    const double secondStart = shown < 0 ? -1 : RunToExit(second);
    Stop(pid);
    if (shown < 0 || settled < 0 || secondStart < 0) return false;
    out.shown.push_back(shown);
    out.settled.push_back(std::max(shown, settled));
    out.second.push_back(secondStart);
    return true;
}

int Measure(const std::string& self, int runs, const std::string& player, const std::string& file) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    Figures ours, reference, warmOurs, warmReference;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms the file cache
        Figures& o = run == 0 ? warmOurs : ours;
        Figures& r = run == 0 ? warmReference : reference;
        if (!MeasureOnce(display, {player}, "Lyrabox", {player, file}, o) ||
            !MeasureOnce(display, {self, "window"}, "Bench window", {self, "core"}, r)) {
            std::fprintf(stderr, "a start failed (run %d)\n", run);
            return 1;
        }
        if (run == 0) continue;
        std::printf("run %d: player shown %.0f ms, settled %.0f ms, second start %.0f ms; bare Qt window %.0f ms, "
                    "bare Qt program %.0f ms\n",
                    run, o.shown.back(), o.settled.back(), o.second.back(), r.shown.back(), r.second.back());
    }
    XCloseDisplay(display);
    bench::PrintFigure("startup_shown_ms", ours.shown, reference.shown);
    bench::PrintFigure("startup_settled_ms", ours.settled, reference.settled);
    bench::PrintFigure("second_start_ms", ours.second, reference.second);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window") {
        QApplication app(argc, argv);
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Bench window"));
        window.resize(800, 600);
        window.show();
        return app.exec();
    }
    if (mode == "core") {
        QCoreApplication app(argc, argv);
        return 0;
    }
    if (mode == "measure" && argc == 5) return Measure(argv[0], std::max(1, std::atoi(argv[2])), argv[3], argv[4]);
    std::fprintf(stderr, "usage: bench_startup measure <runs> <player> <file> | window | core\n");
    return 2;
}
