#include "ui/format_dialog.h"

namespace zorvel {

frmFormat::frmFormat(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmFormat", QStringLiteral("Zorvel - Output Format"), setup.showHelp),
      setup_(setup) {}

}  // namespace zorvel
