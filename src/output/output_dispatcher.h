// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run's one OutputSink: forwards every operation to the run's writer, and
// keeps the empty blocks of subfolders from every kind of output alike.

#include "scan/output_sink.h"
#include "settings/settings.h"

namespace zorvel {

class OutputDispatcher final : public OutputSink {
  public:
    // writer may be nullptr: the listing then produces nothing.
    OutputDispatcher(const Settings& settings, OutputSink* writer);

    void BeginListing() override;
    void BeginRoot(std::int32_t position, const QString& rootPath) override;
    // An empty block of any folder but a listed one is dropped.
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order, const QString& summaryLine) override;
    void HandOverFolderBlock(const QString& folderPath, std::vector<FileRecord>&& entries,
                             std::vector<std::int32_t>&& order,
                             const QString& summaryLine) override;
    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;
    void EndListing() override;
    void CancelListing() override;
    void AbandonListing() override;
    // The writer's; without a writer nothing can fail.
    const OutputStatus& Status() const override;

  private:
    const Settings& settings_;
    OutputSink* writer_;
    // The listed folder being walked.
    QString root_;
    OutputStatus noWriter_;
};

}  // namespace zorvel
