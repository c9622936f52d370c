// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of plain-text listings: fixed columns (OutputKind 0) and
// tab-delimited fields (OutputKind 1), one code path for both.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "output/line_makers.h"
#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "scan/display_format.h"

namespace zorvel {

// The widest line the text writer pads to. A larger TextWidth is taken as
// this, since every line is padded to the width and a width of billions of
// characters could not be held.
inline constexpr int kLargestTextWidth = 10000;

// The width of the name column in characters: what TextWidth leaves after
// the other shown columns of the format's view. Never less than 9, the
// narrowest column the shortening and the directory-view heads can fill,
// and never more than kLargestTextWidth leaves.
int NameWidthFor(const Settings& settings);

// Characters per line that the shown columns other than the name take.
int OtherColumnsWidth(const Settings& settings);

// The smallest TextWidth that still leaves the name column its 9 characters
// with the format's shown columns.
int SmallestTextWidth(const Settings& settings);

// text cut to at most width display cells with "..." in the middle, keeping
// the extension (from the last dot) where it is short enough; a wide
// character that does not fit whole leaves its cell to the padding. Meant
// for widths of 9 and more.
QString ShortenName(const QString& text, int width);

class TextWriter final : public FileListingWriter {
  public:
    explicit TextWriter(OutputContext context);

    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;

  protected:
    void WriteFileLines(std::span<const FileRecord> entries,
                        std::span<const std::int32_t> order) override;
    void StartListing() override;
    void WriteFolderSummary(const QString& summaryLine) override;
    void WriteFullPathLine(const QString& fullPath) override;
    void WriteClosingBreak() override;
    void WriteTotalsLine(const QString& line) override;
    void WriteFreeSpaceLine(const QString& line) override;

  private:
    bool Shows(FileColumn column) const { return context_.settings.FShow[column]; }
    bool Shows(DirColumn column) const { return context_.settings.TShow[column]; }
    QString Message(int number) const;
    // The file line of entry, with texts' size and date texts, appended to
    // line; changes nothing of the writer's, so that several threads may
    // make lines at once.
    void AppendFileLine(std::string& line, const FileRecord& entry, const RecordTexts& texts) const;
    void AppendMoreColumns(std::string& line, const FileRecord& entry,
                           const RecordTexts& texts) const;

    // Makes what was appended to line since fieldStart one field: in
    // tab-delimited output without its outer spaces and followed by a tab;
    // in fixed columns unchanged.
    void EndField(QString& line, qsizetype fieldStart) const;
    void EndField(std::string& line, std::size_t fieldStart) const;
    // Indentation and name, shortened and padded to the name column.
    void AppendNameColumn(QString& line, std::int32_t level, const QString& name) const;
    // The same for a line in UTF-8; the name is shown with ListingText.
    void AppendNameColumn(std::string& line, std::int32_t level, const QString& name) const;
    void AppendCount(QString& line, std::int32_t count) const;
    void AppendSize(QString& line, ByteTotal bytes) const;

    QString MakeFileHeads() const;
    QString MakeDirectoryHeads() const;

    SizeFormatter sizes_;
    bool tabbed_ = false;
    int nameWidth_ = 0;
    std::vector<const MoreColumnInfo*> moreColumns_;  // the chosen ones, in order
    QString fileHeads_;
    std::string fileLine_;                    // the file line being made, its buffer kept
    std::unique_ptr<LineMakers> lineMakers_;  // made with the first large block
};

}  // namespace zorvel
