// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving a folder out must save its work: the real program lists the bench
// tree with its 100,000-file folder left out by SkipFolders, next to the
// same tree made without that folder and listed as it is, and next to the
// whole tree listed whole. Rounds interleave the three, so that a busy
// machine weighs on each alike; the figures are the best and the median of
// the rounds, and the ratio of the left-out run to the tree without the
// folder (the goal: at most 1, within the noise).
//
// Usage: walk_rules_bench [--folders N] [--files M] [--flat F] [--reps R]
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
    int flat = 100000;
    int reps = 7;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    bench::ParseIntOptions(argc, argv, "walk_rules_bench",
                           {{"--folders", &options.folders, 1},
                            {"--files", &options.files, 0},
                            {"--flat", &options.flat, 1},
                            {"--reps", &options.reps, 1}});
    return options;
}

struct Case {
    const char* name;
    std::string root;
    std::string filterFile;
    std::vector<double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("walk-rules-bench");
    const std::string withFlat = work + "/with-flat";
    const std::string withoutFlat = work + "/without-flat";
    bench::MakeTree(withFlat, {options.folders, options.files, options.flat});
    bench::MakeTree(withoutFlat, {options.folders, options.files, 0});
    std::printf("tree: %d folders of %d files, beside a folder of %d files\n", options.folders,
                options.files, options.flat);
    for (const int format : {1, 2, 4}) {
        const std::string plain = bench::WriteFilterFile(work, format);
        Case cases[] = {
            {"flat left out", withFlat, "", {}},
            {"tree without flat", withoutFlat, plain, {}},
            {"whole tree", withFlat, plain, {}},
        };
        // WriteFilterFile names its file after the format: the skip list
        // gets a file of its own.
        const std::string skipping = work + "/skip";
        bench::RunChild({"mkdir", "-p", skipping});
        cases[0].filterFile = bench::WriteFilterFile(skipping, format, "SkipFolders=flat\r\n");
        const auto list = [&](const Case& c) {
            return bench::RunChild({ZORVEL_EXECUTABLE, "/f", c.filterFile, "/d", c.root, "/t", "t",
                                    "/o", work + "/listing.txt", "/g"})
                .ms;
        };
        for (const Case& c : cases)
            list(c);  // warm up
        for (int rep = 0; rep < options.reps; ++rep) {
            for (Case& c : cases)
                c.ms.push_back(list(c));
        }
        std::printf("\nformat %d %-20s %9s %9s %12s\n", format, "", "best ms", "median",
                    "x without");
        const bench::Figures reference = bench::Summarise(cases[1].ms);
        for (const Case& c : cases) {
            const bench::Figures figures = bench::Summarise(c.ms);
            std::printf("         %-20s %9.1f %9.1f %12.2f\n", c.name, figures.best, figures.median,
                        figures.median / reference.median);
        }
    }
    bench::RemoveTree(work);
    return 0;
}
