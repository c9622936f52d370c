#pragma once
// The program-wide options on four pages.

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

namespace zorvel {

class frmOptions final : public FixedDialog {
  public:
    frmOptions(const DialogSetup& setup, QWidget* owner);

  private:
    DialogSetup setup_;
};

}  // namespace zorvel
