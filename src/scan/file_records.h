#pragma once
// The records a walk hands to the output.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace zorvel {

// One listed file or folder, held as texts ready for output, with the facts
// behind them for the kinds that write data rather than text.
struct FileRecord {
    QString Name;
    QString ShortName;
    QString SortKey;
    QString SizeText;
    QString DateText;
    QString AttrText;
    // The name's bytes as stored, kept only when Name does not give them
    // back: a capitalised name, or one that is not valid UTF-8.
    QByteArray RawName;
    std::uint64_t Bytes = 0;         // regular files only
    std::int64_t LastWriteTime = 0;  // seconds since 1970-01-01 00:00 UTC
    std::uint32_t Attributes = 0;    // AttrBit values
    bool IsLink = false;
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
