// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data of the listing being made: what the walk collects and the writers
// read. The run driver resets it at the start of every run.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "scan/file_records.h"

namespace zorvel {

struct ListingData {
    QString DatePattern;
    std::int32_t PageNumber = 0;
    // The number of pages of a paged listing, known once it is laid out.
    std::int32_t PageCount = 0;
    RunTotals Totals;
    std::vector<DirRecord> DirRecords;
    QStringList NamePatterns;
    // Folders the walk could not read (no permission, an I/O error, gone
    // meanwhile), by path: their contents are missing from the listing.
    std::vector<QString> UnreadableFolders;
    // Files a checksum column could not read, by path: their checksums
    // are empty.
    std::vector<QString> UnreadableFiles;
    // Why the walk could not go on at all (too few descriptors); "" while
    // it can. The run then fails with this reason.
    QString WalkFailure;
};

}  // namespace zorvel
