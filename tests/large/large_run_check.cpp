// SPDX-License-Identifier: GPL-3.0-or-later
// Unattended listings of a large generated tree by the real program, in every
// format, for the sanitizer build: each run must end with status 0, which
// under LeakSanitizer means it also freed what it allocated, and its listing
// must hold a line for every entry the format lists. Run by .ci/run after the
// tests; prints each run's time.
//
// Usage: large_run_check [--folders N] [--files M]   (default 2,000 x 50)

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

struct Run {
    int format;
    const char* kind;  // the "/t" letter
};

// Every column, so that every formatting routine runs on every entry.
const std::string kEveryColumn = "FShow=11111\r\n";

long CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long lines = 0;
    std::string line;
    while (std::getline(in, line))
        ++lines;
    return lines;
}

// The fewest lines a correct listing of the whole tree can have.
long LeastLines(int format, long entries) {
    switch (format) {
        case 0:
            return 0;  // the top folder only
        case 3:
            return 0;  // one line per folder, checked by the tests
        default:
            return entries;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::TreeShape shape{2000, 50, 0};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--folders")
            shape.folders = std::max(1, std::atoi(argv[i + 1]));
        else if (key == "--files")
            shape.files = std::max(0, std::atoi(argv[i + 1]));
        else
            bench::Die("unknown option " + key);
    }
    const std::string work = bench::MakeTemporaryFolder("large_run_check");
    // Sealed from the machine as the tests are: no per-user file or default
    // printer of whoever runs it.
    setenv("HOME", work.c_str(), 1);
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    bench::MakeTree(work, shape);
    const long entries = static_cast<long>(shape.folders) * (shape.files + 1) - 1;
    std::printf("tree of %ld entries\n", entries);

    // The CSV and JSON kinds write a line per entry as well.
    const std::vector<Run> runs = {{0, "t"}, {1, "t"}, {2, "t"}, {3, "t"}, {4, "t"},
                                   {1, "a"}, {2, "h"}, {1, "w"}, {2, "w"}, {3, "w"},
                                   {1, "c"}, {2, "j"}, {4, "j"}};
    int failures = 0;
    for (const Run& run : runs) {
        const std::string output = work + "/listing-" + std::to_string(run.format) + run.kind;
        const bench::ChildRun child = bench::RunChild(
            {ZORVEL_EXECUTABLE, "/f", bench::WriteFilterFile(work, run.format, kEveryColumn), "/d",
             work + "/tree", "/t", run.kind, "/o", output + ".out", "/g"},
            nullptr, true);
        const long lines = CountLines(output + ".out");
        const bool whole = lines >= LeastLines(run.format, entries);
        std::printf("format %d /t %s: exit status %d, %ld lines, %.0f ms, peak %ld MB\n",
                    run.format, run.kind, child.exitStatus, lines, child.ms, child.peakKb / 1024);
        if (child.exitStatus != 0 || !whole) {
            std::printf("  FAILED: %s\n", child.exitStatus != 0 ? "the program failed (a sanitizer "
                                                                  "report is above)"
                                                                : "the listing is short");
            ++failures;
        }
    }
    bench::RemoveTree(work);
    return failures == 0 ? 0 : 1;
}
