#include "scan/file_records.h"

#include "util/paths.h"

namespace zorvel {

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

}  // namespace zorvel
