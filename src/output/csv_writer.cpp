// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/csv_writer.h"

#include "output/data_values.h"
#include "scan/display_format.h"
#include "settings/message_ids.h"
#include "util/paths.h"

namespace zorvel {

CsvWriter::CsvWriter(OutputContext context) : FileListingWriter(std::move(context)) {}

void CsvWriter::StartListing() {
    blockFolder_.clear();
    treePath_.clear();
    treeLengths_.clear();
    if (OpenOutput())
        WriteRow(HeadRow());
}

QStringList CsvWriter::HeadRow() const {
    const MessageTable& messages = context_.messages;
    QStringList heads;
    if (IsFormat(ListFormat::DirectoryView)) {
        heads << messages.msg(kMsgCsvNameHead);
        const int dirHeads[] = {kMsgCsvFilesHead, kMsgCsvBytesHead, kMsgCsvTotalFilesHead,
                                kMsgCsvTotalBytesHead};
        for (int column = 0; column < kDirColumnCount; ++column) {
            if (Shows(static_cast<DirColumn>(column)))
                heads << messages.msg(dirHeads[column]);
        }
        return heads << messages.msg(kMsgCsvPathHead) << messages.msg(kMsgCsvTypeHead)
                     << messages.msg(kMsgCsvLevelHead);
    }
    const int fileHeads[] = {kMsgCsvNameHead, kMsgCsvShortNameHead, kMsgCsvSizeHead,
                             kMsgCsvModifiedHead, kMsgCsvAttributesHead};
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (Shows(static_cast<FileColumn>(column)))
            heads << messages.msg(fileHeads[column]);
        if (column == kColDate && Shows(kColDate))
            heads << messages.msg(kMsgCsvOffsetHead);
    }
    return heads << messages.msg(kMsgCsvPathHead) << messages.msg(kMsgCsvTypeHead);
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
    QStringList fields;
    const QString name = FoundName(entry);
    if (Shows(kColName))
        fields << name;
    if (Shows(kColShortName))
        fields << entry.ShortName;
    if (Shows(kColSize))
        fields << (IsFolderRecord(entry) ? QString() : QString::number(entry.Bytes));
    if (Shows(kColDate)) {
        // Calc reads a local ISO time as a date and time, but one with its
        // offset only as text: the offset gets a column of its own.
        const IsoTime time = IsoTimeParts(entry.LastWriteTime);
        fields << time.LocalTime() << time.Offset();
    }
    if (Shows(kColAttributes))
        fields << AttributeLetters(entry);
    fields << folder + name << TypeValue(entry);
    WriteRow(fields);
}

void CsvWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    QStringList fields;
    fields << folder.Name;
    if (Shows(kColFiles))
        fields << QString::number(folder.Files);
    if (Shows(kColDirSize))
        fields << ByteTotalDigits(folder.Size);
    if (Shows(kColTotalFiles))
        fields << QString::number(folder.TotalFiles);
    if (Shows(kColTotalSize))
        fields << ByteTotalDigits(folder.TotalSize);
    fields << dirPaths_.Next(folder) << QStringLiteral("folder") << QString::number(folder.Level);
    WriteRow(fields);
}

void CsvWriter::WriteRow(const QStringList& fields) {
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += u',';
        row += CsvField(fields[i]);
    }
    Line(row);
}

}  // namespace zorvel
