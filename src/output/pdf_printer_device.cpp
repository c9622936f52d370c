// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/pdf_printer_device.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cmath>

#include "output/paper_sizes.h"

namespace zorvel {

namespace {

// Turns a printer's drawing calls into one PDF per job and delivers it to a spooler, a named file
// or memory. Paper, orientation and printer choices feed a cached sheet measured in device pixels,
// which gives callers their printable area and the PDF its page layout. The document opens at the
// first drawn text or page break, taking its title and layout then, so these settings belong
// before any drawing. EndDoc closes the PDF, restores its text characters and delivers it, while
// KillDoc discards it. Both finish by clearing the paper, orientation and attributes for the next
// job.
constexpr double kMmPerInch = 25.4;
constexpr double kTwipsPerInch = 1440;
// The millimetre of the margin settings: 56.7/1440 inch.
constexpr double kTwipsPerMm = 56.7;

PaperMedia MediaOf(const PaperSizeEntry& paper, const QMarginsF& margins = QMarginsF()) {
    return PaperMedia{QString::fromLatin1(paper.pwgName), QSizeF(paper.widthMm, paper.heightMm),
                      margins};
}

// Rounds to whole device pixels: 210 mm / 25.4 * 1200 = 9921.26 becomes 9921.
int MmToPixels(double mm) {
    return static_cast<int>(std::lround(mm / kMmPerInch * PdfPrinterDevice::kPixelsPerInch));
}

double PixelsToMm(int pixels) {
    return pixels * kMmPerInch / PdfPrinterDevice::kPixelsPerInch;
}

}  // namespace

PdfPrinterDevice::PdfPrinterDevice(std::unique_ptr<PrintSpooler> spooler)
    : spooler_(std::move(spooler)), paperLocale_(PaperLocale(QLocale::system())) {}

// A document still open is dropped, not delivered, and a half-written output file is removed.
PdfPrinterDevice::~PdfPrinterDevice() {
    KillDoc();
}

QString PdfPrinterDevice::DefaultPrinterName() const {
    return spooler_ ? spooler_->DefaultDestination() : QString();
}

// No spooler gives an empty list, a definite "no printers"; an unset result comes from the
// spooler's own answer and stays distinct from it.
std::optional<QStringList> PdfPrinterDevice::ReadPrinters() const {
    if (!spooler_)
        return QStringList();
    return spooler_->Destinations();
}

bool PdfPrinterDevice::SpoolerTimedOut() const {
    return spooler_ && spooler_->TimedOut();
}

void PdfPrinterDevice::SetPaperLocale(const QLocale& locale) {
    paperLocale_ = locale;
    sheet_.reset();
}

// The cached sheet goes only when the size really changes. The old media request is erased first,
// so a paper the printer refuses cannot leave the previous paper's name in the job.
void PdfPrinterDevice::SetPaperSize(const QString& paperSize) {
    if (paperSize_ != paperSize)
        sheet_.reset();
    paperSize_ = paperSize;
    attributes_.erase(QStringLiteral("media"));
    // The printer is asked for the chosen paper where it offers it; where it
    // does not, the pages still have that size and the printer fits them.
    if (const PaperSizeEntry* paper = FindPaperSize(paperSize))
        Request(QStringLiteral("media"), QString::fromLatin1(paper->pwgName));
}

PaperMedia PdfPrinterDevice::ChosenMedia() const {
    const PaperSizeEntry* chosen = FindPaperSize(paperSize_);
    // An empty name also covers the device without a spooler, so the lines below may use spooler_
    // without checking it.
    if (Current().isEmpty())
        return MediaOf(chosen != nullptr ? *chosen : LocalePaper(paperLocale_));
    const std::optional<PaperMedia> printerDefault = spooler_->DefaultMedia(Current());
    // Order of preference: without a chosen paper the printer's default media, else the locale's
    // paper; with one, the printer's own entry for it, which brings its margins, else the plain
    // size with the default media's margins.
    if (chosen == nullptr)
        return printerDefault.value_or(MediaOf(LocalePaper(paperLocale_)));
    if (std::optional<PaperMedia> offered =
            spooler_->NamedMedia(Current(), QString::fromLatin1(chosen->pwgName)))
        return *offered;
    // The printer's margins stay where it has some.
    return MediaOf(*chosen, printerDefault ? printerDefault->marginsMm : QMarginsF());
}

// Finds the printer on first use and remembers it. An empty result means no printer, and callers
// test for it before touching spooler_. The cached sheet is dropped at that moment, so
// CurrentSheet must store its result after ChosenMedia has run, as it does.
const QString& PdfPrinterDevice::Current() const {
    if (!spooler_)
        return noPrinter_;
    if (!current_) {
        // Initially the default printer; where the spooler names none, its
        // first printer, so that a spooler with printers can always print.
        QString name = spooler_->DefaultDestination();
        if (name.isEmpty()) {
            const QStringList printers = spooler_->Destinations().value_or(QStringList());
            if (!printers.isEmpty())
                name = printers.first();
        }
        // Asked again next time while the spooler offers none.
        if (name.isEmpty())
            return noPrinter_;
        current_ = name;
        // The paper measured without a printer was the fallback.
        sheet_.reset();
    }
    return *current_;
}

QString PdfPrinterDevice::CurrentPrinterName() const {
    return Current();
}

// A name the spooler does not list changes nothing and returns false.
bool PdfPrinterDevice::SelectPrinter(const QString& deviceName) {
    if (!spooler_ || !spooler_->Destinations().value_or(QStringList()).contains(deviceName))
        return false;
    // Another printer comes with its own device mode.
    current_ = deviceName;
    sheet_.reset();
    attributes_.clear();
    orientation_ = PrinterOrientation::Portrait;
    return true;
}

// A refused value leaves an earlier value of the same attribute in place; callers that must not
// keep the old one erase it beforehand.
bool PdfPrinterDevice::Request(const QString& attribute, const QString& value) {
    if (Current().isEmpty() || !spooler_->Supports(Current(), attribute, value))
        return false;
    attributes_[attribute] = value;
    return true;
}

// With a spooler, a refusal returns before orientation_ changes, so the drawn pages and the job's
// attributes keep the same orientation.
bool PdfPrinterDevice::SetOrientation(PrinterOrientation orientation) {
    const bool portrait = orientation == PrinterOrientation::Portrait;
    // A document without a printer turns its pages itself.
    if (spooler_ && !Request(QStringLiteral("orientation-requested"),
                             portrait ? QStringLiteral("3") : QStringLiteral("4")))
        return false;
    if (orientation_ != orientation)
        sheet_.reset();
    orientation_ = orientation;
    return true;
}

bool PdfPrinterDevice::SetCopies(int copies) {
    return copies >= 1 && Request(QStringLiteral("copies"), QString::number(copies));
}

// Accepts 1 to 3 and takes the entry one below: 2 asks for two-sided-long-edge.
bool PdfPrinterDevice::SetDuplex(int duplex) {
    static const char* const sides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
    if (duplex < 1 || duplex > 3)
        return false;
    return Request(QStringLiteral("sides"), QString::fromLatin1(sides[duplex - 1]));
}

bool PdfPrinterDevice::SetQuality(int quality) {
    // Only Draft asks for draft; the default Low prints at the printer's
    // normal quality.
    static const char* const qualities[] = {"3", "4", "4", "5"};
    // Valid qualities run from -1 down to -4 and are turned into indexes 0 to 3: -1 gives entry 0,
    // "3", and -4 gives entry 3, "5".
    if (quality > -1 || quality < -4)
        return false;
    return Request(QStringLiteral("print-quality"), QString::fromLatin1(qualities[-quality - 1]));
}

bool PdfPrinterDevice::SetPaperBin(int paperBin) {
    static const char* const sources[] = {"bottom", "middle", "manual"};
    if (paperBin < 1 || paperBin > 4)
        return false;
    // The first bin is the printer's own default tray: nothing is asked.
    attributes_.erase(QStringLiteral("media-source"));
    if (paperBin == 1)
        return true;
    // Bins 2 to 4 map to entries 0 to 2, so bin 4 asks for "manual". As the old request is already
    // erased, a refused bin leaves the job without any tray request.
    return Request(QStringLiteral("media-source"), QString::fromLatin1(sources[paperBin - 2]));
}

std::vector<JobAttribute> PdfPrinterDevice::JobAttributes() const {
    return {attributes_.begin(), attributes_.end()};
}

// Measures the paper once and keeps the result until the printer, paper, locale or orientation
// changes. Every code path that changes one of these has to reset sheet_, or the pages would keep
// the old size.
const PdfPrinterDevice::Sheet& PdfPrinterDevice::CurrentSheet() const {
    if (sheet_)
        return *sheet_;
    const PaperMedia media = ChosenMedia();
    QSizeF size = media.sizeMm;
    QMarginsF margins = media.marginsMm;
    if (orientation_ == PrinterOrientation::Landscape) {
        // The page is turned a quarter counter-clockwise on the sheet: its
        // top lies along the sheet's left edge.
        size.transpose();
        // QMarginsF takes left, top, right, bottom. With upright margins of 5 mm at the top and 12
        // mm at the bottom, the landscape page gets 12 mm on its left and 5 mm on its right.
        margins = QMarginsF(media.marginsMm.bottom(), media.marginsMm.left(), media.marginsMm.top(),
                            media.marginsMm.right());
    }
    Sheet sheet;
    sheet.caps.physicalWidth = MmToPixels(size.width());
    sheet.caps.physicalHeight = MmToPixels(size.height());
    sheet.caps.physicalOffsetX = MmToPixels(margins.left());
    sheet.caps.physicalOffsetY = MmToPixels(margins.top());
    // Subtracting margins already rounded to pixels keeps the sum exact: offset, printable width
    // and right margin add up to the physical width, which PageLayout relies on to recover the
    // right margin.
    sheet.printableWidth =
        sheet.caps.physicalWidth - sheet.caps.physicalOffsetX - MmToPixels(margins.right());
    sheet.printableHeight =
        sheet.caps.physicalHeight - sheet.caps.physicalOffsetY - MmToPixels(margins.bottom());
    sheet_ = sheet;
    return *sheet_;
}

double PdfPrinterDevice::PixelsPerUnit() const {
    switch (unit_) {
        case PrinterUnit::Pixels:
            return 1;
        case PrinterUnit::Inches:
            return kPixelsPerInch;
        case PrinterUnit::Millimetres:
            // 1200 * 56.7 / 1440 = 47.25 pixels for each millimetre of the settings, slightly more
            // than the 47.24 of a true millimetre used for paper.
            return kPixelsPerInch * kTwipsPerMm / kTwipsPerInch;
    }
    return 1;
}

double PdfPrinterDevice::PrintableWidth() const {
    return FromPixels(CurrentSheet().printableWidth);
}

double PdfPrinterDevice::PrintableHeight() const {
    return FromPixels(CurrentSheet().printableHeight);
}

double PdfPrinterDevice::PixelWidthTwips() const {
    // 1440 / 1200 = 1.2 twips for each pixel.
    return kTwipsPerInch / kPixelsPerInch;
}

double PdfPrinterDevice::PixelHeightTwips() const {
    return kTwipsPerInch / kPixelsPerInch;
}

DeviceCaps PdfPrinterDevice::Caps() const {
    return CurrentSheet().caps;
}

void PdfPrinterDevice::SetFontSize(double points) {
    // Zero and negative sizes are ignored and the font keeps its size; QFont does not accept them.
    if (points > 0)
        font_.setPointSizeF(points);
}

// A second PDF writer, which is never drawn on, serves as the measuring device. Text can thus be
// measured before a document is open, and at 1200 pixels per inch rather than the screen's
// resolution.
QFontMetricsF PdfPrinterDevice::Metrics() const {
    if (!measure_) {
        measureBuffer_.open(QIODevice::WriteOnly);
        measure_ = std::make_unique<QPdfWriter>(&measureBuffer_);
        measure_->setResolution(kPixelsPerInch);
    }
    return QFontMetricsF(font_, measure_.get());
}

double PdfPrinterDevice::TextWidth(const QString& text) const {
    return FromPixels(Metrics().horizontalAdvance(text));
}

double PdfPrinterDevice::LineHeight() const {
    return FromPixels(Metrics().height());
}

// Rebuilds the margins from the pixel sheet instead of the media, so the PDF's paint area agrees
// with the printable size reported to callers.
QPageLayout PdfPrinterDevice::PageLayout() const {
    const Sheet& sheet = CurrentSheet();
    const DeviceCaps& caps = sheet.caps;
    const int right = caps.physicalWidth - caps.physicalOffsetX - sheet.printableWidth;
    const int bottom = caps.physicalHeight - caps.physicalOffsetY - sheet.printableHeight;
    const bool landscape = orientation_ == PrinterOrientation::Landscape;
    // The page size is given upright; the layout turns it.
    const QSizeF upright =
        landscape ? QSizeF(PixelsToMm(caps.physicalHeight), PixelsToMm(caps.physicalWidth))
                  : QSizeF(PixelsToMm(caps.physicalWidth), PixelsToMm(caps.physicalHeight));
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(PixelsToMm(caps.physicalOffsetX), PixelsToMm(caps.physicalOffsetY),
                                 PixelsToMm(right), PixelsToMm(bottom)),
                       QPageLayout::Millimeter);
}

// Does nothing when a document is already open. After a failure openError_ blocks further attempts
// until ResetJob clears it, so later drawing calls are skipped and EndDoc reports the first
// reason.
bool PdfPrinterDevice::OpenDocument() {
    if (painter_)
        return true;
    if (!openError_.isEmpty())
        return false;
    // Memory takes precedence over a named file; with neither, the pages go to a temporary file
    // that is deleted with its object.
    if (outputBytes_ != nullptr) {
        auto buffer = std::make_unique<QBuffer>();
        if (!buffer->open(QIODevice::WriteOnly)) {
            openError_ = buffer->errorString();
            return false;
        }
        memory_ = std::move(buffer);
    } else if (outputFile_.isEmpty()) {
        auto temporary = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                          QStringLiteral("/zorvel-XXXXXX.pdf"));
        if (!temporary->open()) {
            openError_ = temporary->errorString();
            return false;
        }
        file_ = std::move(temporary);
    } else {
        file_ = std::make_unique<QFile>(outputFile_);
        if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            openError_ = file_->errorString();
            file_.reset();
            return false;
        }
    }
    writer_ = std::make_unique<QPdfWriter>(memory_ ? static_cast<QIODevice*>(memory_.get())
                                                   : static_cast<QIODevice*>(file_.get()));
    writer_->setResolution(kPixelsPerInch);
    writer_->setTitle(documentName_);
    writer_->setCreator(QStringLiteral("Zorvel"));
    // The layout has to be set before the painter begins, since it shapes the first page.
    writer_->setPageLayout(PageLayout());
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        openError_ = QStringLiteral("cannot draw into the document");
        // Closes the devices but leaves their objects in place; EndDoc, finding openError_ set,
        // removes them through KillDoc.
        CloseDocument();
        return false;
    }
    painter_->setPen(Qt::black);
    return true;
}

// Advances the position as well as drawing. With drawing off no document is opened, yet an ended
// line still moves y_ down by the line height.
void PdfPrinterDevice::Print(const QString& text, bool endLine) {
    if (drawing_ && !OpenDocument())
        return;
    const QFontMetricsF metrics = Metrics();
    if (drawing_ && !text.isEmpty()) {
        painter_->setFont(font_);
        // y_ is the top of the line while drawText wants the baseline, hence the added ascent.
        painter_->drawText(QPointF(x_, y_ + metrics.ascent()), text);
        // Recording follows the drawing order, because PdfTextMap identifies glyphs by the order
        // of their first use.
        textMap_.Record(text, font_);
    }
    if (endLine) {
        y_ += metrics.height();
        x_ = 0;
    } else if (drawing_) {
        x_ += metrics.horizontalAdvance(text);
    }
}

void PdfPrinterDevice::NewPage() {
    if (drawing_ && !OpenDocument())
        return;
    if (drawing_)
        writer_->newPage();
    x_ = 0;
    y_ = 0;
}

// The painter ends first, which completes the PDF, then the writer goes, and last the device it
// wrote to is closed. file_ and memory_ themselves survive so that EndDoc can still read the
// result.
void PdfPrinterDevice::CloseDocument() {
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    writer_.reset();
    if (file_)
        file_->close();
    if (memory_)
        memory_->close();
}

bool PdfPrinterDevice::EndDoc(QString* error) {
    // The reason is copied out before KillDoc runs, since it may refer to openError_, which
    // KillDoc clears.
    const auto fail = [&](const QString& reason) {
        if (error != nullptr)
            *error = reason;
        KillDoc();
        return false;
    };
    lastJobId_ = 0;
    lastJobWaits_ = false;
    // A job in which nothing was drawn opens its document here and so still yields a PDF.
    if (!OpenDocument())
        return fail(openError_);
    CloseDocument();
    // Saved before ResetJob empties the attributes; SubmitDocument needs them to print the pages
    // later.
    lastAttributes_ = JobAttributes();
    lastDocumentName_ = documentName_;
    if (memory_) {
        *outputBytes_ = textMap_.Apply(memory_->data());
        memory_.reset();
        ResetJob();
        return true;
    }
    // Checked after closing, because closing flushes the buffered bytes and may itself fail.
    if (file_->error() != QFileDevice::NoError)
        return fail(file_->errorString());
    if (QString reason; !MendTextLayer(&reason))
        return fail(reason);
    const QString path = file_->fileName();
    bool done = true;
    if (Spooled()) {
        QString reason;
        lastJobId_ = spooler_->Submit(Current(), path, documentName_, JobAttributes(), &reason);
        // Job id 0 means the spooler refused. The job is still cleared below, and false is
        // returned with the spooler's reason.
        if (lastJobId_ == 0) {
            done = false;
            if (error != nullptr)
                *error = reason;
        } else {
            lastJobWaits_ = spooler_->Paused(Current());
        }
    }
    // A temporary document is removed with its file object.
    file_.reset();
    ResetJob();
    return done;
}

int PdfPrinterDevice::SubmitDocument(const QByteArray& pdf, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error != nullptr)
            *error = reason;
        return 0;
    };
    if (!spooler_ || Current().isEmpty())
        return fail(QStringLiteral("no printer"));
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zorvel-XXXXXX.pdf"));
    // The flush puts all bytes on disk before the spooler opens the file by name; the file is
    // deleted when this method returns.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return fail(file.errorString());
    return spooler_->Submit(Current(), file.fileName(), lastDocumentName_, lastAttributes_, error);
}

// Runs on the closed file and rewrites it under the same name, so the path given to the spooler
// stays valid. Unlike EndDoc's, this error pointer must not be null.
bool PdfPrinterDevice::MendTextLayer(QString* error) {
    if (textMap_.Empty())
        return true;
    QFile file(file_->fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray written = file.readAll();
    file.close();
    const QByteArray mended = textMap_.Apply(written);
    if (mended.size() == written.size() && mended == written)
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(mended) != mended.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void PdfPrinterDevice::ResetJob() {
    openError_.clear();
    textMap_.Clear();
    drawing_ = true;
    x_ = 0;
    y_ = 0;
    // The next job starts from the printer's own values, so that a value it
    // refuses then is not replaced by one an earlier job asked for.
    attributes_.clear();
    // The sheet is dropped only if this job changed the paper or orientation; otherwise the next
    // job reuses it without asking the spooler again.
    if (!paperSize_.isEmpty())
        sheet_.reset();
    paperSize_.clear();
    if (orientation_ != PrinterOrientation::Portrait)
        sheet_.reset();
    orientation_ = PrinterOrientation::Portrait;
}

void PdfPrinterDevice::KillDoc() {
    // Noted before anything is reset: a named file has to be removed explicitly, while a temporary
    // one goes with its object.
    const bool toFile = file_ && !outputFile_.isEmpty();
    CloseDocument();
    if (toFile)
        file_->remove();
    file_.reset();
    memory_.reset();
    ResetJob();
}

}  // namespace zorvel
