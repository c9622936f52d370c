#include "output/output_dispatcher.h"

#include "settings/message_ids.h"

namespace zorvel {

OutputDispatcher::OutputDispatcher(const Settings& settings, const MessageTable& messages,
                                   RunState& run, Writers writers)
    : settings_(settings), messages_(messages), run_(run), writers_(writers) {}

OutputSink* OutputDispatcher::Writer() const {
    switch (run_.Kind) {
        case OutputKind::FixedText:
        case OutputKind::TabText:
            return writers_.text;
        case OutputKind::Html:
            return writers_.html;
        case OutputKind::Printer:
            return writers_.printer;
    }
    return nullptr;
}

void OutputDispatcher::BeginListing() {
    if (OutputSink* writer = Writer()) {
        writer->BeginListing();
        return;
    }
    // A printer run without a printer cannot be produced; say so rather
    // than end as if it had been.
    if (run_.Kind == OutputKind::Printer && run_.OutputError.isEmpty()) {
        run_.OutputError = messages_.msg(kMsgNoPrinter);
        run_.CancelRequested = true;
    }
}

void OutputDispatcher::WriteFolderBlock(const QString& folderPath,
                                        std::span<const FileRecord> entries,
                                        std::span<const std::int32_t> order,
                                        const QString& summaryLine) {
    if (order.empty() && folderPath != settings_.Path)
        return;
    if (OutputSink* writer = Writer())
        writer->WriteFolderBlock(folderPath, entries, order, summaryLine);
}

void OutputDispatcher::WriteFolderHeading(const QString& folderPath) {
    if (OutputSink* writer = Writer())
        writer->WriteFolderHeading(folderPath);
}

void OutputDispatcher::WriteFileLine(const FileRecord& entry) {
    if (OutputSink* writer = Writer())
        writer->WriteFileLine(entry);
}

void OutputDispatcher::WriteDirectoryLine(std::int32_t index) {
    if (OutputSink* writer = Writer())
        writer->WriteDirectoryLine(index);
}

void OutputDispatcher::EndListing() {
    if (OutputSink* writer = Writer())
        writer->EndListing();
}

void OutputDispatcher::CancelListing() {
    if (OutputSink* writer = Writer())
        writer->CancelListing();
}

}  // namespace zorvel
