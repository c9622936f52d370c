// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/listing_writer.h"

#include "output/data_values.h"
#include "output/output_texts.h"
#include "scan/progress_view.h"
#include "settings/message_ids.h"
#include "util/paths.h"

namespace zorvel {

// The values in order are indexes into entries, used unchecked; they decide which files are
// written and in what sequence. A full path list gets neither heading nor summary, so summaryLine
// is dropped there.
void ListingWriter::WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                                     std::span<const std::int32_t> order,
                                     const QString& summaryLine) {
    if (IsFormat(ListFormat::FullPathList)) {
        std::size_t written = 0;
        const QString folder = AddSeparator(folderPath);
        for (const std::int32_t index : order) {
            WriteFullPathEntry(folder, entries[index]);
            KeepAliveStep(written);
        }
        return;
    }
    WriteFolderHeading(folderPath);
    WriteFileLines(entries, order);
    WriteFolderSummary(summaryLine);
}

// The count starts at zero on each call, so a folder with fewer lines than kKeepAliveInterval
// never triggers keepAlive from here.
void ListingWriter::WriteFileLines(std::span<const FileRecord> entries,
                                   std::span<const std::int32_t> order) {
    std::size_t written = 0;
    for (const std::int32_t index : order) {
        WriteFileLine(entries[index]);
        KeepAliveStep(written);
    }
}

void ListingWriter::WriteFullPathEntry(const QString& folder, const FileRecord& entry) {
    WriteFullPathLine(folder + FoundName(entry));
}

// The cached texts are dropped before StartListing, so that they are rebuilt from the context of
// this run.
void ListingWriter::BeginListing() {
    status_.Clear();
    texts_.reset();
    StartListing();
}

// Built on first use and kept until the next BeginListing, which ends the life of the returned
// reference. Const, yet the first call fills texts_ without a lock.
const RecordTexts& ListingWriter::Texts() const {
    if (!texts_)
        texts_.emplace(context_.messages, context_.locale, context_.listing.DatePattern);
    return *texts_;
}

// Counts first, then tests: the call comes after line kKeepAliveInterval, then after twice that
// many, and not at the first line.
void ListingWriter::KeepAliveStep(std::size_t& written) const {
    if (++written % kKeepAliveInterval == 0 && context_.keepAlive)
        context_.keepAlive();
}

// FinishListing must come last, because the file writers commit the file there.
void ListingWriter::EndListing() {
    const bool treeView = IsFormat(ListFormat::TreeStyle) || IsFormat(ListFormat::DirectoryView);
    const bool withTotals = treeView || IsFormat(ListFormat::IncludeSubdirectories);
    if (treeView)
        WriteClosingBreak();
    if (withTotals)
        WriteTotalsLine(MakeTotalsLine(context_));
    if (withTotals || IsFormat(ListFormat::NoSubdirectories))
        WriteFreeSpaceLines();
    FinishListing();
}

// One folder, or several on one disk: its free space, or an empty line.
// Several on different disks: one line for each that can tell, named by
// its folder.
void ListingWriter::WriteFreeSpaceLines() {
    // At least one folder is needed, since lines.front() is read below.
    const QStringList folders = ListedFolders(context_.settings);
    QStringList lines;
    for (const QString& folder : folders)
        lines.append(MakeFreeSpaceLine(context_, folder));
    // Compares the texts: two equal lines give a count of 2 for a size of 2, so one line is
    // written; two different ones give 1 and go on to the loop.
    if (lines.count(lines.front()) == lines.size()) {
        WriteFreeSpaceLine(lines.front());
        return;
    }
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (!lines[i].isEmpty())
            WriteFreeSpaceLine(folders[i] + QStringLiteral(": ") + lines[i]);
    }
}

// False without a reported failure means that the wait for a FIFO's reader was stopped.
bool FileListingWriter::OpenOutput() {
    if (context_.memoryOutput != nullptr) {
        file_.OpenInMemory(*context_.memoryOutput);
        return true;
    }
    const ListingTarget& target = context_.target;
    // OutputNoFollow sets two rules at once: links are not followed, and only a regular file is
    // accepted.
    const ListingFileRules rules{!target.OutputNoFollow, target.OutputNoFollow,
                                 context_.stopRequested};
    if (file_.Open(target.OutputFileName, rules))
        return true;
    // A wait for a FIFO's reader that the user ended is a cancelled run.
    if (file_.Failed())
        ReportFailure();
    return false;
}

// Lines are buffered, so a write error may surface only some lines after the one that met it.
void FileListingWriter::EndLine() {
    file_.EndLine();
    if (file_.Failed())
        ReportFailure();
}

void FileListingWriter::Utf8Line(std::string_view line) {
    file_.WriteUtf8Line(line);
    if (file_.Failed())
        ReportFailure();
}

void FileListingWriter::Utf8Lines(std::string_view lines) {
    file_.WriteUtf8Lines(lines);
    if (file_.Failed())
        ReportFailure();
}

void FileListingWriter::WriteBytes(const QByteArray& bytes) {
    file_.WriteBytes(bytes);
    if (file_.Failed())
        ReportFailure();
}

// A failed Commit drops the file but keeps its problem and reason, which ReportFailure still
// reads.
void FileListingWriter::FinishListing() {
    if (!file_.Commit())
        ReportFailure();
}

// A cancelled listing keeps the lines written so far: they are committed like a finished one.
// After a failure, already reported when it occurred, the file is only dropped.
void FileListingWriter::CancelListing() {
    if (file_.Failed())
        file_.Discard();
    else if (!file_.Commit())
        ReportFailure();
}

void FileListingWriter::AbandonListing() {
    file_.Discard();
}

QString ListingFileReason(const MessageTable& messages, const ListingFile& file) {
    switch (file.Problem()) {
        case ListingFileProblem::ForeignLink:
            return messages.msg(kMsgForeignLink);
        case ListingFileProblem::NotRegular:
            return messages.msg(kMsgNotRegularFile);
        case ListingFileProblem::Unsuitable:
            return messages.msg(kMsgCannotTakeListing);
        // For the kinds above, Error() holds just a near system reason, hence their own messages.
        default:
            return file.Error();
    }
}

void FileListingWriter::ReportFailure() {
    FailFor(ListingFileReason(context_.messages, file_));
}

void FileListingWriter::FailFor(const QString& reason) {
    QString text = context_.messages.msg(kMsgCannotWrite);
    text.append(QStringLiteral(" \""));
    text.append(ListingText(context_.target.OutputFileName));
    text.append(QStringLiteral("\": "));
    text.append(reason);
    Fail(text);
}

}  // namespace zorvel
