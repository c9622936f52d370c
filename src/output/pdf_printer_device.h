// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer device of this platform: pages are drawn with QPainter into a
// PDF at 1200 device pixels per inch, on the paper and printable area of the
// current destination's default media (or the chosen paper), and handed to
// the spooler when the document ends. The PDF can go to a file or into
// memory instead. Without a spooler the device is a PDF document of its own:
// no printer, the chosen paper or the locale's, no unprintable strips.

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <map>
#include <memory>

#include "output/cups_spooler.h"
#include "output/pdf_text_map.h"
#include "output/printer_device.h"

class QPainter;
class QPdfWriter;
class QFile;

namespace zorvel {

class PdfPrinterDevice final : public PrinterDevice {
  public:
    static constexpr int kPixelsPerInch = 1200;

    // spooler nullptr: a PDF document without any printer.
    explicit PdfPrinterDevice(std::unique_ptr<PrintSpooler> spooler);
    ~PdfPrinterDevice() override;
    PdfPrinterDevice(const PdfPrinterDevice&) = delete;
    PdfPrinterDevice& operator=(const PdfPrinterDevice&) = delete;

    // From now on a document that ends is written to pdfPath instead of
    // being handed to the spooler; "" hands it over again.
    void WriteToFile(const QString& pdfPath) { outputFile_ = pdfPath; }
    // From now on a document that ends is kept in bytes (replacing what
    // they held) instead of being handed to the spooler or written to a
    // file; nullptr hands it over again.
    void WriteToMemory(QByteArray* bytes) { outputBytes_ = bytes; }
    // The locale whose paper a page without a printer's default takes.
    void SetPaperLocale(const QLocale& locale);
    // The spooler's id of the last job handed over; 0 when none was.
    int LastJobId() const { return lastJobId_; }
    // The job attributes the next document goes with. Each job starts
    // without any: the printer's own values.
    std::vector<JobAttribute> JobAttributes() const;
    // The name and job attributes the last document that ended was made
    // with, so that pages kept in memory can be printed as they would have
    // been.
    const std::vector<JobAttribute>& LastJobAttributes() const { return lastAttributes_; }
    // Hands pdf, a document this device made, to the current printer as the
    // job of the last document, with its attributes. The job's id, or 0
    // with the reason in error.
    int SubmitDocument(const QByteArray& pdf, QString* error);

    QString DefaultPrinterName() const override;
    std::optional<QStringList> ReadPrinters() const override;
    QString CurrentPrinterName() const override;
    bool SelectPrinter(const QString& deviceName) override;

    bool SetOrientation(PrinterOrientation orientation) override;
    bool SetCopies(int copies) override;
    bool SetDuplex(int duplex) override;
    bool SetQuality(int quality) override;
    bool SetPaperBin(int paperBin) override;
    void SetPaperSize(const QString& paperSize) override;
    bool SpoolerTimedOut() const override;
    bool LastJobWaits() const override { return lastJobWaits_; }
    bool NeedsPrinter() const override { return spooler_ != nullptr; }

    void SetUnit(PrinterUnit unit) override { unit_ = unit; }
    PrinterUnit Unit() const override { return unit_; }
    double PrintableWidth() const override;
    double PrintableHeight() const override;
    double PixelWidthTwips() const override;
    double PixelHeightTwips() const override;
    DeviceCaps Caps() const override;

    void SetDocumentName(const QString& name) override { documentName_ = name; }

    void SetFontName(const QString& name) override { font_.setFamily(name); }
    void SetFontSize(double points) override;
    void SetFontBold(bool bold) override { font_.setBold(bold); }
    QString FontName() const override { return font_.family(); }
    double FontSize() const override { return font_.pointSizeF(); }
    bool FontBold() const override { return font_.bold(); }

    double CurrentX() const override { return FromPixels(x_); }
    double CurrentY() const override { return FromPixels(y_); }
    void SetCurrentX(double x) override { x_ = ToPixels(x); }
    void SetCurrentY(double y) override { y_ = ToPixels(y); }
    double TextWidth(const QString& text) const override;
    double LineHeight() const override;

    void Print(const QString& text, bool endLine) override;
    void SetDrawing(bool drawing) override { drawing_ = drawing; }
    void NewPage() override;
    bool EndDoc(QString* error) override;
    void KillDoc() override;

  private:
    // The sheet and its printable area in device pixels, in the current
    // orientation.
    struct Sheet {
        DeviceCaps caps;
        int printableWidth = 0;
        int printableHeight = 0;
    };

    const QString& Current() const;
    const Sheet& CurrentSheet() const;
    // Keeps value for attribute when the current printer supports it.
    bool Request(const QString& attribute, const QString& value);

    double PixelsPerUnit() const;
    double ToPixels(double value) const { return value * PixelsPerUnit(); }
    double FromPixels(double pixels) const { return pixels / PixelsPerUnit(); }
    // Metrics of the current font at the device's resolution.
    QFontMetricsF Metrics() const;

    PaperMedia ChosenMedia() const;
    bool Spooled() const { return spooler_ != nullptr && outputFile_.isEmpty() && !outputBytes_; }
    bool OpenDocument();
    // After a job: the position at the top, the job properties cleared.
    void ResetJob();
    void CloseDocument();
    // Gives the written document the characters it was drawn from.
    bool MendTextLayer(QString* error);
    QPageLayout PageLayout() const;

    std::unique_ptr<PrintSpooler> spooler_;
    mutable std::optional<QString> current_;
    const QString noPrinter_;
    mutable std::optional<Sheet> sheet_;
    PrinterOrientation orientation_ = PrinterOrientation::Portrait;
    std::map<QString, QString> attributes_;
    QString paperSize_;
    QLocale paperLocale_;

    PrinterUnit unit_ = PrinterUnit::Pixels;
    QFont font_;
    double x_ = 0;
    double y_ = 0;
    bool drawing_ = true;

    QString documentName_;
    QString outputFile_;
    QByteArray* outputBytes_ = nullptr;
    int lastJobId_ = 0;
    bool lastJobWaits_ = false;
    std::vector<JobAttribute> lastAttributes_;
    QString lastDocumentName_;

    // Measures texts before and while a document is open.
    mutable QBuffer measureBuffer_;
    mutable std::unique_ptr<QPdfWriter> measure_;
    // The open document.
    std::unique_ptr<QFile> file_;
    std::unique_ptr<QBuffer> memory_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    QString openError_;
    PdfTextMap textMap_;
};

}  // namespace zorvel
