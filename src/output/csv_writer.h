// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of CSV listings (RFC 4180): a header row and one row per entry
// (one per folder in the directory view), values as data (sizes in bytes,
// ISO 8601 local times beside their offsets), and nothing else, so that a
// spreadsheet reads one rectangle. Every text field is quoted and made safe
// to open (no formula, no control character). Rows are written as the walk
// hands them over. The kind for Excel adds the byte-order mark Excel needs
// to read UTF-8 and splits by the list separator of the user's region.

#include <QString>
#include <vector>

#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "scan/file_records.h"

namespace zorvel {

class CsvWriter final : public FileListingWriter {
  public:
    explicit CsvWriter(OutputContext context);

    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;

  protected:
    void StartListing() override;
    void WriteFolderSummary(const QString&) override {}
    void WriteFullPathLine(const QString&) override {}
    void WriteFullPathEntry(const QString& folder, const FileRecord& entry) override;
    void WriteClosingBreak() override {}
    void WriteTotalsLine(const QString&) override {}
    void WriteFreeSpaceLine(const QString&) override {}

  private:
    bool Shows(FileColumn column) const { return context_.settings.FShow[column]; }
    bool Shows(DirColumn column) const { return context_.settings.TShow[column]; }
    // Appends one field to row: a text made safe to open, or a value the
    // program made (a number, a time), after the separator.
    void AddText(QString& row, const QString& text) const;
    void AddValue(QString& row, const QString& value) const;
    QString HeadRow() const;
    // The folder an entry of this line lies in, ending in a separator.
    void StartTree();
    QString FolderOf(const FileRecord& entry);
    void WriteEntryRow(const QString& folder, const FileRecord& entry);
    // The CSV fields of one of the more columns.
    void AddMoreFields(QString& row, const MoreColumnInfo& column, const FileRecord& entry) const;

    // Formats 0 and 1: the folder of the block being written. Tree-style:
    // the path of the last folder line on the branch, ending in a separator,
    // and its length at each level, the listed folder first.
    QString blockFolder_;
    QString treePath_;
    std::vector<qsizetype> treeLengths_;
    // The directory view: the path of each row, from the row before.
    DirRecordPaths dirPaths_;
    QChar separator_ = u',';
    std::vector<const MoreColumnInfo*> moreColumns_;  // the chosen ones, in order
};

}  // namespace zorvel
