#pragma once
// The listing's format, with a preview of each.

#include "ui/dialog_frame.h"
#include "ui/dialog_setup.h"

namespace zorvel {

class frmFormat final : public FixedDialog {
  public:
    frmFormat(const DialogSetup& setup, QWidget* owner);

  private:
    DialogSetup setup_;
};

}  // namespace zorvel
