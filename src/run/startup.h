// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start-up sequence, from the argument list to the exit status.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "output/listing_target.h"
#include "output/printer_device.h"
#include "run/command_line.h"
#include "run/exit_status.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "scan/cancel_token.h"
#include "scan/progress_view.h"
#include "settings/default_printer.h"
#include "settings/language.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

namespace zorvel {

// What the main window works on; it lives until the program ends.
struct MainWindowSetup {
    Settings& settings;
    ListingTarget& target;
    SettingsStore& store;
    const DefaultPrinterSource& printers;
    PrinterDevice* printer;  // nullptr when no printer can be used
    QString currentFolder;
};

// The interactive side of the program, which the window layer provides, so
// that start-up itself needs no window system.
class InteractiveProgram {
  public:
    virtual ~InteractiveProgram() = default;
    // Makes the main window, hidden, before the settings load; it shows
    // what the settings hold when it opens.
    virtual void MakeMainWindow(const MainWindowSetup& setup) = 0;
    // The language's texts for the window's controls, and its help page.
    virtual void ApplyCaptions(const LanguageTexts& language) = 0;
    // Where start-up messages go: message boxes, with a copy on standard error.
    virtual MessageReporter& Reporter() = 0;
    // The save dialog that asks for the output file of "/g" without "/o".
    virtual OutputFileChooser& FileChooser() = 0;
    // The progress window of a "/g" run; its Cancel requests cancel.
    virtual std::unique_ptr<ProgressView> MakeProgressWindow(CancelToken& cancel,
                                                             const MessageTable& messages) = 0;
    // Opens the main window with the save dialog's preset and runs it until
    // it closes; the exit status.
    virtual int Run(const OutputFilePreset& preset) = 0;
};

// True when printer can print: it is there and offers at least one printer.
bool PrinterInstalled(const PrinterDevice* printer);

// Before the application object exists: when so few file descriptors are
// left that Qt could not load its platform, the reason on standard error
// and status 1, instead of Qt's abort; otherwise nothing.
std::optional<int> RefuseStartWithoutDescriptors();

// args are the arguments after the program's own path. Without interactive
// (no display) only unattended runs ("/g") are possible; any other command
// line says that the main window cannot be shown: for want of a display
// (status 2), or, when unreachableDisplay names one, because that one could
// not be reached (status 1).
int StartProgram(const QStringList& args, InteractiveProgram* interactive = nullptr,
                 PrinterDevice* printer = nullptr, const QString& unreachableDisplay = QString());

}  // namespace zorvel
