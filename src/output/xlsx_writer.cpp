// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "output/output_texts.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

// Excel counts a date from 1900 on; an earlier time stays its ISO text.
constexpr int kFirstExcelYear = 1900;
// The width of a column, in characters: at least a head's, at most what
// still leaves room for the next column on a screen.
constexpr qsizetype kNarrowestColumn = 6;
constexpr qsizetype kWidestColumn = 80;
// The characters a cell holds, as Excel and libxlsxwriter count them (code
// points).
constexpr qsizetype kCellCharacters = 32767;
// How much of the finished workbook is copied into the listing at a time.
constexpr qint64 kCopyPiece = 1 << 20;

int Digits(QLatin1StringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (text[i].unicode() - '0');
    return value;
}

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether "_xHHHH_" begins at from: Excel reads that in a string as the
// character U+HHHH.
bool IsEscapeAt(const QString& text, qsizetype from) {
    if (from + 7 > text.size() || text[from] != u'_' || text[from + 1] != u'x' ||
        text[from + 6] != u'_')
        return false;
    return std::all_of(text.begin() + from + 2, text.begin() + from + 6, IsHexDigit);
}

// text as a string cell shows it: the "_" of every "_xHHHH_" in it written
// as the escape of "_", so that a name such as "_x0041_" is not read as "A".
QString CellText(const QString& text) {
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString cell;
    cell.reserve(text.size() + 7);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsEscapeAt(text, i))
            cell += QStringLiteral("_x005F");
        cell += text[i];
    }
    return cell;
}

// Cuts cell to what a cell holds, never within a surrogate pair; true when
// it was longer.
bool CutToCell(QString& cell) {
    if (cell.size() <= kCellCharacters)
        return false;
    qsizetype units = 0;
    for (qsizetype characters = 0; characters < kCellCharacters && units < cell.size();
         ++characters)
        units += cell[units].isHighSurrogate() && units + 1 < cell.size() ? 2 : 1;
    if (units >= cell.size())
        return false;
    cell.truncate(units);
    return true;
}

}  // namespace

XlsxWriter::XlsxWriter(OutputContext context, std::uint32_t dataRowsPerSheet)
    : TableListingWriter(std::move(context)),
      dataRowsPerSheet_(std::max<std::uint32_t>(dataRowsPerSheet, 1)) {}

XlsxWriter::~XlsxWriter() {
    DropWorkbook();
}

bool XlsxWriter::Check(lxw_error error) {
    if (error == LXW_NO_ERROR)
        return true;
    if (!failed_)
        FailFor(QString::fromUtf8(lxw_strerror(error)));
    failed_ = true;
    return false;
}

bool XlsxWriter::StartTable() {
    DropWorkbook();
    failed_ = false;
    sheetNumber_ = 0;
    heads_.clear();
    if (!OpenOutput())
        return false;
    // The workbook and the rows libxlsxwriter keeps aside while it writes
    // are made in a folder only the user can open.
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorvel-XXXXXX"));
    if (!folder_->isValid()) {
        failed_ = true;
        FailFor(folder_->errorString());
        return false;
    }
    folderPath_ = QFile::encodeName(folder_->path());
    bookPath_ = folderPath_ + "/listing.xlsx";
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folderPath_.data();
    book_ = workbook_new_opt(bookPath_.constData(), &options);
    if (book_ == nullptr)
        return Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    headFormat_ = workbook_add_format(book_);
    format_set_bold(headFormat_);
    dateFormat_ = workbook_add_format(book_);
    format_set_num_format(dateFormat_, "yyyy-mm-dd hh:mm:ss");
    return StartSheet();
}

bool XlsxWriter::StartSheet() {
    ++sheetNumber_;
    QString name = context_.messages.msg(kMsgXlsxSheetName);
    if (sheetNumber_ > 1)
        name += u' ' + QString::number(sheetNumber_);
    // A sheet's name is short and free of the characters Excel keeps for
    // references; the translation is trusted no further than that.
    if (workbook_validate_sheet_name(book_, name.toUtf8().constData()) != LXW_NO_ERROR)
        name = QStringLiteral("Sheet") + QString::number(sheetNumber_);
    sheet_ = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (sheet_ == nullptr)
        return Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    worksheet_freeze_panes(sheet_, 1, 0);
    row_ = 0;
    column_ = 0;
    widths_.clear();
    for (const QString& head : heads_) {
        NoteWidth(head.size());
        WriteString(head, headFormat_);
        ++column_;
    }
    if (!heads_.isEmpty()) {
        row_ = 1;
        column_ = 0;
    }
    return !failed_;
}

void XlsxWriter::EndSheet() {
    if (sheet_ == nullptr || failed_)
        return;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        const double width =
            static_cast<double>(std::clamp(widths_[c] + 2, kNarrowestColumn, kWidestColumn));
        const auto column = static_cast<lxw_col_t>(c);
        Check(worksheet_set_column(sheet_, column, column, width, nullptr));
    }
    if (!widths_.empty() && row_ > 0) {
        Check(worksheet_autofilter(sheet_, 0, 0, row_ - 1,
                                   static_cast<lxw_col_t>(widths_.size() - 1)));
    }
    sheet_ = nullptr;
}

bool XlsxWriter::NextCell() {
    if (book_ == nullptr || failed_)
        return false;
    if (column_ == 0 && row_ > dataRowsPerSheet_) {
        EndSheet();
        return StartSheet();
    }
    return true;
}

void XlsxWriter::NoteWidth(qsizetype characters) {
    if (widths_.size() <= column_)
        widths_.resize(column_ + 1, 0);
    widths_[column_] = std::max(widths_[column_], characters);
}

void XlsxWriter::WriteString(const QString& shown, lxw_format* format) {
    QString cell = CellText(shown);
    // A deep path may be longer than a cell holds: it is cut, and the run
    // says so, rather than losing the listing.
    if (CutToCell(cell))
        Notify(context_.messages.msg(kMsgXlsxTextsCut));
    Check(worksheet_write_string(sheet_, row_, column_, cell.toUtf8().constData(), format));
}

void XlsxWriter::AddText(const QString& text) {
    if (!NextCell())
        return;
    const bool head = sheetNumber_ == 1 && row_ == 0;
    const QString shown = ListingText(text);
    if (head)
        heads_ << shown;
    NoteWidth(shown.size());
    WriteString(shown, head ? headFormat_ : nullptr);
    ++column_;
}

void XlsxWriter::AddNumber(const QString& digits) {
    if (!NextCell())
        return;
    if (!digits.isEmpty()) {
        NoteWidth(digits.size());
        Check(worksheet_write_number(sheet_, row_, column_, digits.toDouble(), nullptr));
    }
    ++column_;
}

void XlsxWriter::AddTime(const IsoTime& time) {
    if (!NextCell())
        return;
    // "2026-03-02T09:41:00": a local date and time, a date cell from 1900 on.
    const QLatin1StringView local = time.LocalTime();
    NoteWidth(local.size());
    lxw_datetime date{};
    date.year = Digits(local, 0, 4);
    date.month = Digits(local, 5, 2);
    date.day = Digits(local, 8, 2);
    date.hour = Digits(local, 11, 2);
    date.min = Digits(local, 14, 2);
    date.sec = Digits(local, 17, 2);
    if (date.year >= kFirstExcelYear)
        Check(worksheet_write_datetime(sheet_, row_, column_, &date, dateFormat_));
    else
        WriteString(local, nullptr);
    ++column_;
    // The offset stays text: a spreadsheet has no time below zero.
    if (!NextCell())
        return;
    NoteWidth(time.Offset().size());
    WriteString(time.Offset(), nullptr);
    ++column_;
}

void XlsxWriter::AddOtherValue(const DataValue& value) {
    if (!NextCell())
        return;
    // A truth value is a cell of its own kind; a time with its offset stays
    // whole as text, as the CSV writes it.
    if (value.kind == DataValue::Kind::Bool) {
        NoteWidth(value.text.size());
        Check(worksheet_write_boolean(sheet_, row_, column_, value.text == QLatin1String("true"),
                                      nullptr));
    } else if (!value.text.isEmpty()) {
        NoteWidth(value.text.size());
        WriteString(value.text, nullptr);
    }
    ++column_;
}

void XlsxWriter::EndRow() {
    if (book_ == nullptr || failed_)
        return;
    ++row_;
    column_ = 0;
}

bool XlsxWriter::CloseAndCopy() {
    if (book_ == nullptr || failed_)
        return false;
    EndSheet();
    lxw_workbook* book = book_;
    book_ = nullptr;
    if (!Check(workbook_close(book)))
        return false;
    QFile made(QFile::decodeName(bookPath_));
    if (!made.open(QIODevice::ReadOnly)) {
        failed_ = true;
        FailFor(made.errorString());
        return false;
    }
    while (!made.atEnd() && !Status().Failed()) {
        const QByteArray piece = made.read(kCopyPiece);
        if (piece.isEmpty() && made.error() != QFileDevice::NoError) {
            failed_ = true;
            FailFor(made.errorString());
            return false;
        }
        WriteBytes(piece);
    }
    folder_.reset();
    return !Status().Failed();
}

void XlsxWriter::DropWorkbook() {
    if (book_ != nullptr)
        lxw_workbook_free(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    folder_.reset();
}

void XlsxWriter::FinishListing() {
    if (CloseAndCopy())
        FileListingWriter::FinishListing();
    else
        FileListingWriter::AbandonListing();
    DropWorkbook();
}

void XlsxWriter::CancelListing() {
    if (CloseAndCopy())
        FileListingWriter::CancelListing();
    else
        FileListingWriter::AbandonListing();
    DropWorkbook();
}

void XlsxWriter::AbandonListing() {
    DropWorkbook();
    FileListingWriter::AbandonListing();
}

}  // namespace zorvel
