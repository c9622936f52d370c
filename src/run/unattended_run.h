// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listing run of "/g": no main window, messages through a reporter, the
// progress on the terminal, and an exit status for the program.

#include "output/listing_target.h"
#include "output/printer_device.h"
#include "run/command_line.h"
#include "run/listing_run.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

struct UnattendedRun {
    Settings& settings;
    const MessageTable& messages;
    ListingTarget& target;
    MessageReporter& reporter;
    // Asked for the output file when the target names none.
    OutputFileChooser& chooser;
    OutputFilePreset preset;
    PrinterDevice* printer = nullptr;  // nothing when no printer can be used
    // Makes the progress window when there is a display; without one the
    // progress goes to the terminal, with Ctrl+C as Cancel.
    ProgressViewMaker makeProgressWindow;
    // "/r": the kept listing to list again; nothing lists the folder.
    std::optional<std::int64_t> keptListing;
    // "/n": the note of the listing the run keeps.
    QString keptNote;
};

// Makes the listing of the target that the command line set, and returns
// the exit status: done, not produced (with the reason shown), or
// cancelled (by the user, or when no output file was chosen).
int RunUnattended(const UnattendedRun& job);

}  // namespace zorvel
