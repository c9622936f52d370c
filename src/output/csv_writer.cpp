// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/csv_writer.h"

namespace zorvel {

namespace {

// The separator Excel splits a file it opens by: the list separator of the
// user's region, which is ";" wherever the decimal mark is a comma.
QChar ExcelSeparator(const QLocale& locale) {
    return locale.decimalPoint() == QStringLiteral(",") ? u';' : u',';
}

}  // namespace

CsvWriter::CsvWriter(OutputContext context) : TableListingWriter(std::move(context)) {}

bool CsvWriter::StartTable() {
    row_.clear();
    rowStarted_ = false;
    const bool forExcel = context_.target.Kind == OutputKind::CsvForExcel;
    separator_ = forExcel ? ExcelSeparator(context_.locale) : u',';
    if (!OpenOutput())
        return false;
    // Excel takes a file for UTF-8 only when it begins with a byte-order
    // mark; without one it reads names in the system's old code page.
    if (forExcel)
        Write(QString(QChar(0xFEFF)));
    return true;
}

void CsvWriter::StartField() {
    if (rowStarted_)
        row_ += separator_;
    rowStarted_ = true;
}

void CsvWriter::AddText(const QString& text) {
    StartField();
    AppendCsvText(row_, text);
}

void CsvWriter::AddValue(const QString& value) {
    StartField();
    row_ += CsvField(value);
}

void CsvWriter::AddTime(const IsoTime& time) {
    // Calc reads a local ISO time as a date and time, but one with its
    // offset only as text: the offset gets a column of its own.
    AddValue(time.LocalTime());
    AddValue(time.Offset());
}

void CsvWriter::EndRow() {
    Line(row_);
    row_.clear();
    rowStarted_ = false;
}

}  // namespace zorvel
