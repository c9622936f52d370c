// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printing facility as the printer writer, the printer set-up and the
// dialogs use it. The implementation draws pages and hands them to the
// system's spooler; every coordinate is in the current unit and relative to
// the top-left corner of the printable area.

#include <QString>
#include <QStringList>
#include <optional>

#include "settings/default_printer.h"

namespace zorvel {

enum class PrinterUnit {
    Pixels,  // device pixels
    Inches,
    Millimetres,  // 56.7/1440 inch, so that 1 inch = 1440/56.7 mm
};

// Values of the device mode, as the settings hold them.
enum class PrinterOrientation { Portrait = 1, Landscape = 2 };

// What the device context reports about the paper, in device pixels.
struct DeviceCaps {
    int physicalOffsetX = 0;  // unprintable strip at the left edge
    int physicalOffsetY = 0;  // unprintable strip at the top edge
    int physicalWidth = 0;    // the whole sheet
    int physicalHeight = 0;
};

class PrinterDevice : public DefaultPrinterSource {
  public:
    // Installed printers by device name, in the system's order. Nothing when
    // none is installed or the printing system cannot be reached.
    QStringList InstalledPrinters() const { return ReadPrinters().value_or(QStringList()); }
    // The same, telling the two apart: nothing when the printing system
    // cannot be reached, an empty list when it has no printer.
    virtual std::optional<QStringList> ReadPrinters() const = 0;

    // The printer the next job goes to: initially the system's default.
    virtual QString CurrentPrinterName() const = 0;
    // Makes the installed printer of exactly that name current; false, with
    // no change, when there is none.
    virtual bool SelectPrinter(const QString& deviceName) = 0;

    // Device-mode properties of the current printer. Each returns false when
    // the printer does not support the value; the printer then keeps its own.
    virtual bool SetOrientation(PrinterOrientation orientation) = 0;
    virtual bool SetCopies(int copies) = 0;
    virtual bool SetDuplex(int duplex) = 0;      // 1 simplex, 2, 3
    virtual bool SetQuality(int quality) = 0;    // -1 draft ... -4 high
    virtual bool SetPaperBin(int paperBin) = 0;  // 1 upper, 2 lower, 3 middle, 4 manual
    // The paper of the PaperSize setting; "Printer default" (or any name
    // that is no paper) keeps the printer's default paper.
    virtual void SetPaperSize(const QString& paperSize) = 0;

    // False for a device that makes documents without any printer: it has
    // no printers to choose from and none is needed.
    virtual bool NeedsPrinter() const { return true; }
    // The printing system took the connection but did not answer in time.
    // The printer of the last job is paused: the job waits in its queue.
    virtual bool LastJobWaits() const { return false; }
    virtual bool SpoolerTimedOut() const { return false; }

    virtual void SetUnit(PrinterUnit unit) = 0;
    virtual PrinterUnit Unit() const = 0;
    // The printable area in the current unit.
    virtual double PrintableWidth() const = 0;
    virtual double PrintableHeight() const = 0;
    // The size of one device pixel in 1/1440 inch.
    virtual double PixelWidthTwips() const = 0;
    virtual double PixelHeightTwips() const = 0;
    virtual DeviceCaps Caps() const = 0;

    // How the job is listed in the print queue.
    virtual void SetDocumentName(const QString& name) = 0;

    virtual void SetFontName(const QString& name) = 0;
    virtual void SetFontSize(double points) = 0;
    virtual void SetFontBold(bool bold) = 0;
    virtual QString FontName() const = 0;
    virtual double FontSize() const = 0;
    virtual bool FontBold() const = 0;

    // The current position, in the current unit.
    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;
    virtual void SetCurrentX(double x) = 0;
    virtual void SetCurrentY(double y) = 0;
    // Width of text and height of one line in the current font and unit.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double LineHeight() const = 0;

    // Draws text at the current position. Keeping the line moves x right by
    // the text's width; ending it moves y down one line and x back to 0. An
    // empty text with endLine only ends the line. The first drawing opens the
    // job.
    virtual void Print(const QString& text, bool endLine) = 0;
    // With drawing off the device only follows the position, so that a
    // layout can be counted in pages without making any; each job starts
    // with drawing on.
    virtual void SetDrawing(bool drawing) = 0;
    // Starts a new page; y returns to the top.
    virtual void NewPage() = 0;
    // Hands the job to the spooler; false, with the reason in error, when
    // the document could not be made or the spooler refused it.
    virtual bool EndDoc(QString* error) = 0;
    // Drops the job: nothing of it is printed.
    virtual void KillDoc() = 0;
};

}  // namespace zorvel
