// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks share: a synthetic tree of folders and files, child
// processes timed (and measured) from start to exit, and best/median figures.

#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

[[noreturn]] void Die(const std::string& what);

struct TreeShape {
    int folders = 2000;
    int files = 50;  // per folder
    int flat = 0;    // files of root/flat, the single large folder; 0 makes none
};

// root/tree: folder i > 0 sits in folder (i - 1) / 8, each holding
// shape.files files with sizes over ten decades (sparse) and times over 25
// years; the same every time. Beside it root/flat when shape.flat > 0.
void MakeTree(const std::string& root, const TreeShape& shape);
void RemoveTree(const std::string& root);
bool Exists(const std::string& path);
// A fresh folder under $TMPDIR (default /tmp) named after prefix.
std::string MakeTemporaryFolder(const std::string& prefix);

// Writes folder/formatN.zvf: a filter file with that listing format and the
// extra lines (each ending in CR LF); every other setting keeps its default.
std::string WriteFilterFile(const std::string& folder, int format,
                            const std::string& extraLines = "");

struct ChildRun {
    double ms = 0;        // wall time from start to exit
    long peakKb = 0;      // the child's ru_maxrss
    int exitStatus = -1;  // -1 when it did not exit normally
    double cpuMs = 0;     // the child's user and system time
};

// Runs a program, found on PATH, and waits for it. Its standard output goes
// to output when given, else to /dev/null. A child that fails ends the
// benchmark unless allowFailure is set.
ChildRun RunChild(const std::vector<std::string>& args, std::string* output = nullptr,
                  bool allowFailure = false);

struct Figures {
    double best = 0;
    double median = 0;
};

Figures Summarise(std::vector<double> ms);

// Writes work/Zorvel/Zorvel 3.0.ini with that ReadThreads setting, for runs
// whose XDG_CONFIG_HOME is work.
void WriteReadThreads(const std::string& work, int threads);

// A whole-number option "--name N", kept at least least.
struct IntOption {
    const char* name;
    int* value;
    int least;
};

// Reads argv's "--name N" pairs into options; an unknown name ends the
// benchmark with a message that names program.
void ParseIntOptions(int argc, char** argv, const char* program,
                     std::initializer_list<IntOption> options);

}  // namespace bench
