// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of HTML listings (OutputKind 2): one page, headings and table
// rows instead of padded text. Every text that comes from a name, a path,
// a message or a setting is escaped, so that no name can inject markup.

#include <optional>
#include <vector>

#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "scan/display_format.h"

namespace zorvel {

class HtmlWriter final : public FileListingWriter {
  public:
    explicit HtmlWriter(OutputContext context);

    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;

  protected:
    void StartListing() override;
    void WriteFolderSummary(const QString& summaryLine) override;
    void WriteFullPathLine(const QString& fullPath) override;
    void WriteClosingBreak() override;
    void WriteTotalsLine(const QString& line) override;
    void WriteFreeSpaceLine(const QString& line) override;

  private:
    QString FileHeadsRow() const;
    QString DirectoryHeadsRow() const;

    // Made at the start of each listing, with the texts of that moment.
    std::optional<SizeFormatter> sizes_;
    // The table start and heads row of every folder heading; the same
    // throughout a listing.
    QString fileHeadsRow_;
    std::vector<const MoreColumnInfo*> moreColumns_;  // the chosen ones, in order
};

}  // namespace zorvel
