#pragma once
// The state of one listing run, shared by the run driver, the walks and the
// writers. Every run resets it.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "scan/file_records.h"
#include "scan/progress_view.h"

namespace zorvel {

// The writer that produces a listing.
enum class OutputKind : std::int32_t { FixedText = 0, TabText = 1, Html = 2, Printer = 3 };

struct RunState {
    std::int32_t RunTarget = 0;
    OutputKind Kind = OutputKind::FixedText;
    QString OutputFileName;
    // The output file lies in the user's private folder: a symbolic link
    // in its place is refused rather than followed.
    bool OutputNoFollow = false;
    bool CancelRequested = false;
    // Why the output cannot be produced, as the user is told; set by a
    // writer together with CancelRequested, which stops the walk.
    QString OutputError;
    QString DatePattern;
    std::int32_t PageNumber = 0;
    RunTotals Totals;
    std::vector<FileRecord> TreeRecords;
    std::vector<DirRecord> DirRecords;
    QStringList NamePatterns;
    // The progress view of the run in progress, so that a writer can keep
    // its window alive while it writes a very large folder; null between
    // runs.
    ProgressView* Progress = nullptr;
};

}  // namespace zorvel
