#pragma once
// The filter and the order of the listing.

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

namespace zorvel {

class frmFilter final : public FixedDialog {
  public:
    frmFilter(const DialogSetup& setup, QWidget* owner);

  private:
    DialogSetup setup_;
};

}  // namespace zorvel
