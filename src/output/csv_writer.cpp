// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/csv_writer.h"

#include "output/data_values.h"
#include "output/more_columns.h"
#include "scan/display_format.h"
#include "settings/message_ids.h"
#include "util/paths.h"

namespace zorvel {

namespace {

// The separator Excel splits a file it opens by: the list separator of the
// user's region, which is ";" wherever the decimal mark is a comma.
QChar ExcelSeparator(const QLocale& locale) {
    return locale.decimalPoint() == QStringLiteral(",") ? u';' : u',';
}

}  // namespace

CsvWriter::CsvWriter(OutputContext context) : FileListingWriter(std::move(context)) {}

void CsvWriter::StartListing() {
    blockFolder_.clear();
    treePath_.clear();
    treeLengths_.clear();
    const bool forExcel = context_.target.Kind == OutputKind::CsvForExcel;
    separator_ = forExcel ? ExcelSeparator(context_.locale) : u',';
    moreColumns_ = ShownMoreColumns(context_.settings);
    if (!OpenOutput())
        return;
    // Excel takes a file for UTF-8 only when it begins with a byte-order
    // mark; without one it reads names in the system's old code page.
    if (forExcel)
        Write(QString(QChar(0xFEFF)));
    Line(HeadRow());
}

void CsvWriter::AddText(QString& row, const QString& text) const {
    if (!row.isEmpty())
        row += separator_;
    AppendCsvText(row, text);
}

void CsvWriter::AddValue(QString& row, const QString& value) const {
    if (!row.isEmpty())
        row += separator_;
    row += CsvField(value);
}

QString CsvWriter::HeadRow() const {
    const MessageTable& messages = context_.messages;
    QString row;
    if (IsFormat(ListFormat::DirectoryView)) {
        AddText(row, messages.msg(kMsgCsvNameHead));
        const int dirHeads[] = {kMsgCsvFilesHead, kMsgCsvBytesHead, kMsgCsvTotalFilesHead,
                                kMsgCsvTotalBytesHead};
        for (int column = 0; column < kDirColumnCount; ++column) {
            if (Shows(static_cast<DirColumn>(column)))
                AddText(row, messages.msg(dirHeads[column]));
        }
        for (const int head : {kMsgCsvPathHead, kMsgCsvTypeHead, kMsgCsvLevelHead})
            AddText(row, messages.msg(head));
        return row;
    }
    const int fileHeads[] = {kMsgCsvNameHead, kMsgCsvShortNameHead, kMsgCsvSizeHead,
                             kMsgCsvModifiedHead, kMsgCsvAttributesHead};
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (Shows(static_cast<FileColumn>(column)))
            AddText(row, messages.msg(fileHeads[column]));
        if (column == kColDate && Shows(kColDate))
            AddText(row, messages.msg(kMsgCsvOffsetHead));
    }
    for (const MoreColumnInfo* more : ShownMoreColumns(context_.settings)) {
        for (const MoreDataField& field : more->fields) {
            if (field.csvHead >= 0)
                AddText(row, messages.msg(field.csvHead));
        }
    }
    AddText(row, messages.msg(kMsgCsvPathHead));
    AddText(row, messages.msg(kMsgCsvTypeHead));
    return row;
}

void CsvWriter::WriteFolderHeading(const QString& folderPath) {
    blockFolder_ = AddSeparator(folderPath);
    if (IsFormat(ListFormat::TreeStyle))
        StartTree();
}

void CsvWriter::StartTree() {
    treePath_ = blockFolder_;
    treeLengths_.assign(1, treePath_.size());
}

QString CsvWriter::FolderOf(const FileRecord& entry) {
    if (!IsFormat(ListFormat::TreeStyle) || treeLengths_.empty())
        return blockFolder_;
    // A line at level L lies in the last folder line of level L - 1; a
    // folder line is the folder of the lines below it that follow. The
    // folders on the branch share one path buffer.
    const auto level = static_cast<std::size_t>(std::max(entry.Level, 0));
    treeLengths_.resize(std::min(treeLengths_.size(), level + 1));
    treePath_.truncate(treeLengths_.back());
    QString folder = treePath_;
    if (IsFolderRecord(entry)) {
        treePath_ += FoundName(entry);
        treePath_ += kPathSeparator;
        treeLengths_.push_back(treePath_.size());
    }
    return folder;
}

void CsvWriter::WriteFileLine(const FileRecord& entry) {
    WriteEntryRow(FolderOf(entry), entry);
}

void CsvWriter::WriteFullPathEntry(const QString& folder, const FileRecord& entry) {
    WriteEntryRow(folder, entry);
}

void CsvWriter::WriteEntryRow(const QString& folder, const FileRecord& entry) {
    QString row;
    const QString name = FoundName(entry);
    if (Shows(kColName))
        AddText(row, name);
    if (Shows(kColShortName))
        AddText(row, entry.ShortName);
    if (Shows(kColSize))
        AddValue(row, IsFolderRecord(entry) ? QString() : QString::number(entry.Bytes));
    if (Shows(kColDate)) {
        // Calc reads a local ISO time as a date and time, but one with its
        // offset only as text: the offset gets a column of its own.
        const IsoTime time = IsoTimeParts(entry.LastWriteTime);
        AddValue(row, time.LocalTime());
        AddValue(row, time.Offset());
    }
    if (Shows(kColAttributes))
        AddText(row, AttributeLetters(entry));
    for (const MoreColumnInfo* more : moreColumns_)
        AddMoreFields(row, *more, entry);
    AddText(row, folder + name);
    AddText(row, TypeValue(entry));
    Line(row);
}

void CsvWriter::AddMoreFields(QString& row, const MoreColumnInfo& column,
                              const FileRecord& entry) const {
    for (const MoreDataField& field : column.fields) {
        if (field.csvHead < 0)
            continue;
        const DataValue value = field.value(entry);
        if (value.kind == DataValue::Kind::Text)
            AddText(row, value.text);
        else
            AddValue(row, value.text);
    }
}

void CsvWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    QString row;
    AddText(row, folder.Name);
    if (Shows(kColFiles))
        AddValue(row, QString::number(folder.Files));
    if (Shows(kColDirSize))
        AddValue(row, ByteTotalDigits(folder.Size));
    if (Shows(kColTotalFiles))
        AddValue(row, QString::number(folder.TotalFiles));
    if (Shows(kColTotalSize))
        AddValue(row, ByteTotalDigits(folder.TotalSize));
    AddText(row, dirPaths_.Next(folder));
    AddText(row, QStringLiteral("folder"));
    AddValue(row, QString::number(folder.Level));
    Line(row);
}

}  // namespace zorvel
