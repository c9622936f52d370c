// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_pages.h"

#include <QDir>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "output/printer_setup.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

// A printer run asks for no file; nothing is ever chosen.
class NoFileChooser final : public OutputFileChooser {
  public:
    std::optional<ChosenOutputFile> Choose(const OutputFilePreset&) override {
        return std::nullopt;
    }
};

// The one place the preview has its pages drawn: a printer run whose
// device writes its document to pdfPath instead of the spooler. Without a
// printer (none installed, or none that can be reached) the pages are
// those of a PDF document, on the locale's paper.
ListingEnd DrawPages(const PreviewRequest& request, const QString& pdfPath) {
    std::unique_ptr<PrintSpooler> spooler = request.printerUsable ? MakeCupsSpooler() : nullptr;
    if (spooler && spooler->Destinations().value_or(QStringList()).isEmpty())
        spooler.reset();
    PdfPrinterDevice device(std::move(spooler));
    device.WriteToFile(pdfPath);
    ListingTarget target = request.target;
    target.RunTarget = OutputTarget::Printer;
    NoFileChooser chooser;
    OutputFilePreset preset;
    // A preview is never kept in the catalogue.
    Settings settings = request.settings;
    settings.KeepInCatalogue = false;
    return MakeListing(ListingRequest{settings, request.messages, target, &device, chooser, preset,
                                      ScreenFolderSource{}, request.makeProgress, request.reporter,
                                      UnreadableReport::Count, nullptr, nullptr, std::nullopt,
                                      QString()});
}

}  // namespace

std::optional<PreviewPages> MakePreviewPages(const PreviewRequest& request, ListingEnd* end) {
    // Private to the user (mode 0700) and removed with the pages.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                  QStringLiteral("/zorvel-preview-XXXXXX"));
    if (!folder->isValid()) {
        request.reporter.Show(MessageKind::Warning,
                              request.messages.msg(kMsgCannotWrite) + QStringLiteral(" \"") +
                                  folder->path() + QStringLiteral("\": ") + folder->errorString());
        *end = ListingEnd::NotProduced;
        return std::nullopt;
    }
    const QString pdfPath = folder->filePath(QStringLiteral("preview.pdf"));
    *end = DrawPages(request, pdfPath);
    if (*end != ListingEnd::Done)
        return std::nullopt;
    return PreviewPages(std::move(folder), pdfPath);
}

int PrintPreviewPages(const Settings& settings, const MessageTable& messages,
                      const QString& pdfPath, const QString& jobName, QString* error,
                      QString* printer, bool* paused) {
    // The printer and its job values as a printer run would set them up;
    // nothing is drawn on this device.
    PdfPrinterDevice device(MakeCupsSpooler());
    PrinterOffsets offsets;
    switch (SetUpPrintJob(settings, device, offsets)) {
        case PrinterSetup::Ready:
            break;
        case PrinterSetup::NoPrinter:
            *error = messages.msg(kMsgNoPrinter);
            return 0;
        case PrinterSetup::Unreachable:
            *error = messages.msg(kMsgSpoolerUnreachable);
            return 0;
        case PrinterSetup::TimedOut:
            *error = messages.msg(kMsgSpoolerTimedOut);
            return 0;
    }
    QString reason;
    const std::unique_ptr<PrintSpooler> spooler = MakeCupsSpooler();
    const int jobId = spooler->Submit(device.CurrentPrinterName(), pdfPath, jobName,
                                      device.JobAttributes(), &reason);
    if (jobId == 0)
        *error = messages.msg(kMsgJobRefused) + u' ' + reason;
    if (printer != nullptr)
        *printer = device.CurrentPrinterName();
    if (paused != nullptr)
        *paused = jobId != 0 && spooler->Paused(device.CurrentPrinterName());
    return jobId;
}

}  // namespace zorvel
