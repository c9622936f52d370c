#pragma once
// The run's one OutputSink: forwards every operation to the writer of the
// run's OutputKind at the moment of the call.

#include "output/listing_target.h"
#include "scan/output_sink.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

struct Writers {
    OutputSink* text = nullptr;  // fixed-column and tab-delimited text
    OutputSink* html = nullptr;
    OutputSink* printer = nullptr;
};

class OutputDispatcher final : public OutputSink {
  public:
    OutputDispatcher(const Settings& settings, const MessageTable& messages,
                     const ListingTarget& target, Writers writers);

    void BeginListing() override;
    // An empty block of any folder but the listed one is dropped.
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order, const QString& summaryLine) override;
    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;
    void EndListing() override;
    void CancelListing() override;
    // The writer's; without a writer the dispatcher's own.
    const OutputStatus& Status() const override;

  private:
    // The writer of the run's kind; nothing for a kind outside 0 to 3.
    OutputSink* Writer() const;

    const Settings& settings_;
    const MessageTable& messages_;
    const ListingTarget& target_;
    Writers writers_;
    OutputStatus status_;
};

}  // namespace zorvel
