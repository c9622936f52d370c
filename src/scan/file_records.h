#pragma once
// The records a walk hands to the output.

#include <QString>
#include <cstdint>
#include <vector>

namespace zorvel {

// A sum of file sizes. One file holds less than 2^63 bytes, but a few of them
// (sparse files) add up past 2^64: sums are kept in 128 bits, which no count
// of files a listing can hold overflows.
__extension__ using ByteTotal = unsigned __int128;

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
// A folder's path is not kept (a deep tree would hold depth times path
// length): DirRecordPath makes it from the names of its ancestors.
struct DirRecord {
    QString Name;  // as found; for the listed folder its full path
    std::int32_t Level = 0;
    std::int32_t Files = 0;
    ByteTotal Size = 0;
    std::int32_t TotalFiles = 0;
    ByteTotal TotalSize = 0;
};

// The path of records[index]: the listed folder's path and the names of the
// folders on the way down, found by their levels in depth-first order.
QString DirRecordPath(const std::vector<DirRecord>& records, std::size_t index);

struct RunTotals {
    ByteTotal Bytes = 0;
    std::int32_t Files = 0;
    std::int32_t Folders = 0;

    bool operator==(const RunTotals&) const = default;
};

}  // namespace zorvel
