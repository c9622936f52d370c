#pragma once
// What the settings and run code ask of the main window. The main window
// implements it; HeadlessMainWindow stands in for unattended runs and tests.

#include "settings/settings.h"

namespace zorvel {

class MainWindowView {
  public:
    virtual ~MainWindowView() = default;
    virtual void MakePathLabel() = 0;
    virtual void MakeFilterLabel() = 0;
    virtual void MakeFormatLabel() = 0;
    virtual void SetOutputTo(OutputTarget target) = 0;
    virtual OutputTarget GetOutputTo() const = 0;
};

// Shows nothing; remembers the output choice (Printer until told otherwise).
class HeadlessMainWindow final : public MainWindowView {
  public:
    void MakePathLabel() override {}
    void MakeFilterLabel() override {}
    void MakeFormatLabel() override {}
    void SetOutputTo(OutputTarget target) override { outputTo_ = target; }
    OutputTarget GetOutputTo() const override { return outputTo_; }

  private:
    OutputTarget outputTo_ = OutputTarget::Printer;
};

}  // namespace zorvel
