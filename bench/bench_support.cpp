// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_support.h"

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

// Builds a synthetic folder tree, runs programs on it as timed child processes, and reduces the
// timings to a best and a median. A benchmark typically makes a temporary folder, fills it, writes
// the settings its runs need, launches the runs, summarises their times and removes the folder.
// One random generator is passed by reference through the tree building, so the order of its draws
// decides the names, sizes and times. Errors are mostly fatal: a message goes to stderr and the
// process exits.
extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFanout = 8;  // subfolders per folder, so 2,000 folders nest 4 levels deep
// catalogue_bench searches for names built from these lists, such as "*draft-v42.tar*", so
// changing an entry can change what its patterns match.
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
    // About one file in twenty is empty. Otherwise a draw of 3.7 gives 10^3.7, cut to 5011 bytes;
    // the upper end is near 3.16 GB.
    const auto size = random() % 20 == 0 ? 0 : static_cast<off_t>(std::pow(10.0, decades));
    const timespec when = {static_cast<time_t>(946684800 + random() % 788918400), 0};
    const std::array<timespec, 2> times = {when, when};
    // ftruncate also updates the modification time, so futimens has to come second.
    if (ftruncate(fd, size) != 0 || futimens(fd, times.data()) != 0)
        Die("cannot set up " + path);
    close(fd);
}

void MakeFolder(const std::string& path) {
    // An existing folder is accepted because root may already have been made by
    // MakeTemporaryFolder.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        Die("cannot create " + path);
}

void FillFolder(const std::string& folder, int count, std::mt19937_64& random) {
    for (int i = 0; i < count; ++i) {
        // The index keeps names within a folder distinct: i = 42 can give "README42" or
        // "draft-v42.tar.gz".
        const std::string name = kStems[random() % kStems.size()] + std::to_string(i) +
                                 kExtensions[random() % kExtensions.size()];
        MakeFile(folder + '/' + name, random);
    }
}

// nftw stops at the first nonzero result, so one failed removal ends the walk.
int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    return remove(path);
}

}  // namespace

// Reads errno on entry, so nothing that may change it should run between the failing call and this
// one.
[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Folder 0 is root/tree; folder i > 0 sits in folder (i - 1) / kFanout.
// Beside it, root/flat holds the single large folder.
void MakeTree(const std::string& root, const TreeShape& shape) {
    // The fixed seed lets repeated runs of one build with the same shape get the same tree.
    std::mt19937_64 random(20240601);
    std::vector<std::string> folders = {root + "/tree"};
    MakeFolder(root);
    MakeFolder(folders[0]);
    for (int i = 1; i < shape.folders; ++i) {
        // The parent's index is below i, so it already exists: folders 1 to 8 go into folder 0,
        // folder 9 into folder 1.
        const std::string& parent = folders[static_cast<std::size_t>((i - 1) / kFanout)];
        // push_back may move the strings and leave parent dangling; the new path is complete by
        // then and parent is not used again.
        folders.push_back(parent + '/' + kFolderStems[random() % kFolderStems.size()] + ' ' +
                          std::to_string(i));
        MakeFolder(folders.back());
    }
    // Files are drawn after all folder names, so shape.files does not affect those names; the flat
    // folder comes last and leaves the tree unchanged.
    for (const std::string& folder : folders)
        FillFolder(folder, shape.files, random);
    if (shape.flat > 0) {
        MakeFolder(root + "/flat");
        FillFolder(root + "/flat", shape.flat, random);
    }
}

void RemoveTree(const std::string& root) {
    // FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
    // keeps the walk from following symbolic links.
    if (nftw(root.c_str(), RemoveEntry, 64, FTW_DEPTH | FTW_PHYS) != 0)
        Die("cannot remove " + root);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string MakeTemporaryFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        Die("cannot make a temporary folder");
    return pattern;
}

// args must not be empty, and argv only borrows its strings. Captured text is appended to output,
// whose earlier contents stay.
ChildRun RunChild(const std::vector<std::string>& args, std::string* output, bool allowFailure) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::array<int, 2> pipeFds = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 copy on its
    // standard output stays open.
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
        // While the parent holds this write end, the read loop below would never see end of file.
        close(pipeFds[1]);
        std::array<char, 256> buffer{};
        ssize_t got = 0;
        // Drained before waiting, since a child that fills the pipe would block and never exit.
        while ((got = read(pipeFds[0], buffer.data(), buffer.size())) > 0)
            output->append(buffer.data(), static_cast<std::size_t>(got));
        close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child's usage, where getrusage(RUSAGE_CHILDREN) would mix in earlier
    // runs.
    if (wait4(pid, &status, 0, &usage) != pid)
        Die("cannot wait for " + args[0]);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    // A child killed by a signal gets -1, which also counts as a failure below.
    ChildRun run{ms, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    const auto toMs = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000.0 +
               static_cast<double>(time.tv_usec) / 1000.0;
    };
    run.cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    if (run.exitStatus != 0 && !allowFailure) {
        std::fprintf(stderr, "bench: %s failed\n", args[0].c_str());
        std::exit(1);
    }
    return run;
}

// Needs at least one value. Sorts its own copy: {4, 1, 3, 2} gives best 1 and median (2 + 3) / 2 =
// 2.5.
Figures Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    return {ms.front(), n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2};
}

std::string WriteFilterFile(const std::string& folder, int format, const std::string& extraLines) {
    const std::string path = folder + "/format" + std::to_string(format) + ".zvf";
    std::ofstream out(path, std::ios::binary);
    out << "[Zorvel 3.5]\r\nFormat=" << format << "\r\n" << extraLines;
    if (!out)
        Die("cannot write " + path);
    return path;
}

void WriteReadThreads(const std::string& work, int threads) {
    const std::string folder = work + "/Zorvel";
    // The result is ignored because the folder exists from the second call on.
    mkdir(folder.c_str(), 0755);
    std::ofstream out(folder + "/Zorvel 3.0.ini", std::ios::binary);
    out << "[Settings]\r\nReadThreads=" << threads << "\r\n";
    if (!out)
        Die("cannot write the settings file");
}

void ParseIntOptions(int argc, char** argv, const char* program,
                     std::initializer_list<IntOption> options) {
    // Steps over name and value together. atoi yields 0 for text that is no number, which is then
    // raised to the option's least.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const IntOption* option = std::find_if(
            options.begin(), options.end(), [&key](const IntOption& o) { return key == o.name; });
        if (option == options.end()) {
            std::fprintf(stderr, "%s: unknown option %s\n", program, key.c_str());
            std::exit(2);
        }
        *option->value = std::max(option->least, std::atoi(argv[i + 1]));
    }
}

}  // namespace bench
