// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/file_records.h"

#include <algorithm>

#include "util/paths.h"

namespace zorvel {

namespace {

// How many moves ahead the records of a cycle are fetched. A large folder's
// cycles jump all over its records, and each move would otherwise wait on
// memory for the record it takes.
constexpr int kFetchAhead = 8;

void FetchRecord(const FileRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    for (std::size_t line = 0; line < sizeof(FileRecord); line += 64)
        __builtin_prefetch(bytes + line);
}

}  // namespace

void PutInListingOrder(std::vector<FileRecord>& records, std::vector<std::int32_t>& order) {
    for (std::size_t start = 0; start < records.size(); ++start) {
        if (static_cast<std::size_t>(order[start]) == start)
            continue;
        // Follow the cycle that starts here: each place takes the record it
        // is owed, the last one the record that was at the start; a place
        // filled points at itself from then on. A scout runs ahead on the
        // cycle and fetches the records the next moves take.
        FileRecord first = std::move(records[start]);
        std::size_t scout = start;
        for (int step = 0; step < kFetchAhead && (step == 0 || scout != start); ++step)
            scout = static_cast<std::size_t>(order[scout]);
        for (std::size_t at = start;;) {
            const auto from = static_cast<std::size_t>(order[at]);
            if (scout != start) {
                scout = static_cast<std::size_t>(order[scout]);
                FetchRecord(records[scout]);
            }
            order[at] = static_cast<std::int32_t>(at);
            if (from == start) {
                records[at] = std::move(first);
                break;
            }
            records[at] = std::move(records[from]);
            at = from;
        }
    }
}

QString DirRecordPath(const std::vector<DirRecord>& records, std::size_t index) {
    // The ancestors are the nearest records before it with ever smaller levels.
    std::vector<std::size_t> chain{index};
    std::int32_t level = records[index].Level;
    for (std::size_t i = index; i-- > 0 && level > 0;) {
        if (records[i].Level < level) {
            chain.push_back(i);
            level = records[i].Level;
        }
    }
    QString path = records[chain.back()].Name;
    for (auto step = chain.rbegin() + 1; step != chain.rend(); ++step) {
        if (!path.endsWith(kPathSeparator))
            path += kPathSeparator;
        path += records[*step].Name;
    }
    return path;
}

const QString& DirRecordPaths::Next(const DirRecord& record) {
    const auto level = static_cast<std::size_t>(std::max<std::int32_t>(record.Level, 0));
    if (level == 0 || lengths_.empty()) {
        path_ = record.Name;
        lengths_.assign(1, path_.size());
        return path_;
    }
    lengths_.resize(std::min(lengths_.size(), level));
    path_.truncate(lengths_.back());
    if (!path_.endsWith(kPathSeparator))
        path_ += kPathSeparator;
    path_ += record.Name;
    lengths_.push_back(path_.size());
    return path_;
}

void DirRecordPaths::Reset() {
    path_.clear();
    lengths_.clear();
}

}  // namespace zorvel
