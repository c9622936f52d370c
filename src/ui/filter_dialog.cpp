#include "ui/filter_dialog.h"

namespace zorvel {

frmFilter::frmFilter(const DialogSetup& setup, QWidget* owner)
    : FixedDialog(owner, "frmFilter", QStringLiteral("Zorvel - Filter"), setup.showHelp),
      setup_(setup) {}

}  // namespace zorvel
