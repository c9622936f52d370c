// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how fast the directory walk is on a large synthetic tree, next to
// "du -a" on the same tree as the floor of one stat per entry, and how much
// memory a walk needs.
//
// Usage: scan_bench [--folders N] [--files M] [--flat N] [--reps R] [--root DIR]
//                   [--threads 1,2,4,8,15] [--only TEXT] [--memory 0|1] [--cold 0|1]
// --only times only the walks whose name holds TEXT; --memory 0 leaves out
// the fresh process that measures each walk's memory; --cold 1 drops the
// page cache before every timed run, "du -a" and "ls -l" included (root
// only). The flat folder's walks are also given as a ratio to "ls -l" on it.
// Each walk is timed with each number of reading threads (the ReadThreads
// setting) in the list.
// Without --root the tree is made in a temporary folder and removed at the
// end; with it, a tree already there is reused and a missing one is made and
// kept.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "scan/filter.h"
#include "scan/prefetching_directory_reader.h"
#include "scan/scanner.h"

namespace {

using bench::Die;
using bench::Figures;
using bench::RunChild;
using bench::Summarise;
using Clock = std::chrono::steady_clock;

struct Options {
    int folders = 2000;
    int files = 50;
    int flat = 100000;
    int reps = 5;
    std::string root;
    std::vector<int> threads = {1, 2, 4, 8, 15};
    std::string only;      // walks whose name holds this; all when empty
    bool memory = true;    // whether each walk's memory is measured too
    bool cold = false;     // the page cache dropped before each timed run
    std::string walkOnly;  // set in the child that measures one walk's memory
};

std::vector<int> ThreadList(const char* text) {
    std::vector<int> threads;
    for (const QByteArray& item : QByteArray(text).split(','))
        threads.push_back(std::max(1, item.toInt()));
    return threads;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--folders")
            options.folders = std::max(1, std::atoi(value));
        else if (key == "--files")
            options.files = std::max(0, std::atoi(value));
        else if (key == "--flat")
            options.flat = std::max(0, std::atoi(value));
        else if (key == "--reps")
            options.reps = std::max(1, std::atoi(value));
        else if (key == "--root")
            options.root = value;
        else if (key == "--threads")
            options.threads = ThreadList(value);
        else if (key == "--only")
            options.only = value;
        else if (key == "--memory")
            options.memory = std::atoi(value) != 0;
        else if (key == "--cold")
            options.cold = std::atoi(value) != 0;
        else if (key == "--walk-only")
            options.walkOnly = value;
        else {
            std::fprintf(stderr, "scan_bench: unknown option %s\n", key.c_str());
            std::exit(2);
        }
    }
    return options;
}

// ---- The walks --------------------------------------------------------------

class DiscardingSink final : public zorvel::OutputSink {
  public:
    void BeginListing() override {}
    void WriteFolderBlock(const QString&, std::span<const zorvel::FileRecord> entries,
                          std::span<const std::int32_t>, const QString&) override {
        records += static_cast<std::int64_t>(entries.size());
    }
    void WriteFolderHeading(const QString&) override {}
    void WriteFileLine(const zorvel::FileRecord&) override { ++records; }
    void WriteDirectoryLine(std::int32_t) override { ++records; }
    void EndListing() override {}
    void CancelListing() override {}
    void AbandonListing() override {}
    const zorvel::OutputStatus& Status() const override { return status; }

    std::int64_t records = 0;
    zorvel::OutputStatus status;
};

struct Case {
    const char* name;
    const char* folder;  // below the root
    int format;
    int orderBy;
};

constexpr std::array kCases = {
    Case{"tree, format 1", "tree", 1, 1}, Case{"tree, format 2", "tree", 2, 1},
    Case{"tree, format 3", "tree", 3, 1}, Case{"tree, format 4", "tree", 4, 1},
    Case{"flat, by name", "flat", 0, 1},  Case{"flat, by date", "flat", 0, 4},
    Case{"flat, by ext", "flat", 0, 5},
};

struct WalkResult {
    double ms = 0;
    std::int64_t entries = 0;  // entries below the folder the walk saw
};

// The high-water mark of this process's own memory, in kB. Unlike
// ru_maxrss it starts afresh at exec: a spawned child's ru_maxrss carries the
// peak of the process that spawned it.
long PeakKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        Die("cannot read /proc/self/status");
    std::array<char, 256> line{};
    long kb = 0;
    while (std::fgets(line.data(), line.size(), status) != nullptr) {
        if (std::sscanf(line.data(), "VmHWM: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(status);
    return kb;
}

// One walk of root/folder as a listing run does it; only the walk is timed.
// peakBeforeKb, when given, gets the memory peak once everything is set up.
WalkResult Walk(const std::string& root, const Case& c, int threads, long* peakBeforeKb = nullptr) {
    zorvel::Settings settings;
    settings.Format = static_cast<zorvel::ListFormat>(c.format);
    settings.OrderBy = static_cast<zorvel::SortOrder>(c.orderBy);
    const zorvel::MessageTable messages;
    zorvel::ListingData run;
    run.DatePattern = *zorvel::DatePatternFor(settings.DateFormat);
    zorvel::BuildNamePatterns(settings, run);
    DiscardingSink sink;
    zorvel::SilentProgress progress;
    const std::unique_ptr<zorvel::DirectoryReader> reader = zorvel::MakeFolderReader(threads);
    const zorvel::CancelToken cancel;
    zorvel::Scanner scanner(settings, messages, run, *reader, sink, progress, cancel);
    const QString path = QFile::decodeName(QByteArray::fromStdString(root + '/' + c.folder));
    if (peakBeforeKb != nullptr)
        *peakBeforeKb = PeakKb();

    WalkResult result;
    const auto start = Clock::now();
    if (c.format == static_cast<int>(zorvel::ListFormat::DirectoryView)) {
        run.DirRecords = {zorvel::DirRecord{path, 0}};
        scanner.ScanDirTree(0, 100);
        result.entries = run.Totals.Files + static_cast<std::int64_t>(run.DirRecords.size()) - 1;
    } else {
        scanner.ScanFolder(path, 0, 100);
        result.entries = sink.records;
    }
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return result;
}

struct Memory {
    double peakMb = 0;    // the walking process's peak
    double growthMb = 0;  // how much the walk itself raised it
};

// Runs one case's walk in a fresh process, so that neither generation nor
// earlier walks count.
Memory WalkMemory(const std::string& root, const std::string& caseName, int threads) {
    std::string output;
    RunChild({"/proc/self/exe", "--root", root, "--threads", std::to_string(threads), "--walk-only",
              caseName},
             &output);
    long before = 0;
    long after = 0;
    if (std::sscanf(output.c_str(), "%ld %ld", &before, &after) != 2)
        Die("no figures from the walking process");
    return {static_cast<double>(after) / 1024.0, static_cast<double>(after - before) / 1024.0};
}

// The child side of WalkMemory: prints the peak before and after the walk.
int WalkOnly(const Options& options) {
    for (const Case& c : kCases) {
        if (options.walkOnly == c.name) {
            long before = 0;
            Walk(options.root, c, options.threads.front(), &before);
            std::printf("%ld %ld\n", before, PeakKb());
            return 0;
        }
    }
    return 1;
}

// Writes what the file system holds to disk and drops the page cache, the
// dentries and the inodes, so that the next run reads from the disk.
void DropCaches() {
    sync();
    FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (drop == nullptr || std::fputs("3\n", drop) < 0 || std::fclose(drop) != 0)
        Die("cannot drop the page cache (cold runs need root)");
}

double ProcessPeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PrintRow(const char* name, std::int64_t entries, Figures time, double duBest, double lsBest,
              const Memory* memory) {
    std::printf("%-20s %9lld %9.1f %9.1f %11.0f %7.2f", name, static_cast<long long>(entries),
                time.best, time.median, static_cast<double>(entries) / (time.best / 1000.0),
                time.best / duBest);
    if (lsBest > 0)
        std::printf(" %7.2f", time.best / lsBest);
    else
        std::printf(" %7s", "-");
    if (memory != nullptr)
        std::printf(" %9.1f %9.1f\n", memory->peakMb, memory->growthMb);
    else
        std::printf(" %9s %9s\n", "-", "-");
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    if (!options.walkOnly.empty())
        return WalkOnly(options);

    const bool temporary = options.root.empty();
    if (temporary)
        options.root = bench::MakeTemporaryFolder("scan_bench");
    if (temporary || !bench::Exists(options.root + "/tree") ||
        !bench::Exists(options.root + "/flat")) {
        const auto start = Clock::now();
        bench::MakeTree(options.root, {options.folders, options.files, options.flat});
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("made %d folders x %d files and a flat folder of %d files in %.0f ms\n",
                    options.folders, options.files, options.flat, ms);
    }
    std::printf("root %s, best and median of %d runs\n\n", options.root.c_str(), options.reps);

    // One walk of each folder warms the page cache and counts its entries.
    const std::array<std::int64_t, 2> entries = {
        Walk(options.root, kCases[0], 1).entries,
        Walk(options.root, kCases[4], 1).entries};  // the flat folder

    std::printf("%-20s %9s %9s %9s %11s %7s %7s %9s %9s\n", "walk", "entries", "best ms", "median",
                "entries/s", "x du", "x ls", "peak MB", "growth");
    const auto timeChild = [&options](const std::vector<std::string>& args) {
        std::vector<double> ms;
        for (int rep = 0; rep < options.reps; ++rep) {
            if (options.cold)
                DropCaches();
            ms.push_back(RunChild(args).ms);
        }
        return Summarise(ms);
    };
    std::array<double, 2> duBest{};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string folder = options.root + (i == 0 ? "/tree" : "/flat");
        const Figures time = timeChild({"du", "-a", folder});
        duBest[i] = time.best;
        PrintRow(i == 0 ? "du -a tree" : "du -a flat", entries[i], time, time.best, 0, nullptr);
    }
    const Figures ls = timeChild({"ls", "-l", options.root + "/flat"});
    PrintRow("ls -l flat", entries[1], ls, duBest[1], ls.best, nullptr);
    for (const Case& c : kCases) {
        if (!options.only.empty() && std::string(c.name).find(options.only) == std::string::npos)
            continue;
        for (const int threads : options.threads) {
            std::vector<double> ms;
            std::int64_t seen = 0;
            for (int rep = 0; rep < options.reps; ++rep) {
                if (options.cold)
                    DropCaches();
                const WalkResult result = Walk(options.root, c, threads);
                ms.push_back(result.ms);
                seen = result.entries;
            }
            const Memory memory =
                options.memory ? WalkMemory(options.root, c.name, threads) : Memory{};
            const std::size_t kind = std::strcmp(c.folder, "tree") == 0 ? 0 : 1;
            const std::string name = std::string(c.name) + ", " + std::to_string(threads) + "t";
            PrintRow(name.c_str(), seen, Summarise(ms), duBest[kind], kind == 1 ? ls.best : 0,
                     options.memory ? &memory : nullptr);
        }
    }
    std::printf(
        "\nNt: N reading threads (1: the walk's own thread alone).\n"
        "entries/s from the best run; x du = best time / best du -a time on the same folder;\n"
        "x ls = best time / best ls -l time on the flat folder.\n"
        "peak MB: memory high-water mark (VmHWM) of a fresh process doing one run of that walk;\n"
        "growth: how much the walk raised it over the set-up process before the walk began.\n"
        "Peak RSS (ru_maxrss) of this whole process, generation and all runs included: %.1f MB.\n",
        ProcessPeakMb());

    if (temporary)
        bench::RemoveTree(options.root);
    return 0;
}
