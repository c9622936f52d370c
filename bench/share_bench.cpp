// SPDX-License-Identifier: GPL-3.0-or-later
// The program on a network share, where every call waits a round trip:
// latency_fs shows a tree of about 20,000 entries and a flat folder of
// 20,000 files and waits a set time (0.2 ms and 1 ms) on every lookup,
// getattr, opendir, readdir and open, with the kernel caching nothing. On
// each, in interleaved rounds: the floor (walk_floor, 8 threads), "du -a",
// "find -printf", "gdu -o" when it is installed, and the program in
// format 1 into a text file with the automatic number of reading threads
// and with each ReadThreads setting asked for. Figures are medians.
//
// Usage: share_bench [--reps R] [--entries N] [--delays US,US] [--threads T,T,...]
//                    [--program-only 1]
// Needs /dev/fuse and the right to mount (root, or fusermount3).

#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace {

constexpr long kFuseMagic = 0x65735546;

struct Options {
    int reps = 3;
    int entries = 20000;
    std::vector<int> delaysUs = {200, 1000};
    std::vector<int> threads = {16, 32, 48};
    bool programOnly = false;  // without the floor, du, find and gdu
};

std::vector<int> Numbers(const std::string& list) {
    std::vector<int> numbers;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::max(1, std::atoi(item.c_str())));
    return numbers;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--reps")
            options.reps = std::max(1, std::atoi(value.c_str()));
        else if (key == "--entries")
            options.entries = std::max(100, std::atoi(value.c_str()));
        else if (key == "--delays")
            options.delaysUs = Numbers(value);
        else if (key == "--threads")
            options.threads = Numbers(value);
        else if (key == "--program-only")
            options.programOnly = value != "0";
        else
            bench::Die("unknown option " + key);
    }
    return options;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The share, mounted while it lives.
class Share {
  public:
    Share(const std::string& source, const std::string& mountPoint, int delayUs)
        : mountPoint_(mountPoint) {
        const std::string delay = std::to_string(delayUs);
        std::vector<char*> argv = {
            const_cast<char*>(LATENCY_FS_EXECUTABLE), const_cast<char*>(source.c_str()),
            const_cast<char*>(mountPoint.c_str()), const_cast<char*>(delay.c_str()), nullptr};
        if (posix_spawn(&server_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            bench::Die("cannot start latency_fs");
        for (int tries = 0; tries < 500; ++tries) {
            struct statfs fs {};
            if (statfs(mountPoint.c_str(), &fs) == 0 && fs.f_type == kFuseMagic)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bench::Die("latency_fs did not mount " + mountPoint);
    }
    ~Share() {
        bench::RunChild({"fusermount3", "-u", mountPoint_}, nullptr, true);
        int status = 0;
        waitpid(server_, &status, 0);
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

  private:
    std::string mountPoint_;
    pid_t server_ = -1;
};

struct Command {
    std::string name;
    int readThreads;  // for the program's runs; -1 for the others
    std::vector<std::string> args;
    std::vector<double> wall;
    std::vector<double> peakMb;
};

std::vector<Command> Commands(const std::string& work, const std::string& target,
                              const Options& options) {
    const std::vector<std::string> list = {
        ZORVEL_EXECUTABLE,     "/f", bench::WriteFilterFile(work, 1), "/d", target, "/t", "t", "/o",
        work + "/listing.txt", "/g"};
    std::vector<Command> commands;
    if (!options.programOnly) {
        commands.push_back(
            {"floor, 8 threads", -1, {WALK_FLOOR_EXECUTABLE, "--threads", "8", target}, {}, {}});
        commands.push_back({"du -a", -1, {"du", "-a", target}, {}, {}});
        commands.push_back({"find -printf",
                            -1,
                            {"find", target, "-printf", "%p %s %TY-%Tm-%Td %TH:%TM\\n"},
                            {},
                            {}});
        if (OnPath("gdu"))
            commands.push_back({"gdu -o", -1, {"gdu", "-o", work + "/gdu.json", target}, {}, {}});
    }
    commands.push_back({"format 1, automatic threads", 0, list, {}, {}});
    for (const int count : options.threads)
        commands.push_back({"format 1, ReadThreads=" + std::to_string(count), count, list, {}, {}});
    return commands;
}

double Median(std::vector<double> values) {
    return bench::Summarise(std::move(values)).median;
}

double MedianOf(const std::vector<Command>& commands, const std::string& name) {
    for (const Command& command : commands)
        if (command.name == name)
            return Median(command.wall);
    return 0;
}

void Measure(const std::string& work, const std::string& target, const Options& options,
             int delayUs) {
    std::vector<Command> commands = Commands(work, target, options);
    for (int rep = 0; rep < options.reps; ++rep) {
        for (Command& command : commands) {
            if (command.readThreads >= 0)
                bench::WriteReadThreads(work, command.readThreads);
            const bench::ChildRun run = bench::RunChild(command.args);
            command.wall.push_back(run.ms);
            command.peakMb.push_back(static_cast<double>(run.peakKb) / 1024.0);
        }
    }
    const double du = std::max(1.0, MedianOf(commands, "du -a"));
    const double find = std::max(1.0, MedianOf(commands, "find -printf"));
    const double gdu = MedianOf(commands, "gdu -o");
    std::printf("\n%s at %.1f ms a call: medians of %d interleaved rounds%s\n", target.c_str(),
                delayUs / 1000.0, options.reps, OnPath("gdu") ? "" : " (gdu is not installed)");
    std::printf("%-30s %10s %7s %7s %7s %8s\n", "command", "wall ms", "x du", "x find", "x gdu",
                "peak MB");
    for (const Command& command : commands) {
        const double wall = Median(command.wall);
        std::printf("%-30s %10.1f %7.3f %7.3f %7.3f %8.1f\n", command.name.c_str(), wall, wall / du,
                    wall / find, gdu > 0 ? wall / gdu : 0.0, Median(command.peakMb));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("share_bench");
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The bench tree's shape (folders of 50 files, 8 subfolders each) cut to
    // the entries asked for, and one flat folder of as many files.
    const std::string source = work + "/source";
    bench::MakeTree(source, {std::max(1, options.entries / 51), 50, options.entries});
    const std::string mountPoint = work + "/share";
    mkdir(mountPoint.c_str(), 0755);
    for (const int delayUs : options.delaysUs) {
        const Share share(source, mountPoint, delayUs);
        Measure(work, mountPoint + "/tree", options, delayUs);
        Measure(work, mountPoint + "/flat", options, delayUs);
    }
    bench::RemoveTree(work);
    return 0;
}
