// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every dialog of the main window works on, handed in by the main
// window when it opens one.

#include <QString>
#include <functional>

#include "output/printer_device.h"
#include "settings/language.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "ui/user_dialogs.h"

namespace zorvel {

// The main window's summaries of the settings, which a dialog refreshes when
// its OK has changed them.
class SummaryLabels {
  public:
    virtual ~SummaryLabels() = default;
    virtual void MakeFilterLabel() = 0;
    virtual void MakeFormatLabel() = 0;
};

struct DialogSetup {
    Settings& settings;
    SettingsStore& store;
    const MessageTable& messages;
    UserDialogs& dialogs;
    SummaryLabels& mainWindow;  // its summaries are refreshed on OK
    std::function<void()> showHelp;
    PrinterDevice* printer;  // nullptr when no printer can be used
    QString programFolder;   // where the language files are
};

}  // namespace zorvel
