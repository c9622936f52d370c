#include "scan/file_records.h"

#include <algorithm>

#include "util/paths.h"

namespace zorvel {

void PutInListingOrder(std::vector<FileRecord>& records, std::vector<std::int32_t>& order) {
    for (std::size_t start = 0; start < records.size(); ++start) {
        if (static_cast<std::size_t>(order[start]) == start)
            continue;
        // Follow the cycle that starts here: each place takes the record it
        // is owed, the last one the record that was at the start; a place
        // filled points at itself from then on.
        FileRecord first = std::move(records[start]);
        for (std::size_t at = start;;) {
            const auto from = static_cast<std::size_t>(order[at]);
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
