#pragma once
// The listing run of "/g": no main window, messages through a reporter, the
// progress on the terminal, and an exit status for the program.

#include "output/listing_target.h"
#include "output/printer_device.h"
#include "run/command_line.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "scan/cancel_token.h"
#include "scan/progress_view.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

struct UnattendedRun {
    Settings& settings;
    const MessageTable& messages;
    ListingTarget& target;
    MessageReporter& reporter;
    OutputFileChooser& chooser;
    OutputFilePreset preset;
    PrinterDevice* printer = nullptr;  // nothing when no printer can be used
    // The progress window when there is a display, made with cancel as the
    // request its Cancel sets; without one the progress goes to the
    // terminal, with Ctrl+C as Cancel.
    ProgressView* progressWindow = nullptr;
    CancelToken* cancel = nullptr;
};

// Asks for the output file when a file kind has none, checks the folder,
// lists it with the text, HTML or printer writer, and returns the exit
// status: done, not produced (with the reason shown), or cancelled.
int RunUnattended(const UnattendedRun& job);

}  // namespace zorvel
