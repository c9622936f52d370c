// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/unattended_run.h"

#include "run/exit_status.h"
#include "run/terminal_progress.h"
#include "scan/hashing_text.h"
#include "settings/message_ids.h"

namespace zorvel {

// Runs one listing without the main window and turns its end into the program's exit status. It
// settles who names the output file and where the progress appears, then hands both to MakeListing
// with the rest of the job.
int RunUnattended(const UnattendedRun& job) {
    // A file named with "/o" is taken as it is; only without one is the
    // chooser asked.
    NamedOutputFile named(ChosenOutputFile{job.target.OutputFileName, job.target.Kind});
    OutputFileChooser& chooser = job.target.OutputFileName.isEmpty() ? job.chooser : named;
    OutputFilePreset preset = job.preset;
    // Ctrl+C, caught while the run lasts, is the run's Cancel.
    ProgressViewMaker makeProgress = job.makeProgressWindow;
    if (!makeProgress) {
        // The lambdas refer to job and its messages, which outlive them because MakeListing is
        // called before this function returns.
        makeProgress = [&job](CancelToken&) {
            auto terminal = std::make_unique<TerminalProgress>(job.messages.msg(kMsgScanning));
            terminal->SetHashingText(
                [&messages = job.messages, sizes = SizeFormatter(job.messages, QLocale::system())](
                    const HashingProgress& hashing) {
                    return HashingProgressText(hashing, messages, sizes);
                });
            return terminal;
        };
    }
    const ListingEnd end = MakeListing(ListingRequest{
        job.settings, job.messages, job.target, job.printer, chooser, preset,
        ScreenFolderFromEnvironment(), makeProgress, job.reporter, UnreadableReport::NameEach,
        nullptr, nullptr, job.keptListing, job.keptNote});
    switch (end) {
        case ListingEnd::Done:
            return kExitDone;
        case ListingEnd::NotStarted:
            // A run that never started counts as cancelled too, but without the message that the
            // Cancelled case shows.
            return kExitCancelled;
        case ListingEnd::NotProduced:
            return kExitNotProduced;
        case ListingEnd::Cancelled:
            job.reporter.Show(MessageKind::Information, job.messages.msg(kMsgCancelled));
            return kExitCancelled;
    }
    // Reached only by a value with no case above, which then counts as a failure.
    return kExitNotProduced;
}

}  // namespace zorvel
