// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/printer_setup.h"

namespace zorvel {

namespace {

// Picks the configured printer, measures the strips it cannot print on and passes on the job's
// properties. SetUpPrintJob runs ApplyPrinterSetup first and goes on only when that returns Ready.
// The measuring is done in device pixels, and the offsets come out in the margin unit, which then
// becomes the device's unit for the job.
constexpr double kTwipsPerInch = 1440;
constexpr double kTwipsPerMm = 56.7;

PrinterOrientation OrientationOf(const Settings& settings) {
    return settings.Port ? PrinterOrientation::Portrait : PrinterOrientation::Landscape;
}

}  // namespace

// With pixels of 2.4/1440 inch, 100 pixels are 240/1440 inch: 240 / 56.7 = 4.23 mm, or 240 / 1440
// = 0.167 inch.
double PixelsToMarginUnit(double pixels, double pixelTwips, bool inches) {
    return pixels * pixelTwips / (inches ? kTwipsPerInch : kTwipsPerMm);
}

PrinterSetup ApplyPrinterSetup(const Settings& settings, PrinterDevice& device,
                               PrinterOffsets& offsets) {
    // A device that makes documents without a printer has none to choose.
    if (device.NeedsPrinter()) {
        const std::optional<QStringList> printers = device.ReadPrinters();
        // No value means the query itself failed, while an empty list is a valid answer, so this
        // test must come before the list is used.
        if (!printers)
            return device.SpoolerTimedOut() ? PrinterSetup::TimedOut : PrinterSetup::Unreachable;
        if (printers->isEmpty())
            return PrinterSetup::NoPrinter;
        if (printers->contains(settings.PrinterName))
            device.SelectPrinter(settings.PrinterName);
    }
    device.SetPaperSize(settings.PaperSize);

    // From here on a property the printer refuses is simply skipped.
    device.SetUnit(PrinterUnit::Pixels);
    device.SetOrientation(OrientationOf(settings));
    device.SetPaperBin(settings.PrinterPaperBin);

    // Caps are in device pixels, so the printable size subtracted below must be read before the
    // unit changes.
    const DeviceCaps caps = device.Caps();
    const double left = caps.physicalOffsetX;
    const double top = caps.physicalOffsetY;
    // What the left strip and the printable width leave of the sheet: 4960 - 100 - 4760 = 100
    // pixels.
    const double right = caps.physicalWidth - left - device.PrintableWidth();
    const double bottom = caps.physicalHeight - top - device.PrintableHeight();
    // Pixels need not be square, so each direction has its own size.
    const double across = device.PixelWidthTwips();
    const double down = device.PixelHeightTwips();
    offsets.LeftOffset = static_cast<float>(PixelsToMarginUnit(left, across, settings.Inches));
    offsets.RightOffset = static_cast<float>(PixelsToMarginUnit(right, across, settings.Inches));
    offsets.TopOffset = static_cast<float>(PixelsToMarginUnit(top, down, settings.Inches));
    offsets.BottomOffset = static_cast<float>(PixelsToMarginUnit(bottom, down, settings.Inches));
    return PrinterSetup::Ready;
}

PrinterSetup SetUpPrintJob(const Settings& settings, PrinterDevice& device,
                           PrinterOffsets& offsets) {
    const PrinterSetup setup = ApplyPrinterSetup(settings, device, offsets);
    if (setup != PrinterSetup::Ready)
        return setup;
    device.SetOrientation(OrientationOf(settings));
    // PrinterWriter combines the printable size with margins and offsets, so all must share this
    // unit.
    device.SetUnit(settings.Inches ? PrinterUnit::Inches : PrinterUnit::Millimetres);
    device.SetCopies(settings.PrinterCopies);
    device.SetDuplex(settings.PrinterDuplex);
    device.SetQuality(settings.PrinterQuality);
    device.SetPaperBin(settings.PrinterPaperBin);
    device.SetFontSize(settings.FontSize);
    device.SetFontName(settings.FontName);
    device.SetFontBold(false);
    return setup;
}

}  // namespace zorvel
