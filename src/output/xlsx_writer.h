// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of Excel workbooks (.xlsx): the table of a listing
// (table_listing_writer.h) as worksheets with real cells, sizes and counts
// as numbers, times as dates with a date format, every text (names, paths,
// headings) as a string cell, never a formula, shown as in the CSV. The
// head row is frozen and carries an autofilter, the columns are as wide as
// what they hold, and a listing longer than a sheet goes on in further
// sheets, each with its head row. Rows are written in constant memory; the
// workbook is made in a private temporary folder and copied into the
// listing file at the end, so that it is written whole or not at all.

#include <xlsxwriter.h>

#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

#include "output/table_listing_writer.h"

namespace zorvel {

// The rows below the head row that one sheet holds: Excel's limit.
inline constexpr std::uint32_t kSheetDataRows = LXW_ROW_MAX - 1;

class XlsxWriter final : public TableListingWriter {
  public:
    explicit XlsxWriter(OutputContext context, std::uint32_t dataRowsPerSheet = kSheetDataRows);
    ~XlsxWriter() override;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Keeps the rows written so far as a whole workbook, or drops it after
    // a failure.
    void CancelListing() override;
    void AbandonListing() override;

  protected:
    bool StartTable() override;
    void AddText(const QString& text) override;
    void AddNumber(const QString& digits) override;
    void AddTime(const IsoTime& time) override;
    void AddOtherValue(const DataValue& value) override;
    void EndRow() override;
    void FinishListing() override;

  private:
    // Starts the next cell, in a new sheet when this one is full; false
    // once the workbook has failed.
    bool NextCell();
    bool StartSheet();
    void EndSheet();
    void WriteString(const QString& shown, lxw_format* format);
    void NoteWidth(qsizetype characters);
    // Records a failure of libxlsxwriter; true when error is none.
    bool Check(lxw_error error);
    // Writes the workbook out and copies it into the listing file.
    bool CloseAndCopy();
    void DropWorkbook();

    std::uint32_t dataRowsPerSheet_;
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray bookPath_;
    QByteArray folderPath_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* headFormat_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    int sheetNumber_ = 0;
    lxw_row_t row_ = 0;
    lxw_col_t column_ = 0;
    // The head row's texts, repeated atop every further sheet, and the
    // widest text of each column of this sheet, in characters.
    QStringList heads_;
    std::vector<qsizetype> widths_;
    bool failed_ = false;
};

}  // namespace zorvel
