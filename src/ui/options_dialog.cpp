#include "ui/options_dialog.h"

namespace zorvel {

frmOptions::frmOptions(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmOptions", QStringLiteral("Zorvel - Options"), setup.showHelp),
      setup_(setup) {}

}  // namespace zorvel
