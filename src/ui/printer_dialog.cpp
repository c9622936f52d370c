#include "ui/printer_dialog.h"

namespace zorvel {

frmPrinter::frmPrinter(const DialogSetup& setup, const QStringList&, QWidget* owner)
    : FixedDialog(owner, "frmPrinter", QStringLiteral("Zorvel - Select printer"), setup.showHelp),
      setup_(setup) {}

}  // namespace zorvel
