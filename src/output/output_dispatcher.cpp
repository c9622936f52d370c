// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_dispatcher.h"

namespace zorvel {

// Stands between the walk and one writer, passing calls on and dropping empty blocks of folders
// other than the current root. The root starts as the settings' path and changes with BeginRoot,
// which must therefore come before the blocks of that root. The writer is held by plain pointer
// and not deleted here, so it must outlive this object, as must the settings.
OutputDispatcher::OutputDispatcher(const Settings& settings, OutputSink* writer)
    : settings_(settings), writer_(writer), root_(settings.Path) {}

void OutputDispatcher::BeginListing() {
    // Goes back to the settings' path, so that the last root of an earlier listing does not carry
    // over.
    root_ = settings_.Path;
    if (writer_ != nullptr)
        writer_->BeginListing();
}

void OutputDispatcher::BeginRoot(std::int32_t position, const QString& rootPath) {
    root_ = rootPath;
    if (writer_ != nullptr)
        writer_->BeginRoot(position, rootPath);
}

void OutputDispatcher::WriteFolderBlock(const QString& folderPath,
                                        std::span<const FileRecord> entries,
                                        std::span<const std::int32_t> order,
                                        const QString& summaryLine) {
    // The paths are compared as strings: a root spelt differently here than in BeginRoot would
    // count as a subfolder.
    if (order.empty() && folderPath != root_)
        return;
    if (writer_ != nullptr)
        writer_->WriteFolderBlock(folderPath, entries, order, summaryLine);
}

void OutputDispatcher::HandOverFolderBlock(const QString& folderPath,
                                           std::vector<FileRecord>&& entries,
                                           std::vector<std::int32_t>&& order,
                                           const QString& summaryLine) {
    // Same rule as WriteFolderBlock. A dropped block leaves the caller's vectors untouched, as
    // nothing is moved before this test.
    if (order.empty() && folderPath != root_)
        return;
    if (writer_ != nullptr)
        writer_->HandOverFolderBlock(folderPath, std::move(entries), std::move(order), summaryLine);
}

void OutputDispatcher::WriteFolderHeading(const QString& folderPath) {
    if (writer_ != nullptr)
        writer_->WriteFolderHeading(folderPath);
}

void OutputDispatcher::WriteFileLine(const FileRecord& entry) {
    if (writer_ != nullptr)
        writer_->WriteFileLine(entry);
}

void OutputDispatcher::WriteDirectoryLine(std::int32_t index) {
    if (writer_ != nullptr)
        writer_->WriteDirectoryLine(index);
}

void OutputDispatcher::EndListing() {
    if (writer_ != nullptr)
        writer_->EndListing();
}

void OutputDispatcher::CancelListing() {
    if (writer_ != nullptr)
        writer_->CancelListing();
}

void OutputDispatcher::AbandonListing() {
    if (writer_ != nullptr)
        writer_->AbandonListing();
}

const OutputStatus& OutputDispatcher::Status() const {
    return writer_ != nullptr ? writer_->Status() : noWriter_;
}

}  // namespace zorvel
