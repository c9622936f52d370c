// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_kinds.h"

#include <array>

#include "output/csv_writer.h"
#include "output/html_writer.h"
#include "output/json_writer.h"
#include "output/pdf_document.h"
#include "output/printer_writer.h"
#include "output/text_writer.h"
#include "output/web_page_writer.h"
#include "output/xlsx_writer.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

// The output of a kind whose device is missing: it fails as the listing
// begins, with its reason, and writes nothing.
class UnavailableOutput final : public OutputSink {
  public:
    // The reason is kept for the object's whole life, because BeginListing reports it again for
    // each listing.
    explicit UnavailableOutput(QString reason) : reason_(std::move(reason)) {}

    void BeginListing() override {
        // Clearing first removes the failure of an earlier listing, so that the status holds just
        // the one reported next.
        status_.Clear();
        status_.Fail(reason_);
    }
    // The failure is already in the status by now, so blocks and lines that still arrive are
    // ignored without adding another.
    void WriteFolderBlock(const QString&, std::span<const FileRecord>,
                          std::span<const std::int32_t>, const QString&) override {}
    void WriteFolderHeading(const QString&) override {}
    void WriteFileLine(const FileRecord&) override {}
    void WriteDirectoryLine(std::int32_t) override {}
    void EndListing() override {}
    void CancelListing() override {}
    void AbandonListing() override {}
    // Shows no failure until BeginListing has run; a caller that asks earlier does not learn that
    // the device is missing.
    const OutputStatus& Status() const override { return status_; }

  private:
    QString reason_;
    OutputStatus status_;
};

// The output of a listing that is only kept in the catalogue: it takes
// every line and writes none.
class NoOutput final : public OutputSink {
  public:
    // Nothing in this class records a failure, so a listing kept in the catalogue alone ends
    // without one from its output.
    void BeginListing() override { status_.Clear(); }
    void WriteFolderBlock(const QString&, std::span<const FileRecord>,
                          std::span<const std::int32_t>, const QString&) override {}
    void WriteFolderHeading(const QString&) override {}
    void WriteFileLine(const FileRecord&) override {}
    void WriteDirectoryLine(std::int32_t) override {}
    void EndListing() override {}
    void CancelListing() override {}
    void AbandonListing() override {}
    const OutputStatus& Status() const override { return status_; }

  private:
    OutputStatus status_;
};

// Has the same parameters as the other makers, though it uses neither, because the table stores
// them all as one type of function pointer.
std::unique_ptr<OutputSink> MakeNoOutput(const OutputContext&, PrinterDevice*) {
    return std::make_unique<NoOutput>();
}

std::unique_ptr<OutputSink> MakeTextWriter(const OutputContext& context, PrinterDevice*) {
    // One writer for both text kinds; it reads which one from the target.
    return std::make_unique<TextWriter>(context);
}

std::unique_ptr<OutputSink> MakeHtmlWriter(const OutputContext& context, PrinterDevice*) {
    return std::make_unique<HtmlWriter>(context);
}

std::unique_ptr<OutputSink> MakeWebPageWriter(const OutputContext& context, PrinterDevice*) {
    return std::make_unique<WebPageWriter>(context);
}

// Serves two rows of the table, Csv and CsvForExcel. The maker does not tell them apart; the kind
// reaches the writer inside the context, as target.Kind.
std::unique_ptr<OutputSink> MakeCsvWriter(const OutputContext& context, PrinterDevice*) {
    return std::make_unique<CsvWriter>(context);
}

std::unique_ptr<OutputSink> MakeXlsxWriter(const OutputContext& context, PrinterDevice*) {
    return std::make_unique<XlsxWriter>(context);
}

std::unique_ptr<OutputSink> MakeJsonWriter(const OutputContext& context, PrinterDevice*) {
    return std::make_unique<JsonWriter>(context);
}

std::unique_ptr<OutputSink> MakePdfWriter(const OutputContext& context, PrinterDevice*) {
    // The pages of the printer, without any printer.
    return MakePdfDocumentWriter(context);
}

std::unique_ptr<OutputSink> MakePrinterWriter(const OutputContext& context,
                                              PrinterDevice* printer) {
    // Gives a sink that fails instead of nullptr: OutputDispatcher takes a null writer as an
    // output that produces nothing and cannot fail, so the user would never hear that the printer
    // is missing.
    if (printer == nullptr)
        return std::make_unique<UnavailableOutput>(context.messages.msg(kMsgNoPrinter));
    return std::make_unique<PrinterWriter>(context, *printer);
}

// One row for each kind, with its letter, target, dialog texts and maker. Kinds and letters must
// be unique, because the searches below stop at the first match and a second row would never be
// found. The array takes its size from the rows, so a new one needs no count changed.
constexpr std::array kOutputKinds = {
    OutputKindEntry{OutputKind::FixedText, 't', OutputTarget::File, kMsgTextType, "*.txt", ".txt",
                    MakeTextWriter},
    OutputKindEntry{OutputKind::TabText, 'a', OutputTarget::File, kMsgTabTextType, "*.txt", ".txt",
                    MakeTextWriter},
    OutputKindEntry{OutputKind::Html, 'h', OutputTarget::File, kMsgHtmlType, "*.htm *.html",
                    ".html", MakeHtmlWriter},
    OutputKindEntry{OutputKind::WebPage, 'w', OutputTarget::File, kMsgWebPageType, "*.html",
                    ".html", MakeWebPageWriter},
    OutputKindEntry{OutputKind::Csv, 'c', OutputTarget::File, kMsgCsvType, "*.csv", ".csv",
                    MakeCsvWriter},
    OutputKindEntry{OutputKind::Json, 'j', OutputTarget::File, kMsgJsonType, "*.json", ".json",
                    MakeJsonWriter},
    OutputKindEntry{OutputKind::Pdf, 'd', OutputTarget::File, kMsgPdfType, "*.pdf", ".pdf",
                    MakePdfWriter},
    // The kinds added later come last of the file kinds, so that the save
    // dialog's types keep their places.
    OutputKindEntry{OutputKind::CsvForExcel, 'e', OutputTarget::File, kMsgCsvForExcelType, "*.csv",
                    ".csv", MakeCsvWriter},
    OutputKindEntry{OutputKind::Xlsx, 'x', OutputTarget::File, kMsgXlsxType, "*.xlsx", ".xlsx",
                    MakeXlsxWriter},
    // A file named with "/t p" only presets the save dialog, whose first
    // type is text.
    OutputKindEntry{OutputKind::Printer, 'p', OutputTarget::Printer, kNoFileType, "", ".txt",
                    MakePrinterWriter},
    // "/t k" keeps the listing in the catalogue and writes no file.
    OutputKindEntry{OutputKind::CatalogueOnly, 'k', OutputTarget::File, kNoFileType, "", "",
                    MakeNoOutput},
};

}  // namespace

// A view of the table itself, not a copy; it stays valid for the whole run.
std::span<const OutputKindEntry> OutputKinds() {
    return kOutputKinds;
}

// Gives nullptr for a kind without a row, which MakeListingWriter passes on as a null writer.
const OutputKindEntry* FindOutputKind(OutputKind kind) {
    for (const OutputKindEntry& entry : kOutputKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

// The case of the letter counts: 't' finds fixed text, while 'T' finds nothing and gives nullptr.
const OutputKindEntry* FindOutputKindByLetter(QChar letter) {
    for (const OutputKindEntry& entry : kOutputKinds) {
        if (letter == QLatin1Char(entry.letter))
            return &entry;
    }
    return nullptr;
}

// Keeps the order of the table, so moving a row there also moves its type in a list built from
// this result.
std::vector<const OutputKindEntry*> FileOutputKinds() {
    std::vector<const OutputKindEntry*> kinds;
    for (const OutputKindEntry& entry : kOutputKinds) {
        if (entry.IsFileType())
            kinds.push_back(&entry);
    }
    return kinds;
}

// The kind comes from the context's target, and printer matters to the Printer kind alone, so it
// may be nullptr for the others. The caller owns the sink. A null result means that the kind has
// no row; CatalogueOnly has one and gives a real sink that writes nothing.
std::unique_ptr<OutputSink> MakeListingWriter(const OutputContext& context,
                                              PrinterDevice* printer) {
    const OutputKindEntry* entry = FindOutputKind(context.target.Kind);
    return entry != nullptr ? entry->makeWriter(context, printer) : nullptr;
}

}  // namespace zorvel
