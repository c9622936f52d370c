#pragma once
// The writer of plain-text listings: fixed columns (OutputKind 0) and
// tab-delimited fields (OutputKind 1), one code path for both.

#include "output/listing_writer.h"

namespace zorvel {

class TextWriter final : public FileListingWriter {
  public:
    explicit TextWriter(OutputContext context);

    void BeginListing() override;
    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;

  protected:
    void WriteFolderSummary(const QString& summaryLine) override;
    void WriteFullPathLine(const QString& fullPath) override;
    void WriteClosingBreak() override;
    void WriteTotalsLine(const QString& line) override;
    void WriteFreeSpaceLine(const QString& line) override;
};

}  // namespace zorvel
