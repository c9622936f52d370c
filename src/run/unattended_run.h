#pragma once
// The listing run of "/g": no main window, messages through a reporter, the
// progress on the terminal, and an exit status for the program.

#include "output/printer_device.h"
#include "run/command_line.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "scan/progress_view.h"
#include "scan/run_state.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

struct UnattendedRun {
    Settings& settings;
    const MessageTable& messages;
    RunState& run;
    MessageReporter& reporter;
    OutputFileChooser& chooser;
    OutputFilePreset preset;
    PrinterDevice* printer = nullptr;  // nothing when no printer can be used
    // The progress window when there is a display; without one the progress
    // goes to the terminal, with Ctrl+C as Cancel.
    ProgressView* progressWindow = nullptr;
};

// Asks for the output file when a file kind has none, checks the folder,
// lists it with the text, HTML or printer writer, and returns the exit
// status: done, not produced (with the reason shown), or cancelled.
int RunUnattended(const UnattendedRun& job);

}  // namespace zorvel
