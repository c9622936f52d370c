#include "output/listing_writer.h"

#include "output/output_texts.h"
#include "settings/message_ids.h"
#include "util/paths.h"

namespace zorvel {

void ListingWriter::WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                                     std::span<const std::int32_t> order,
                                     const QString& summaryLine) {
    std::size_t written = 0;
    if (IsFormat(ListFormat::FullPathList)) {
        const QString folder = AddSeparator(folderPath);
        for (const std::int32_t index : order) {
            WriteFullPathLine(folder + entries[index].Name);
            KeepAliveStep(written);
        }
        return;
    }
    WriteFolderHeading(folderPath);
    for (const std::int32_t index : order) {
        WriteFileLine(entries[index]);
        KeepAliveStep(written);
    }
    WriteFolderSummary(summaryLine);
}

void ListingWriter::KeepAliveStep(std::size_t& written) const {
    if (context_.run.Progress != nullptr)
        zorvel::KeepAliveStep(written, *context_.run.Progress);
}

void ListingWriter::EndListing() {
    const std::int32_t format = Format();
    if (format == 2 || format == 3)
        WriteClosingBreak();
    if (format >= 1 && format <= 3)
        WriteTotalsLine(MakeTotalsLine(context_));
    if (format >= 0 && format <= 3)
        WriteFreeSpaceLine(MakeFreeSpaceLine(context_, context_.settings.Path));
    FinishListing();
}

bool FileListingWriter::OpenOutput() {
    if (context_.memoryOutput != nullptr) {
        file_.OpenInMemory(*context_.memoryOutput);
        return true;
    }
    if (file_.Open(context_.run.OutputFileName, !context_.run.OutputNoFollow))
        return true;
    ReportFailure();
    return false;
}

void FileListingWriter::EndLine() {
    file_.EndLine();
    if (file_.Failed())
        ReportFailure();
}

void FileListingWriter::FinishListing() {
    if (!file_.Commit())
        ReportFailure();
}

void FileListingWriter::CancelListing() {
    if (file_.Failed())
        file_.Discard();
    else if (!file_.Commit())
        ReportFailure();
}

void FileListingWriter::ReportFailure() {
    RunState& run = context_.run;
    if (!run.OutputError.isEmpty())
        return;
    run.OutputError = context_.messages.msg(kMsgCannotWrite) + QStringLiteral(" \"") +
                      ListingText(run.OutputFileName) + QStringLiteral("\": ") + file_.Error();
    run.CancelRequested = true;
}

}  // namespace zorvel
