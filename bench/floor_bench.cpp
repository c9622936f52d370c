// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the floor of a parallel walk (walk_floor: 8 threads
// that only open, getdents64 and fstatat) and against "du -a" into
// /dev/null, on a tree and on one large folder: format 1 and format 3 into
// a text file with the automatic number of reading threads, and format 1
// with one. Rounds interleave every command; the figures are medians of
// wall and CPU time (user and system), with the ratios of the medians.
// Run it under "taskset -c 0-7" for 8 cores: the children inherit it.
//
// Usage: floor_bench [--reps R] [--tree DIR] [--folders N] [--files M] [--flat F]
// DIR (default: a temporary folder, removed at the end) gets DIR/tree of N
// folders of M files and DIR/flat of F files when it does not hold them.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

struct Options {
    int reps = 5;
    std::string tree;
    int folders = 10000;
    int files = 30;
    int flat = 100000;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--reps")
            options.reps = std::max(1, std::atoi(value.c_str()));
        else if (key == "--tree")
            options.tree = value;
        else if (key == "--folders")
            options.folders = std::max(1, std::atoi(value.c_str()));
        else if (key == "--files")
            options.files = std::max(0, std::atoi(value.c_str()));
        else if (key == "--flat")
            options.flat = std::max(1, std::atoi(value.c_str()));
        else
            bench::Die("unknown option " + key);
    }
    return options;
}

struct Command {
    std::string name;
    int readThreads;  // for the program's runs; -1 for the others
    std::vector<std::string> args;
    std::vector<double> wall;
    std::vector<double> cpu;
};

std::vector<Command> Commands(const std::string& work, const std::string& target) {
    const auto list = [&](int format) {
        return std::vector<std::string>{ZORVEL_EXECUTABLE,
                                        "/f",
                                        bench::WriteFilterFile(work, format),
                                        "/d",
                                        target,
                                        "/t",
                                        "t",
                                        "/o",
                                        work + "/listing.txt",
                                        "/g"};
    };
    return {
        {"floor, 8 threads", -1, {WALK_FLOOR_EXECUTABLE, "--threads", "8", target}, {}, {}},
        {"du -a > /dev/null", -1, {"du", "-a", target}, {}, {}},
        {"format 1, automatic threads", 0, list(1), {}, {}},
        {"format 3, automatic threads", 0, list(3), {}, {}},
        {"format 1, 1 thread", 1, list(1), {}, {}},
    };
}

double Median(std::vector<double> values) {
    return bench::Summarise(std::move(values)).median;
}

void Measure(const std::string& work, const std::string& target, int reps) {
    std::vector<Command> commands = Commands(work, target);
    bench::RunChild({"du", "-a", target});  // warm the page cache
    for (int rep = 0; rep < reps; ++rep) {
        for (Command& command : commands) {
            if (command.readThreads >= 0)
                bench::WriteReadThreads(work, command.readThreads);
            const bench::ChildRun run = bench::RunChild(command.args);
            command.wall.push_back(run.ms);
            command.cpu.push_back(run.cpuMs);
        }
    }
    const double floorWall = Median(commands[0].wall);
    const double floorCpu = Median(commands[0].cpu);
    const double duWall = Median(commands[1].wall);
    std::printf("\n%s: medians of %d interleaved rounds\n", target.c_str(), reps);
    std::printf("%-30s %9s %9s %8s %8s %7s\n", "command", "wall ms", "cpu ms", "x floor",
                "cpu x fl", "x du");
    for (const Command& command : commands) {
        const double wall = Median(command.wall);
        const double cpu = Median(command.cpu);
        std::printf("%-30s %9.1f %9.1f %8.2f %8.2f %7.2f\n", command.name.c_str(), wall, cpu,
                    wall / floorWall, cpu / floorCpu, wall / duWall);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::string work = bench::MakeTemporaryFolder("floor_bench");
    setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string root = options.tree.empty() ? work + "/trees" : options.tree;
    if (!bench::Exists(root + "/tree"))
        bench::MakeTree(root, {options.folders, options.files, options.flat});
    Measure(work, root + "/tree", options.reps);
    Measure(work, root + "/flat", options.reps);
    bench::RemoveTree(work);
    return 0;
}
