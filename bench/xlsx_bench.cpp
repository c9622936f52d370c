// SPDX-License-Identifier: GPL-3.0-or-later
// Times the Excel workbook kind next to the CSV kind: the real program lists
// one synthetic tree unattended into a CSV and into a workbook, in rounds
// that take turns, and prints the medians and their ratio (the goal is at
// most 2). Then the peak memory of both on that tree and on one four times
// its size, to show that the workbook's stays flat.
//
// Usage: xlsx_bench [--folders N] [--files M] [--reps R]
// The trees are made in a temporary folder and removed at the end.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

struct Options {
    int folders = 2000;
    int files = 50;
    int reps = 5;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    bench::ParseIntOptions(argc, argv, "xlsx_bench",
                           {{"--folders", &options.folders, 1},
                            {"--files", &options.files, 0},
                            {"--reps", &options.reps, 1}});
    return options;
}

// One listing of tree in format as kind ("c" or "x").
bench::ChildRun List(const std::string& work, const std::string& tree, int format,
                     const std::string& kind) {
    return bench::RunChild({ZORVEL_EXECUTABLE, "/f", bench::WriteFilterFile(work, format), "/d",
                            tree, "/t", kind, "/o", work + "/listing." + kind, "/g"});
}

double PeakMb(const bench::ChildRun& run) {
    return static_cast<double>(run.peakKb) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("xlsx_bench");
    // The program must not read or change the user's own settings.
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    const std::string small = work + "/small";
    const std::string large = work + "/large";
    bench::MakeTree(small, {options.folders, options.files, 0});
    bench::MakeTree(large, {4 * options.folders, options.files, 0});
    const std::string tree = small + "/tree";
    List(work, tree, 1, "c");  // warm the page cache

    std::printf(
        "tree of %d folders x %d files; best and median of %d rounds, CSV and\n"
        "workbook in turn\n\n",
        options.folders, options.files, options.reps);
    std::printf("%-7s %10s %10s %10s %10s %8s\n", "format", "csv best", "csv median", "xlsx best",
                "xlsx med.", "x csv");
    for (const int format : {1, 2, 3, 4}) {
        std::vector<double> csv;
        std::vector<double> xlsx;
        for (int rep = 0; rep < options.reps; ++rep) {
            csv.push_back(List(work, tree, format, "c").ms);
            xlsx.push_back(List(work, tree, format, "x").ms);
        }
        const bench::Figures c = bench::Summarise(csv);
        const bench::Figures x = bench::Summarise(xlsx);
        std::printf("%-7d %10.1f %10.1f %10.1f %10.1f %8.2f\n", format, c.best, c.median, x.best,
                    x.median, x.median / c.median);
    }

    std::printf("\n%-5s %14s %14s %8s\n", "kind", "peak MB", "peak MB (4x)", "ratio");
    for (const char* kind : {"c", "x"}) {
        const double smallMb = PeakMb(List(work, tree, 1, kind));
        const double largeMb = PeakMb(List(work, large + "/tree", 1, kind));
        std::printf("%-5s %14.1f %14.1f %8.2f\n", kind, smallMb, largeMb, largeMb / smallMb);
    }
    std::printf(
        "\nms: wall time of one unattended run, start to exit; x csv: workbook\n"
        "median / CSV median. peak MB: the program's memory high-water mark\n"
        "(ru_maxrss), format 1.\n");

    bench::RemoveTree(work);
    return 0;
}
