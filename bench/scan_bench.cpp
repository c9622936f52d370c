// Prints how fast the directory walk is on a large synthetic tree, next to
// "du -a" on the same tree as the floor of one stat per entry, and how much
// memory a walk needs.
//
// Usage: scan_bench [--folders N] [--files M] [--flat N] [--reps R] [--root DIR]
// Without --root the tree is made in a temporary folder and removed at the
// end; with it, a tree already there is reused and a missing one is made and
// kept.

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scan/filter.h"
#include "scan/scanner.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int folders = 2000;
    int files = 50;
    int flat = 100000;
    int reps = 5;
    std::string root;
    std::string walkOnly;  // set in the child that measures one walk's memory
};

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "scan_bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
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
        else if (key == "--walk-only")
            options.walkOnly = value;
        else {
            std::fprintf(stderr, "scan_bench: unknown option %s\n", key.c_str());
            std::exit(2);
        }
    }
    return options;
}

// ---- The synthetic tree ----------------------------------------------------

constexpr int kFanout = 8;  // subfolders per folder, so 2,000 folders nest 4 levels deep
constexpr std::array kStems = {"report", "Photo", "README",  "main",  "Budget 2023",
                               "notes",  "IMG_",  "archive", "Setup", "draft-v"};
constexpr std::array kExtensions = {".txt", ".JPG", ".cpp", ".h",   ".tar.gz",
                                    "",     ".pdf", ".Log", ".mp3", ".DOCX"};
constexpr std::array kFolderStems = {"src", "Docs", "photos 2019", "Backup", "music", "TMP"};

// Sizes spread over ten decades up to a few GB (sparse, so no disk is used),
// times over 25 years.
void MakeFile(const std::string& path, std::mt19937_64& random) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Die("cannot create " + path);
    const double decades = std::uniform_real_distribution<double>(0, 9.5)(random);
    const auto size = random() % 20 == 0 ? 0 : static_cast<off_t>(std::pow(10.0, decades));
    const timespec when = {static_cast<time_t>(946684800 + random() % 788918400), 0};
    const std::array<timespec, 2> times = {when, when};
    if (ftruncate(fd, size) != 0 || futimens(fd, times.data()) != 0)
        Die("cannot set up " + path);
    close(fd);
}

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        Die("cannot create " + path);
}

void FillFolder(const std::string& folder, int count, std::mt19937_64& random) {
    for (int i = 0; i < count; ++i) {
        const std::string name = kStems[random() % kStems.size()] + std::to_string(i) +
                                 kExtensions[random() % kExtensions.size()];
        MakeFile(folder + '/' + name, random);
    }
}

// Folder 0 is root/tree; folder i > 0 sits in folder (i - 1) / kFanout.
// Beside it, root/flat holds the single large folder.
void MakeTree(const std::string& root, const Options& options) {
    std::mt19937_64 random(20240601);
    std::vector<std::string> folders = {root + "/tree"};
    MakeFolder(root);
    MakeFolder(folders[0]);
    for (int i = 1; i < options.folders; ++i) {
        const std::string& parent = folders[static_cast<std::size_t>((i - 1) / kFanout)];
        folders.push_back(parent + '/' + kFolderStems[random() % kFolderStems.size()] + ' ' +
                          std::to_string(i));
        MakeFolder(folders.back());
    }
    for (const std::string& folder : folders)
        FillFolder(folder, options.files, random);
    MakeFolder(root + "/flat");
    FillFolder(root + "/flat", options.flat, random);
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    return remove(path);
}

void RemoveTree(const std::string& root) {
    if (nftw(root.c_str(), RemoveEntry, 64, FTW_DEPTH | FTW_PHYS) != 0)
        Die("cannot remove " + root);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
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

    std::int64_t records = 0;
};

struct Case {
    const char* name;
    const char* folder;  // below the root
    int format;
    int orderBy;
};

constexpr std::array kCases = {
    Case{"tree, format 1", "tree", 1, 1}, Case{"tree, format 3", "tree", 3, 1},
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
WalkResult Walk(const std::string& root, const Case& c, long* peakBeforeKb = nullptr) {
    zorvel::Settings settings;
    settings.Format = c.format;
    settings.OrderBy = static_cast<std::int16_t>(c.orderBy);
    const zorvel::MessageTable messages;
    zorvel::RunState run;
    run.DatePattern = *zorvel::DatePatternFor(settings.DateFormat);
    zorvel::BuildNamePatterns(settings, run);
    DiscardingSink sink;
    zorvel::SilentProgress progress;
    zorvel::Scanner scanner(settings, messages, run, sink, progress);
    const QString path = QFile::decodeName(QByteArray::fromStdString(root + '/' + c.folder));
    if (peakBeforeKb != nullptr)
        *peakBeforeKb = PeakKb();

    WalkResult result;
    const auto start = Clock::now();
    if (c.format == static_cast<int>(zorvel::ListFormat::DirectoryView)) {
        run.DirRecords = {zorvel::DirRecord{path, path, 0}};
        scanner.ScanDirTree(0, 100);
        result.entries = run.Totals.Files + static_cast<std::int64_t>(run.DirRecords.size()) - 1;
    } else {
        scanner.ScanFolder(path, 0, 100);
        result.entries = sink.records;
    }
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return result;
}

// ---- Child processes ----------------------------------------------------------

// Runs a program and waits for it; its wall time in ms. Its standard output
// goes to output when given, else to /dev/null.
double RunChild(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::array<int, 2> pipeFds = {-1, -1};
    if (output != nullptr && pipe2(pipeFds.data(), O_CLOEXEC) != 0)
        Die("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        Die("cannot start " + args[0]);
    if (output != nullptr) {
        close(pipeFds[1]);
        std::array<char, 256> buffer{};
        ssize_t got = 0;
        while ((got = read(pipeFds[0], buffer.data(), buffer.size())) > 0)
            output->append(buffer.data(), static_cast<std::size_t>(got));
        close(pipeFds[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        Die("cannot wait for " + args[0]);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "scan_bench: %s failed\n", args[0].c_str());
        std::exit(1);
    }
    return ms;
}

struct Memory {
    double peakMb = 0;    // the walking process's peak
    double growthMb = 0;  // how much the walk itself raised it
};

// Runs one case's walk in a fresh process, so that neither generation nor
// earlier walks count.
Memory WalkMemory(const std::string& root, const std::string& caseName) {
    std::string output;
    RunChild({"/proc/self/exe", "--root", root, "--walk-only", caseName}, &output);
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
            Walk(options.root, c, &before);
            std::printf("%ld %ld\n", before, PeakKb());
            return 0;
        }
    }
    return 1;
}

// ---- Figures ------------------------------------------------------------------

struct Figures {
    double best = 0;
    double median = 0;
};

Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    return {ms.front(), n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2};
}

double ProcessPeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PrintRow(const char* name, std::int64_t entries, Figures time, double duBest,
              const Memory* memory) {
    std::printf("%-16s %9lld %9.1f %9.1f %11.0f %7.2f", name, static_cast<long long>(entries),
                time.best, time.median, static_cast<double>(entries) / (time.best / 1000.0),
                time.best / duBest);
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
    if (temporary) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/scan_bench.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            Die("cannot make a temporary folder");
        options.root = pattern;
    }
    if (temporary || !Exists(options.root + "/tree") || !Exists(options.root + "/flat")) {
        const auto start = Clock::now();
        MakeTree(options.root, options);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("made %d folders x %d files and a flat folder of %d files in %.0f ms\n",
                    options.folders, options.files, options.flat, ms);
    }
    std::printf("root %s, best and median of %d runs\n\n", options.root.c_str(), options.reps);

    // One walk of each folder warms the page cache and counts its entries.
    const std::array<std::int64_t, 2> entries = {Walk(options.root, kCases[0]).entries,
                                                 Walk(options.root, kCases[2]).entries};

    std::printf("%-16s %9s %9s %9s %11s %7s %9s %9s\n", "walk", "entries", "best ms", "median",
                "entries/s", "x du", "peak MB", "growth");
    std::array<double, 2> duBest{};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string folder = options.root + (i == 0 ? "/tree" : "/flat");
        std::vector<double> ms;
        for (int rep = 0; rep < options.reps; ++rep)
            ms.push_back(RunChild({"du", "-a", folder}));
        const Figures time = Summarise(ms);
        duBest[i] = time.best;
        PrintRow(i == 0 ? "du -a tree" : "du -a flat", entries[i], time, time.best, nullptr);
    }
    for (const Case& c : kCases) {
        std::vector<double> ms;
        std::int64_t seen = 0;
        for (int rep = 0; rep < options.reps; ++rep) {
            const WalkResult result = Walk(options.root, c);
            ms.push_back(result.ms);
            seen = result.entries;
        }
        const Memory memory = WalkMemory(options.root, c.name);
        const std::size_t kind = std::strcmp(c.folder, "tree") == 0 ? 0 : 1;
        PrintRow(c.name, seen, Summarise(ms), duBest[kind], &memory);
    }
    std::printf(
        "\nentries/s from the best run; x du = best time / best du -a time on the same folder.\n"
        "peak MB: memory high-water mark (VmHWM) of a fresh process doing one run of that walk;\n"
        "growth: how much the walk raised it over the set-up process before the walk began.\n"
        "Peak RSS (ru_maxrss) of this whole process, generation and all runs included: %.1f MB.\n",
        ProcessPeakMb());

    if (temporary)
        RemoveTree(options.root);
    return 0;
}
