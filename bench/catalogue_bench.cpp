// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping a listing in the catalogue against writing its JSON: the real
// program lists a synthetic tree in format 1 to a JSON file, and again to
// a JSON file while keeping the listing (/k), in interleaved rounds; then
// prints the medians, their ratio, the peak memory of each, the growth of
// the catalogue file per entry beyond its name, and the median time of name
// searches ("/s") over everything kept: one whose pattern has no three
// literal characters in a row (every name is read) and some that an index
// of the names can answer.
//
// Usage: catalogue_bench [--folders N] [--files M] [--reps R] [--keep K]
// K more listings of the tree are kept before the searches (default 0), so
// that they go over (R + K) times the tree's entries.
// The tree and the catalogue are made in a temporary folder and removed at
// the end.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

long long FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// The entries of the tree and the bytes of their names, as "find" sees them.
void CountNames(const std::string& tree, long long* entries, long long* nameBytes) {
    std::string out;
    bench::RunChild({"find", tree, "-mindepth", "1", "-printf", "%f\\n"}, &out);
    *entries = 0;
    *nameBytes = 0;
    for (char c : out) {
        if (c == '\n')
            ++*entries;
        else
            ++*nameBytes;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::TreeShape shape;
    int reps = 3;
    int extraKeeps = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--folders")
            shape.folders = value;
        else if (flag == "--files")
            shape.files = value;
        else if (flag == "--reps")
            reps = value;
        else if (flag == "--keep")
            extraKeeps = value;
        else
            bench::Die("unknown option " + flag);
    }
    const std::string root = bench::MakeTemporaryFolder("catalogue-bench");
    bench::MakeTree(root, shape);
    const std::string tree = root + "/tree";
    const std::string filter = bench::WriteFilterFile(root, 1);
    const std::string data = root + "/data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string catalogue = data + "/Zorvel/catalogue.sqlite";

    std::vector<double> jsonMs;
    std::vector<double> keepMs;
    long jsonPeak = 0;
    long keepPeak = 0;
    long long growth = 0;
    for (int round = 0; round < reps; ++round) {
        const bench::ChildRun json = bench::RunChild({ZORVEL_EXECUTABLE, "/f", filter, "/d", tree,
                                                      "/t", "j", "/o", root + "/out.json", "/g"});
        jsonMs.push_back(json.ms);
        jsonPeak = std::max(jsonPeak, json.peakKb);
        const long long before = FileSize(catalogue) + FileSize(catalogue + "-wal");
        const bench::ChildRun keep =
            bench::RunChild({ZORVEL_EXECUTABLE, "/f", filter, "/d", tree, "/t", "j", "/o",
                             root + "/kept.json", "/k", "/g"});
        keepMs.push_back(keep.ms);
        keepPeak = std::max(keepPeak, keep.peakKb);
        growth = FileSize(catalogue) + FileSize(catalogue + "-wal") - before;
    }
    long long entries = 0;
    long long nameBytes = 0;
    CountNames(tree, &entries, &nameBytes);
    for (int keep = 0; keep < extraKeeps; ++keep)
        bench::RunChild({ZORVEL_EXECUTABLE, "/f", filter, "/d", tree, "/t", "k", "/g"});
    const long long kept = entries * (reps + extraKeeps);
    // Names of the tree are a stem, a number below the files per folder and
    // an extension; folders are a stem and their number.
    const std::vector<std::string> patterns = {"*42*", "*draft-v42.tar*", "readme7.txt",
                                               "*photos 2019 4711*", "*budget 2023*.pdf"};
    std::vector<bench::Figures> searches;
    for (const std::string& pattern : patterns) {
        std::vector<double> ms;
        for (int round = 0; round < 3; ++round)
            ms.push_back(bench::RunChild({ZORVEL_EXECUTABLE, "/s", pattern}).ms);
        searches.push_back(bench::Summarise(ms));
    }

    const bench::Figures json = bench::Summarise(jsonMs);
    const bench::Figures keep = bench::Summarise(keepMs);
    std::printf("tree: %lld entries, %lld name bytes; %d rounds\n", entries, nameBytes, reps);
    std::printf("JSON listing:          median %8.0f ms, peak %6ld KiB\n", json.median, jsonPeak);
    std::printf("JSON listing and keep: median %8.0f ms, peak %6ld KiB, ratio %.2f\n", keep.median,
                keepPeak, keep.median / json.median);
    std::printf("catalogue growth of the last round: %lld bytes, %.1f per entry beyond its name\n",
                growth, entries > 0 ? double(growth - nameBytes) / double(entries) : 0.0);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        std::printf("name search /s \"%s\" over %lld kept entries: median %.0f ms\n",
                    patterns[i].c_str(), kept, searches[i].median);
    }
    const long long size = FileSize(catalogue) + FileSize(catalogue + "-wal");
    std::printf("catalogue: %lld bytes, %.1f per kept entry beyond its name\n", size,
                kept > 0 ? double(size - nameBytes * (reps + extraKeeps)) / double(kept) : 0.0);
    bench::RemoveTree(root);
    return 0;
}
