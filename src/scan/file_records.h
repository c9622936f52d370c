#pragma once
// The records a walk hands to the output.

#include <QString>
#include <cstdint>
#include <vector>

namespace zorvel {

// One listed file or folder, held as texts ready for output.
struct FileRecord {
    QString Name;
    QString ShortName;
    QString SortKey;
    QString SizeText;
    QString DateText;
    QString AttrText;
    // Depth below the listed folder; -1 in a tree-style run marks a folder
    // whose line is not printed.
    std::int32_t Level = 0;
};

// One folder of the directory view with its own and its total counts.
struct DirRecord {
    QString Name;  // as found; for the listed folder its full path
    QString Path;
    std::int32_t Level = 0;
    std::int32_t Files = 0;
    std::uint64_t Size = 0;
    std::int32_t TotalFiles = 0;
    std::uint64_t TotalSize = 0;
};

struct RunTotals {
    std::uint64_t Bytes = 0;
    std::int32_t Files = 0;
    std::int32_t Folders = 0;

    bool operator==(const RunTotals&) const = default;
};

}  // namespace zorvel
