// SPDX-License-Identifier: GPL-3.0-or-later
// Times the web page kind next to the fixed-column text kind: the real
// program lists one synthetic tree unattended in each format, into a text
// file and into a web page, and the ratio of the two is printed (the goal
// is at most 1.3). Then the web page's peak memory in formats 0, 1 and 4 on
// that tree and on one four times its size, to show that it stays flat.
//
// Usage: web_page_bench [--folders N] [--files M] [--reps R]
// The trees are made in a temporary folder and removed at the end.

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
    bench::ParseIntOptions(argc, argv, "web_page_bench",
                           {{"--folders", &options.folders, 1},
                            {"--files", &options.files, 0},
                            {"--reps", &options.reps, 1}});
    return options;
}

// One listing of tree in format as kind ("t" or "w").
bench::ChildRun List(const std::string& work, const std::string& tree, int format,
                     const std::string& kind) {
    return bench::RunChild({ZORVEL_EXECUTABLE, "/f", bench::WriteFilterFile(work, format), "/d",
                            tree, "/t", kind, "/o", work + "/listing." + kind, "/g"});
}

bench::Figures Time(const std::string& work, const std::string& tree, int format,
                    const std::string& kind, int reps) {
    std::vector<double> ms;
    for (int rep = 0; rep < reps; ++rep)
        ms.push_back(List(work, tree, format, kind).ms);
    return bench::Summarise(ms);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("web_page_bench");
    // The program must not read or change the user's own settings.
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    const std::string small = work + "/small";
    const std::string large = work + "/large";
    bench::MakeTree(small, {options.folders, options.files, 0});
    bench::MakeTree(large, {4 * options.folders, options.files, 0});
    const std::string tree = small + "/tree";
    List(work, tree, 1, "t");  // warm the page cache

    std::printf("tree of %d folders x %d files; best and median of %d runs\n\n", options.folders,
                options.files, options.reps);
    std::printf("%-7s %12s %12s %12s %12s %8s\n", "format", "text best", "text median", "page best",
                "page median", "x text");
    for (int format = 0; format <= 4; ++format) {
        const bench::Figures text = Time(work, tree, format, "t", options.reps);
        const bench::Figures page = Time(work, tree, format, "w", options.reps);
        std::printf("%-7d %12.1f %12.1f %12.1f %12.1f %8.2f\n", format, text.best, text.median,
                    page.best, page.median, page.best / text.best);
    }

    std::printf("\n%-8s %14s %14s %8s\n", "format", "page peak MB", "peak MB (4x)", "ratio");
    for (const int format : {0, 1, 4}) {
        const double smallMb = static_cast<double>(List(work, tree, format, "w").peakKb) / 1024.0;
        const double largeMb =
            static_cast<double>(List(work, large + "/tree", format, "w").peakKb) / 1024.0;
        std::printf("%-8d %14.1f %14.1f %8.2f\n", format, smallMb, largeMb, largeMb / smallMb);
    }
    std::printf(
        "\nms: wall time of one unattended run, start to exit; x text: page best /\n"
        "text best. peak MB: the program's memory high-water mark (ru_maxrss).\n");

    bench::RemoveTree(work);
    return 0;
}
