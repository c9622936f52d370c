#pragma once
// The printer, print quality, paper bin and duplex mode for printed listings.

#include <QStringList>

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

namespace zorvel {

class frmPrinter final : public FixedDialog {
  public:
    // printers: the installed printers in the system's order. OK writes
    // PrinterName, PrinterQuality, PrinterPaperBin and PrinterDuplex into
    // the settings (not into the store) and ends with Accepted, so that the
    // caller can show the new printer name.
    frmPrinter(const DialogSetup& setup, const QStringList& printers, QWidget* owner);

  private:
    DialogSetup setup_;
};

}  // namespace zorvel
