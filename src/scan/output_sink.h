// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a listing goes: the operations every writer offers.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "scan/file_records.h"
#include "scan/output_status.h"

namespace zorvel {

class OutputSink {
  public:
    virtual ~OutputSink() = default;

    virtual void BeginListing() = 0;
    // The walk of one listed folder begins: position is its place among the
    // listing's folders (ListedFolders), the first 0. Every listing has at
    // least this one; what follows up to the next belongs to that folder.
    virtual void BeginRoot(std::int32_t position, const QString& rootPath) {
        (void)position;
        (void)rootPath;
    }
    // One folder of formats 0, 1 and 4: its records, the order to list them
    // in (indices into entries) and its summary line.
    virtual void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                                  std::span<const std::int32_t> order,
                                  const QString& summaryLine) = 0;
    // The same, for a block whose records the walk has no more use for: a
    // sink that writes them later keeps them instead of copying them.
    virtual void HandOverFolderBlock(const QString& folderPath, std::vector<FileRecord>&& entries,
                                     std::vector<std::int32_t>&& order,
                                     const QString& summaryLine) {
        WriteFolderBlock(folderPath, entries, order, summaryLine);
    }
    virtual void WriteFolderHeading(const QString& folderPath) = 0;
    virtual void WriteFileLine(const FileRecord& entry) = 0;
    // A row of the directory view: a position in the run's DirRecords.
    virtual void WriteDirectoryLine(std::int32_t index) = 0;
    virtual void EndListing() = 0;
    // The user stopped the run: what was written so far is kept.
    virtual void CancelListing() = 0;
    // The run failed (walk, memory, output, a signal that ends it): nothing
    // of the new listing is kept, and an earlier file of the same name stays
    // as it was.
    virtual void AbandonListing() = 0;

    // Whether the output has failed, and why. The walk stops once it has;
    // the run driver ends the listing and reports the reason.
    virtual const OutputStatus& Status() const = 0;
};

}  // namespace zorvel
