#pragma once
// The run's one OutputSink: forwards every operation to the writer of the
// run's OutputKind at the moment of the call.

#include "scan/output_sink.h"
#include "scan/run_state.h"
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
    OutputDispatcher(const Settings& settings, const MessageTable& messages, RunState& run,
                     Writers writers);

    void BeginListing() override;
    // An empty block of any folder but the listed one is dropped.
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order, const QString& summaryLine) override;
    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;
    void EndListing() override;
    void CancelListing() override;

  private:
    // The writer of the run's kind; nothing for a kind outside 0 to 3.
    OutputSink* Writer() const;

    const Settings& settings_;
    const MessageTable& messages_;
    RunState& run_;
    Writers writers_;
};

}  // namespace zorvel
