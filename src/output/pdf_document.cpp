// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/pdf_document.h"

#include "output/paper_sizes.h"

#include "output/listing_file.h"
#include "output/listing_writer.h"
#include "output/output_texts.h"
#include "output/pdf_printer_device.h"
#include "output/printer_writer.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

// Builds a whole PDF listing in memory and hands it over only once it is complete. The listing
// calls go on to pages_, which draws on device_, and the device has bytes_ as its target from
// BeginListing until the listing ends or is cancelled. After a successful end, Keep passes bytes_
// to the caller's array, the context's memory output or the target file. BeginListing has to come
// first, since it connects bytes_ and clears an earlier failure.
class PdfPagesWriter final : public OutputSink {
  public:
    PdfPagesWriter(const OutputContext& context, std::unique_ptr<PdfPrinterDevice> device,
                   QByteArray* pdf)
        : context_(context),
          device_(std::move(device)),
          pages_(context, *device_, DocumentTitle::Folder),
          pdf_(pdf) {}

    void BeginListing() override {
        status_.Clear();
        bytes_.clear();
        device_->WriteToMemory(&bytes_);
        pages_.BeginListing();
    }
    void BeginRoot(std::int32_t position, const QString& rootPath) override {
        pages_.BeginRoot(position, rootPath);
    }
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order,
                          const QString& summaryLine) override {
        pages_.WriteFolderBlock(folderPath, entries, order, summaryLine);
    }
    void WriteFolderHeading(const QString& folderPath) override {
        pages_.WriteFolderHeading(folderPath);
    }
    void WriteFileLine(const FileRecord& entry) override { pages_.WriteFileLine(entry); }
    void WriteDirectoryLine(std::int32_t index) override { pages_.WriteDirectoryLine(index); }
    void EndListing() override {
        // The pages end while the device still has bytes_ as its target, so that the last of the
        // document lands there before the device is detached.
        pages_.EndListing();
        device_->WriteToMemory(nullptr);
        if (!pages_.Status().Failed())
            Keep();
        bytes_.clear();
    }
    // The document is only put in place at its end, so a cancelled or
    // failed run leaves the file as it was.
    void CancelListing() override {
        pages_.CancelListing();
        device_->WriteToMemory(nullptr);
        bytes_.clear();
    }
    void AbandonListing() override { CancelListing(); }
    // status_ fails only through Keep, which runs only when pages_ has not failed, so one failure
    // never hides another.
    const OutputStatus& Status() const override {
        return status_.Failed() ? status_ : pages_.Status();
    }

  private:
    // Puts the finished document where it goes.
    void Keep() {
        // The caller's array comes first: when it is set, neither memoryOutput nor the target file
        // is touched.
        if (pdf_ != nullptr) {
            *pdf_ = bytes_;
            return;
        }
        ListingFile file;
        if (context_.memoryOutput != nullptr) {
            file.OpenInMemory(*context_.memoryOutput);
        } else if (!file.Open(context_.target.OutputFileName, !context_.target.OutputNoFollow)) {
            ReportFailure(file);
            return;
        }
        file.WriteBytes(bytes_);
        if (!file.Commit())
            ReportFailure(file);
    }

    void ReportFailure(const ListingFile& file) {
        // ListingText turns a line break in the file name into "?", which keeps the message on one
        // line.
        status_.Fail(context_.messages.msg(kMsgCannotWrite) + QStringLiteral(" \"") +
                     ListingText(context_.target.OutputFileName) + QStringLiteral("\": ") +
                     ListingFileReason(context_.messages, file));
    }

    OutputContext context_;
    std::unique_ptr<PdfPrinterDevice> device_;
    // Declared after device_ because it is built from *device_ and has to be destroyed before it.
    PrinterWriter pages_;
    // Not owned; when it is not null, it must stay valid until EndListing returns.
    QByteArray* pdf_;
    QByteArray bytes_;
    OutputStatus status_;
};

}  // namespace

std::unique_ptr<OutputSink> MakePdfPagesWriter(const OutputContext& context,
                                               std::unique_ptr<PdfPrinterDevice> device,
                                               QByteArray* pdf) {
    return std::make_unique<PdfPagesWriter>(context, std::move(device), pdf);
}

std::unique_ptr<OutputSink> MakePdfDocumentWriter(const OutputContext& context) {
    auto device = std::make_unique<PdfPrinterDevice>(nullptr);
    // With LC_PAPER=en_US.UTF-8 and no LC_ALL this is en_US, even where context.locale is German.
    device->SetPaperLocale(PaperLocale(context.locale));
    return MakePdfPagesWriter(context, std::move(device));
}

}  // namespace zorvel
