// SPDX-License-Identifier: GPL-3.0-or-later
// Times a listing with a SHA-256 checksum column, the reading threads left
// automatic, on the bench tree (its files cut to at most --cap bytes, so
// that a round reads hundreds of megabytes, not terabytes) and one file of
// --large bytes of data beside it, against what a user would run instead:
// "find ... -print0 | xargs -0 -P<cores> sha256sum" and one sha256sum after
// another ("xargs -0 sha256sum"), in the same rounds, interleaved. Then
// the same listing without the column, against --baseline PROGRAM (another
// build of the program) when given, for the speed of a listing without it.
//
// Usage: checksum_bench [--folders N] [--files M] [--cap BYTES]
//                       [--large BYTES] [--reps R] [--baseline PROGRAM]
//                       [--plain-only 1]
// The tree is made in a temporary folder and removed at the end.

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

struct Options {
    int folders = 2000;
    int files = 50;
    long long cap = 64 << 10;
    long long large = 2LL << 30;
    int reps = 5;
    std::string baseline;
    bool plainOnly = false;  // only the listings without the column
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--folders")
            options.folders = std::atoi(value);
        else if (key == "--files")
            options.files = std::atoi(value);
        else if (key == "--cap")
            options.cap = std::atoll(value);
        else if (key == "--large")
            options.large = std::atoll(value);
        else if (key == "--reps")
            options.reps = std::atoi(value);
        else if (key == "--baseline")
            options.baseline = value;
        else if (key == "--plain-only")
            options.plainOnly = std::atoi(value) != 0;
    }
    return options;
}

long long g_cap = 0;
long long g_bytes = 0;

int CutFile(const char* path, const struct stat* st, int type, FTW*) {
    if (type != FTW_F)
        return 0;
    const long long size = std::min<long long>(st->st_size, g_cap);
    if (size != st->st_size && truncate(path, size) != 0)
        bench::Die(std::string("cannot cut ") + path);
    g_bytes += size;
    return 0;
}

// Data, not a hole: every block is read from the page cache or the disk.
void WriteLarge(const std::string& path, long long bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        bench::Die("cannot create " + path);
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> block(1 << 17);
    for (long long done = 0; done < bytes;) {
        for (auto& word : block)
            word = random();
        const auto length = static_cast<std::size_t>(
            std::min<long long>(bytes - done, static_cast<long long>(block.size() * 8)));
        if (write(fd, block.data(), length) != static_cast<ssize_t>(length))
            bench::Die("cannot write " + path);
        done += static_cast<long long>(length);
    }
    close(fd);
}

std::vector<std::string> Listing(const std::string& program, const std::string& filter,
                                 const std::string& root, const std::string& out) {
    return {program, "/f", filter, "/d", root, "/t", "c", "/o", out, "/g"};
}

void Report(const char* what, const std::vector<double>& ms, double reference) {
    const bench::Figures figures = bench::Summarise(ms);
    std::printf("%-44s median %8.0f ms  best %8.0f ms", what, figures.median, figures.best);
    if (reference > 0)
        std::printf("  (%.2fx)", figures.median / reference);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("zorvel-checksum-bench");
    const std::string root = work + "/root";
    bench::MakeTree(root, bench::TreeShape{options.folders, options.files, 0});
    g_cap = options.cap;
    if (nftw(root.c_str(), CutFile, 64, FTW_PHYS) != 0)
        bench::Die("cannot cut the tree's files");
    WriteLarge(root + "/large.bin", options.large);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    std::printf(
        "%d folders of %d files (at most %lld bytes each, %lld in all) and one file of "
        "%lld bytes; %ld processors; %d rounds\n",
        options.folders, options.files, options.cap, g_bytes, options.large, cores, options.reps);

    const std::string hashed = bench::WriteFilterFile(
        work, 1, "MoreColumns=checksum\r\nChecksumKind=sha256\r\nAttr=22222\r\n");
    const std::string plain = bench::WriteFilterFile(work, 4, "Attr=22222\r\n");
    const std::string find = "find '" + root + "' -type f -print0 | xargs -0 ";
    const std::vector<std::string> parallel = {
        "sh", "-c", find + "-P" + std::to_string(cores) + " sha256sum > /dev/null"};
    const std::vector<std::string> serial = {"sh", "-c", find + "sha256sum > /dev/null"};
    const std::string out = work + "/listing.csv";

    // A first round of each puts the files in the page cache.
    bench::RunChild(serial);
    std::vector<double> zorvel, xargs, one, bare, base;
    for (int round = 0; round < options.reps && !options.plainOnly; ++round) {
        zorvel.push_back(bench::RunChild(Listing(ZORVEL_EXECUTABLE, hashed, root, out)).ms);
        xargs.push_back(bench::RunChild(parallel).ms);
        one.push_back(bench::RunChild(serial).ms);
    }
    if (!options.plainOnly) {
        const double xargsMedian = bench::Summarise(xargs).median;
        Report("zorvel, SHA-256 column, automatic threads", zorvel, xargsMedian);
        Report("find | xargs -P<cores> sha256sum", xargs, xargsMedian);
        Report("find | xargs sha256sum (one at a time)", one, xargsMedian);
    }

    // A, B, then B, A: neither program always runs on the cache the other
    // left.
    for (int round = 0; round < options.reps * 4; ++round) {
        const auto own = [&] {
            bare.push_back(bench::RunChild(Listing(ZORVEL_EXECUTABLE, plain, root, out)).ms);
        };
        const auto other = [&] {
            if (!options.baseline.empty())
                base.push_back(bench::RunChild(Listing(options.baseline, plain, root, out)).ms);
        };
        if (round % 2 == 0) {
            own();
            other();
        } else {
            other();
            own();
        }
    }
    const double baseMedian = base.empty() ? 0 : bench::Summarise(base).median;
    Report("zorvel, no checksum column (format 4, CSV)", bare, baseMedian);
    if (!base.empty())
        Report("baseline program, the same listing", base, baseMedian);
    bench::RemoveTree(work);
    return 0;
}
