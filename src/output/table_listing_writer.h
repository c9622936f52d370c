// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the writers of spreadsheet tables (CSV, Excel workbooks) share: a
// head row and one row per entry (one per folder in the directory view),
// the same columns in the same order, values as data (sizes in bytes, local
// times beside their offsets) and nothing else, so that a spreadsheet reads
// one rectangle. A writer supplies how a cell of each kind is written.

#include <QString>
#include <vector>

#include "output/data_values.h"
#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "scan/file_records.h"

namespace zorvel {

class TableListingWriter : public FileListingWriter {
  public:
    using FileListingWriter::FileListingWriter;

    void WriteFolderHeading(const QString& folderPath) final;
    void WriteFileLine(const FileRecord& entry) final;
    void WriteDirectoryLine(std::int32_t index) final;

  protected:
    // Opens the table's output; false after the failure is recorded.
    virtual bool StartTable() = 0;
    // The cells of a row, left to right, then its end. A text is a name, a
    // path or a heading as found; a number is given as its digits, empty
    // for a cell left blank; a time is a file's local time and its offset.
    virtual void AddText(const QString& text) = 0;
    virtual void AddNumber(const QString& digits) = 0;
    virtual void AddTime(const IsoTime& time) = 0;
    // A value of one of the more columns that is neither a text nor a
    // number: a time with its offset, a truth value, or none.
    virtual void AddOtherValue(const DataValue& value) = 0;
    virtual void EndRow() = 0;

    // Writes the head row; every table has it first.
    void WriteHeadRow();

  private:
    void StartListing() final;
    void WriteFolderSummary(const QString&) final {}
    void WriteFullPathLine(const QString&) final {}
    void WriteFullPathEntry(const QString& folder, const FileRecord& entry) final;
    void WriteClosingBreak() final {}
    void WriteTotalsLine(const QString&) final {}
    void WriteFreeSpaceLine(const QString&) final {}

    bool Shows(FileColumn column) const { return context_.settings.FShow[column]; }
    bool Shows(DirColumn column) const { return context_.settings.TShow[column]; }
    void StartTree();
    // The folder an entry of this line lies in, ending in a separator.
    QString FolderOf(const FileRecord& entry);
    void WriteEntryRow(const QString& folder, const FileRecord& entry);
    // The fields of one of the more columns.
    void AddMoreFields(const MoreColumnInfo& column, const FileRecord& entry);

    // Formats 0 and 1: the folder of the block being written. Tree-style:
    // the path of the last folder line on the branch, ending in a separator,
    // and its length at each level, the listed folder first.
    QString blockFolder_;
    QString treePath_;
    std::vector<qsizetype> treeLengths_;
    // The directory view: the path of each row, from the row before.
    DirRecordPaths dirPaths_;
    std::vector<const MoreColumnInfo*> moreColumns_;  // the chosen ones, in order
};

}  // namespace zorvel
