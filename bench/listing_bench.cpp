// SPDX-License-Identifier: GPL-3.0-or-later
// Times an unattended listing from start to exit: the real program lists a
// synthetic tree in format 1 (name, size and date columns) into a text file,
// next to "du -a" on the same tree (one stat per entry, the floor). Then measures the
// program's peak memory in formats 0, 1 and 4 on that tree and on one four
// times its size, to show that it stays flat as the tree grows; and the same
// for the CSV and JSON kinds, timed against the text kind.
//
// With --tree-style N it instead measures the peak memory of one tree-style
// listing (format 2, written as it is walked) of a tree of about N entries
// and of one a tenth the size, the memory per entry between them, and the
// memory per record of the flat folder of 100,000 files, which a tree-style
// walk holds whole while it descends.
//
// With --deep-names N it measures the peak memory of listing a chain of N
// folders named with 255 bytes each (one file in each), in formats 1 to 4:
// memory that follows the names on the branch, not depth times path length.
//
// With --whole DIR it times the program listing the tree DIR (made first, as
// scan_bench makes its trees, when it is not there) in formats 1 to 4 into a
// text file, with one reading thread and with the automatic number, in
// rounds that each run "du -a" on it too; every figure is the best of R
// rounds and its ratio to the best "du -a".
//
// Usage: listing_bench [--folders N] [--files M] [--reps R]
//        listing_bench --tree-style N
//        listing_bench --deep-names N
//        listing_bench --whole DIR [--reps R]
// The trees are made in a temporary folder and removed at the end. This
// program itself uses no Qt, so the children's peak memory is their own.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

struct Options {
    int folders = 2000;
    int files = 50;
    int reps = 5;
    int treeStyleEntries = 0;
    int deepLevels = 0;
    std::string whole;  // the tree the whole program is timed on
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (key == "--folders")
            options.folders = std::max(1, value);
        else if (key == "--files")
            options.files = std::max(0, value);
        else if (key == "--reps")
            options.reps = std::max(1, value);
        else if (key == "--tree-style")
            options.treeStyleEntries = std::max(1000, value);
        else if (key == "--deep-names")
            options.deepLevels = std::max(1, value);
        else if (key == "--whole")
            options.whole = argv[i + 1];
        else {
            std::fprintf(stderr, "listing_bench: unknown option %s\n", key.c_str());
            std::exit(2);
        }
    }
    return options;
}

bench::ChildRun List(const std::string& work, const std::string& tree, int format,
                     const char* kind = "t") {
    return bench::RunChild({ZORVEL_EXECUTABLE, "/f", bench::WriteFilterFile(work, format), "/d",
                            tree, "/t", kind, "/o", work + "/listing.txt", "/g"});
}

// The data kinds (CSV, JSON) against the fixed-column text kind on the same
// tree: time in format 1 and peak memory in the formats that stream.
void CompareDataKinds(const std::string& work, const std::string& tree, const std::string& large,
                      int reps) {
    const struct {
        const char* letter;
        const char* name;
    } kinds[] = {{"t", "fixed-column text"}, {"c", "CSV"}, {"j", "JSON"}};
    std::printf("\n%-20s %9s %9s %7s\n", "kind, format 1", "best ms", "median", "x text");
    double textBest = 0;
    for (const auto& kind : kinds) {
        List(work, tree, 1, kind.letter);  // warm up
        std::vector<double> ms;
        for (int rep = 0; rep < reps; ++rep)
            ms.push_back(List(work, tree, 1, kind.letter).ms);
        const bench::Figures figures = bench::Summarise(ms);
        if (textBest == 0)
            textBest = figures.best;
        std::printf("%-20s %9.1f %9.1f %7.2f\n", kind.name, figures.best, figures.median,
                    figures.best / textBest);
    }
    std::printf("\n%-20s %8s %14s %14s %8s\n", "kind", "format", "peak MB", "peak MB (4x)",
                "ratio");
    for (const auto& kind : kinds) {
        for (const int format : {0, 1, 4}) {
            const double smallMb =
                static_cast<double>(List(work, tree, format, kind.letter).peakKb) / 1024.0;
            const double largeMb =
                static_cast<double>(List(work, large, format, kind.letter).peakKb) / 1024.0;
            std::printf("%-20s %8d %14.1f %14.1f %8.2f\n", kind.name, format, smallMb, largeMb,
                        largeMb / smallMb);
        }
    }
}

long CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long lines = 0;
    std::string line;
    while (std::getline(in, line))
        ++lines;
    return lines;
}

bench::Figures Time(int reps, const std::vector<std::string>& command) {
    std::vector<double> ms;
    for (int rep = 0; rep < reps; ++rep)
        ms.push_back(bench::RunChild(command).ms);
    return bench::Summarise(ms);
}

// Peak memory of a tree-style listing against that of a tree one tenth the
// size: the difference divided by the difference in entries is what each
// entry costs, apart from the program's fixed start-up memory.
void MeasureTreeStyle(const std::string& work, int entries) {
    const int files = 50;
    const auto shapeFor = [files](int total) {
        return bench::TreeShape{std::max(1, total / (files + 1)), files, 0};
    };
    const auto entriesOf = [](const bench::TreeShape& shape) {
        return static_cast<long>(shape.folders) * (shape.files + 1) - 1;
    };
    const bench::TreeShape large = shapeFor(entries);
    const bench::TreeShape small = shapeFor(entries / 10);
    bench::MakeTree(work + "/large", large);
    bench::MakeTree(work + "/small", small);
    List(work, work + "/large/tree", 2);  // warm the page cache
    const bench::ChildRun largeRun = List(work, work + "/large/tree", 2);
    const long lines = CountLines(work + "/listing.txt");
    const bench::ChildRun smallRun = List(work, work + "/small/tree", 2);
    const double perEntry = static_cast<double>(largeRun.peakKb - smallRun.peakKb) * 1024.0 /
                            static_cast<double>(entriesOf(large) - entriesOf(small));
    std::printf("tree-style listing (format 2) into a text file\n");
    std::printf("%-10s %12s %10s %10s\n", "entries", "lines", "peak MB", "ms");
    std::printf("%-10ld %12s %10.1f %10.0f\n", entriesOf(small), "",
                static_cast<double>(smallRun.peakKb) / 1024.0, smallRun.ms);
    std::printf("%-10ld %12ld %10.1f %10.0f\n", entriesOf(large), lines,
                static_cast<double>(largeRun.peakKb) / 1024.0, largeRun.ms);
    std::printf(
        "\npeak bytes per entry: %.0f (whole peak / entries: %.0f)\n", perEntry,
        static_cast<double>(largeRun.peakKb) * 1024.0 / static_cast<double>(entriesOf(large)));
    constexpr int kFlatFiles = 100000;
    bench::MakeTree(work + "/flat", bench::TreeShape{1, 0, kFlatFiles});
    const bench::ChildRun flatRun = List(work, work + "/flat/flat", 2);
    const bench::ChildRun emptyRun = List(work, work + "/flat/tree", 2);
    std::printf("flat folder of %d files: peak %.1f MB, %.0f ms, %.0f bytes per record\n",
                kFlatFiles, static_cast<double>(flatRun.peakKb) / 1024.0, flatRun.ms,
                static_cast<double>(flatRun.peakKb - emptyRun.peakKb) * 1024.0 / kFlatFiles);
}

// Removes everything below the folder fd, by names relative to it, so that
// no path length limits the depth.
void RemoveBelow(int fd) {
    DIR* dir = fdopendir(dup(fd));
    if (dir == nullptr)
        bench::Die("cannot read a folder to remove");
    std::vector<std::string> folders;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (unlinkat(fd, name.c_str(), 0) != 0)
            folders.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : folders) {
        const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (child < 0)
            bench::Die("cannot open " + name);
        RemoveBelow(child);
        close(child);
        if (unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
            bench::Die("cannot remove " + name);
    }
}

// A chain of levels folders below root, each named with 255 bytes and
// holding one file; its peak memory in formats 1 to 4.
void MeasureDeepNames(const std::string& work, int levels) {
    const std::string root = work + "/deep";
    if (mkdir(root.c_str(), 0755) != 0)
        bench::Die("cannot make " + root);
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels && fd >= 0; ++level) {
        std::string name = std::to_string(level);
        name += std::string(255 - name.size(), 'x');
        if (mkdirat(fd, name.c_str(), 0755) != 0)
            bench::Die("cannot make level " + std::to_string(level));
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        const int file = openat(fd, "f.txt", O_WRONLY | O_CREAT, 0644);
        if (file >= 0)
            close(file);
    }
    if (fd >= 0)
        close(fd);
    std::printf("%d levels of 255-byte names into a text file\n", levels);
    std::printf("%-8s %10s %10s %14s\n", "format", "peak MB", "ms", "listing MB");
    for (const int format : {1, 2, 3, 4}) {
        const bench::ChildRun run = List(work, root, format);
        struct stat st {};
        stat((work + "/listing.txt").c_str(), &st);
        std::printf("%-8d %10.1f %10.0f %14.1f\n", format, static_cast<double>(run.peakKb) / 1024.0,
                    run.ms, static_cast<double>(st.st_size) / 1048576.0);
        unlink((work + "/listing.txt").c_str());
    }
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    RemoveBelow(rootFd);
    close(rootFd);
}

// The per-user settings file of the runs: ReadThreads as given.
void SetReadThreads(const std::string& work, int threads) {
    const std::string folder = work + "/Zorvel";
    mkdir(folder.c_str(), 0755);
    std::ofstream out(folder + "/Zorvel 3.0.ini", std::ios::binary);
    out << "[Settings]\r\nReadThreads=" << threads << "\r\n";
    if (!out)
        bench::Die("cannot write the settings file");
}

// The whole program on tree in formats 1 to 4, one reading thread and the
// automatic number, against "du -a" in the same rounds.
void MeasureWhole(const std::string& work, const std::string& tree, int reps) {
    if (!bench::Exists(tree))
        bench::MakeTree(tree, {10000, 20, 100000});
    const int threadSettings[] = {1, 0};
    std::vector<double> du;
    std::vector<std::vector<double>> runs(8);
    bench::RunChild({"du", "-a", tree});  // warm the page cache
    for (int rep = 0; rep < reps; ++rep) {
        du.push_back(bench::RunChild({"du", "-a", tree}).ms);
        for (int t = 0; t < 2; ++t) {
            SetReadThreads(work, threadSettings[t]);
            for (int format = 1; format <= 4; ++format)
                runs[t * 4 + format - 1].push_back(List(work, tree, format).ms);
        }
    }
    const bench::Figures duFigures = bench::Summarise(du);
    std::printf("%s: the program into a text file, best of %d rounds\n\n", tree.c_str(), reps);
    std::printf("%-34s %9s %9s %7s\n", "command", "best ms", "median", "x du");
    std::printf("%-34s %9.1f %9.1f %7.2f\n", "du -a", duFigures.best, duFigures.median, 1.0);
    for (int t = 0; t < 2; ++t) {
        for (int format = 1; format <= 4; ++format) {
            const bench::Figures figures = bench::Summarise(runs[t * 4 + format - 1]);
            const std::string name = "format " + std::to_string(format) + ", " +
                                     (t == 0 ? "1 thread" : "automatic threads");
            std::printf("%-34s %9.1f %9.1f %7.2f\n", name.c_str(), figures.best, figures.median,
                        figures.best / duFigures.best);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("listing_bench");
    // The program must not read or change the user's own settings.
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!options.whole.empty()) {
        MeasureWhole(work, options.whole, options.reps);
        bench::RemoveTree(work);
        return 0;
    }
    if (options.deepLevels > 0) {
        MeasureDeepNames(work, options.deepLevels);
        bench::RemoveTree(work);
        return 0;
    }
    if (options.treeStyleEntries > 0) {
        MeasureTreeStyle(work, options.treeStyleEntries);
        bench::RemoveTree(work);
        return 0;
    }

    const std::string small = work + "/small";
    const std::string large = work + "/large";
    bench::MakeTree(small, {options.folders, options.files, 0});
    bench::MakeTree(large, {4 * options.folders, options.files, 0});
    const std::string tree = small + "/tree";

    // Warm the page cache, and count what the listing holds.
    List(work, tree, 1);
    std::printf(
        "tree of %d folders x %d files; listing of %ld lines; best and median of %d runs\n\n",
        options.folders, options.files, CountLines(work + "/listing.txt"), options.reps);

    std::vector<double> listing;
    for (int rep = 0; rep < options.reps; ++rep)
        listing.push_back(List(work, tree, 1).ms);
    const bench::Figures zorvel = bench::Summarise(listing);
    const bench::Figures du = Time(options.reps, {"du", "-a", tree});

    std::printf("%-34s %9s %9s %7s\n", "command", "best ms", "median", "x du");
    const auto row = [&du](const char* name, bench::Figures figures) {
        std::printf("%-34s %9.1f %9.1f %7.2f\n", name, figures.best, figures.median,
                    figures.best / du.best);
    };
    row("zorvel format 1 into a text file", zorvel);
    row("du -a", du);

    std::printf("\n%-8s %14s %14s %8s\n", "format", "peak MB", "peak MB (4x)", "ratio");
    for (const int format : {0, 1, 4}) {
        const double smallMb = static_cast<double>(List(work, tree, format).peakKb) / 1024.0;
        const double largeMb =
            static_cast<double>(List(work, large + "/tree", format).peakKb) / 1024.0;
        std::printf("%-8d %14.1f %14.1f %8.2f\n", format, smallMb, largeMb, largeMb / smallMb);
    }
    CompareDataKinds(work, tree, large + "/tree", options.reps);
    std::printf("\npeak MB: the program's memory high-water mark (ru_maxrss) for one listing.\n");

    bench::RemoveTree(work);
    return 0;
}
