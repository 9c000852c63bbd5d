#pragma once

// Helpers shared by the benchmark programs.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>  // environ

namespace bench {

// The median of values (0 for none).
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints "FIGURE <name> <ours> <reference> <ratio>": the medians of both
// series and the median of the per-run ratios (pairs measured in the same
// run; a drifting machine load moves both sides of a pair alike). Without a
// reference series, reference and ratio are 0.
inline void PrintFigure(const std::string& name, const std::vector<double>& ours,
                        const std::vector<double>& reference = {}) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
        if (reference[i] > 0) ratios.push_back(ours[i] / reference[i]);
    }
    std::printf("FIGURE %s %.6g %.6g %.4f\n", name.c_str(), Median(ours), Median(reference), Median(ratios));
}

// Starts args[0] (searched in PATH) with args and this environment; -1 on failure.
inline pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace bench
