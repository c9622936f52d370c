// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/table_listing_writer.h"

#include <algorithm>

#include "scan/display_format.h"
#include "settings/message_ids.h"
#include "util/paths.h"

namespace zorvel {

// Turns a listing into table rows: an optional head row, then a row for each file entry or
// directory record, built cell by cell and closed with EndRow. StartListing clears the state of
// the previous listing and fixes the more columns, which the head row and the entry rows both
// walk. A folder heading sets the folder that later entries are placed in; in tree style FolderOf
// also follows the branch from line to line, so entries must arrive in listing order. Cells have
// no names of their own, so a head and its value must be added under the same condition and in the
// same order.
void TableListingWriter::StartListing() {
    blockFolder_.clear();
    treePath_.clear();
    treeLengths_.clear();
    dirPaths_.Reset();
    moreColumns_ = ShownMoreColumns(context_.settings);
    if (StartTable())
        WriteHeadRow();
}

void TableListingWriter::WriteHeadRow() {
    const MessageTable& messages = context_.messages;
    if (IsFormat(ListFormat::DirectoryView)) {
        AddText(messages.msg(kMsgCsvNameHead));
        // Indexed by DirColumn, so the order here must follow that enum as well as the order of
        // the cells in WriteDirectoryLine.
        const int dirHeads[] = {kMsgCsvFilesHead, kMsgCsvBytesHead, kMsgCsvTotalFilesHead,
                                kMsgCsvTotalBytesHead};
        for (int column = 0; column < kDirColumnCount; ++column) {
            if (Shows(static_cast<DirColumn>(column)))
                AddText(messages.msg(dirHeads[column]));
        }
        for (const int head : {kMsgCsvPathHead, kMsgCsvTypeHead, kMsgCsvLevelHead})
            AddText(messages.msg(head));
        EndRow();
        return;
    }
    const int fileHeads[] = {kMsgCsvNameHead, kMsgCsvShortNameHead, kMsgCsvSizeHead,
                             kMsgCsvModifiedHead, kMsgCsvAttributesHead};
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (Shows(static_cast<FileColumn>(column)))
            AddText(messages.msg(fileHeads[column]));
        // The date takes two heads, the second for the offset, so what AddTime writes for an entry
        // has to fill both.
        if (column == kColDate && Shows(kColDate))
            AddText(messages.msg(kMsgCsvOffsetHead));
    }
    for (const MoreColumnInfo* more : moreColumns_) {
        for (const MoreDataField& field : more->fields) {
            // A field with a negative csvHead has no column; AddMoreFields skips the same fields,
            // which keeps the rows in step.
            if (field.csvHead >= 0)
                AddText(messages.msg(field.csvHead));
        }
    }
    AddText(messages.msg(kMsgCsvPathHead));
    AddText(messages.msg(kMsgCsvTypeHead));
    EndRow();
}

void TableListingWriter::WriteFolderHeading(const QString& folderPath) {
    blockFolder_ = AddSeparator(folderPath);
    if (IsFormat(ListFormat::TreeStyle))
        StartTree();
}

void TableListingWriter::StartTree() {
    treePath_ = blockFolder_;
    // The first length is the listed folder's own and is never dropped, so the branch always has a
    // folder to fall back to.
    treeLengths_.assign(1, treePath_.size());
}

QString TableListingWriter::FolderOf(const FileRecord& entry) {
    if (!IsFormat(ListFormat::TreeStyle) || treeLengths_.empty())
        return blockFolder_;
    // A line at level L lies in the last folder line of level L - 1; a
    // folder line is the folder of the lines below it that follow. The
    // folders on the branch share one path buffer.
    const auto level = static_cast<std::size_t>(std::max(entry.Level, 0));
    // Only ever shortens: a level deeper than the known branch stays in its deepest folder. With a
    // listed path of 5 characters, folder "sub" at level 0 and a one-character separator make the
    // lengths 5, 9; a level 1 entry keeps both, the next level 0 entry cuts back to 5.
    treeLengths_.resize(std::min(treeLengths_.size(), level + 1));
    treePath_.truncate(treeLengths_.back());
    // Taken before the name is appended, since a folder's own row shows the folder it lies in.
    QString folder = treePath_;
    if (IsFolderRecord(entry)) {
        treePath_ += FoundName(entry);
        treePath_ += kPathSeparator;
        treeLengths_.push_back(treePath_.size());
    }
    return folder;
}

void TableListingWriter::WriteFileLine(const FileRecord& entry) {
    WriteEntryRow(FolderOf(entry), entry);
}

// Takes the folder from the caller and leaves the tree branch alone. The folder must already end
// in a separator, as the name is joined straight to it.
void TableListingWriter::WriteFullPathEntry(const QString& folder, const FileRecord& entry) {
    WriteEntryRow(folder, entry);
}

void TableListingWriter::WriteEntryRow(const QString& folder, const FileRecord& entry) {
    const QString name = FoundName(entry);
    if (Shows(kColName))
        AddText(name);
    if (Shows(kColShortName))
        AddText(entry.ShortName);
    // A folder gets an empty cell rather than none, so the cells after it stay under their heads.
    if (Shows(kColSize))
        AddNumber(IsFolderRecord(entry) ? QString() : QString::number(entry.Bytes));
    if (Shows(kColDate))
        AddTime(IsoTimeParts(entry.LastWriteTime));
    if (Shows(kColAttributes))
        AddText(AttributeLetters(entry));
    for (const MoreColumnInfo* more : moreColumns_)
        AddMoreFields(*more, entry);
    AddText(folder + name);
    AddText(TypeValue(entry));
    EndRow();
}

void TableListingWriter::AddMoreFields(const MoreColumnInfo& column, const FileRecord& entry) {
    for (const MoreDataField& field : column.fields) {
        if (field.csvHead < 0)
            continue;
        const DataValue value = field.value(entry);
        switch (value.kind) {
            case DataValue::Kind::Text:
                AddText(value.text);
                break;
            case DataValue::Kind::Number:
                AddNumber(value.text);
                break;
            // Passed on whole, as the kind is needed along with the text. A new kind needs a case
            // here, or its row comes out one cell short.
            case DataValue::Kind::Null:
            case DataValue::Kind::Made:
            case DataValue::Kind::Bool:
                AddOtherValue(value);
                break;
        }
    }
}

void TableListingWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    // Checked before the first cell is added, so a bad index leaves no partial row.
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    AddText(folder.Name);
    if (Shows(kColFiles))
        AddNumber(QString::number(folder.Files));
    if (Shows(kColDirSize))
        AddNumber(ByteTotalDigits(folder.Size));
    if (Shows(kColTotalFiles))
        AddNumber(QString::number(folder.TotalFiles));
    if (Shows(kColTotalSize))
        AddNumber(ByteTotalDigits(folder.TotalSize));
    AddText(dirPaths_.Next(folder));
    AddText(QStringLiteral("folder"));
    AddNumber(QString::number(folder.Level));
    EndRow();
}

}  // namespace zorvel
