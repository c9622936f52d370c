// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the configured printer, measuring what it cannot reach, and
// handing it the job properties of the settings before a listing is printed.

#include "output/printer_device.h"
#include "settings/settings.h"

namespace zorvel {

// Widths of the unprintable strips along the paper's edges, in the margin
// unit (millimetres, or inches with Inches set).
struct PrinterOffsets {
    float LeftOffset = 0;
    float TopOffset = 0;
    float RightOffset = 0;
    float BottomOffset = 0;
};

enum class PrinterSetup {
    Ready,
    NoPrinter,    // the printing system has no printer
    Unreachable,  // the printing system cannot be reached
    TimedOut,     // the printing system took the connection but did not answer
};

// device pixels in the margin unit, given the size of one pixel in 1/1440
// inch. A millimetre here is 56.7/1440 inch.
double PixelsToMarginUnit(double pixels, double pixelTwips, bool inches);

// Makes the printer named PrinterName current (exact name; another name
// leaves the current one), sets the paper size, orientation and paper bin, and measures the
// four offsets in the chosen orientation. When the printers cannot be read
// nothing changes, offsets included. The device is left in device pixels.
PrinterSetup ApplyPrinterSetup(const Settings& settings, PrinterDevice& device,
                               PrinterOffsets& offsets);

// ApplyPrinterSetup, then orientation, coordinate unit, copies, duplex,
// quality, paper bin, font size and name, in this order; a property the
// printer refuses is skipped.
PrinterSetup SetUpPrintJob(const Settings& settings, PrinterDevice& device,
                           PrinterOffsets& offsets);

}  // namespace zorvel
