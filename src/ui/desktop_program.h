// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program with its windows: the main window made for start-up, the
// messages of start-up as message boxes, and the event loop until the main
// window closes.

#include <functional>
#include <memory>

#include "run/startup.h"
#include "ui/main_window.h"
#include "ui/toolkit_language.h"
#include "ui/user_dialogs.h"

namespace zorvel {

class DesktopProgram final : public InteractiveProgram {
  public:
    // What runs once the main window is open; it returns the exit status.
    // By default the window is shown and the event loop runs until it closes.
    using Session = std::function<int(frmMain& window)>;

    explicit DesktopProgram(UserDialogs& dialogs, Session session = Session());
    ~DesktopProgram() override;

    void MakeMainWindow(const MainWindowSetup& setup) override;
    void ApplyCaptions(const LanguageTexts& language) override;
    MessageReporter& Reporter() override { return messages_; }
    OutputFileChooser& FileChooser() override { return window_->OutputFileDialogNow(); }
    // Without a main window on screen: it opens centred on the screen.
    std::unique_ptr<ProgressView> MakeProgressWindow(CancelToken& cancel,
                                                     const MessageTable& messages) override;
    // The window shows the settings as start-up left them.
    int Run(const OutputFilePreset& preset) override;

  private:
    UserDialogs& dialogs_;
    Session session_;
    DesktopMessages messages_;
    LanguageTexts language_;
    ToolkitLanguage toolkitLanguage_;
    std::unique_ptr<frmMain> window_;
};

}  // namespace zorvel
