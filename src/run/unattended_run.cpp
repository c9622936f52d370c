#include "run/unattended_run.h"

#include "run/exit_status.h"
#include "run/listed_folder.h"
#include "run/listing_outputs.h"
#include "run/run_listing.h"
#include "run/terminal_progress.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

RunOutcome ProduceListing(const UnattendedRun& job, ProgressView& progress) {
    ListingOutputs outputs(job.settings, job.messages, job.run, job.printer);
    return RunListing(ListingJob{job.settings, job.messages, job.run, outputs.Sink(), progress});
}

RunOutcome ProduceListing(const UnattendedRun& job) {
    if (job.progressWindow != nullptr)
        return ProduceListing(job, *job.progressWindow);
    const InterruptRequest interrupt;
    TerminalProgress progress(job.run, &interrupt, job.messages.msg(kMsgScanning));
    return ProduceListing(job, progress);
}

}  // namespace

int RunUnattended(const UnattendedRun& job) {
    RunState& run = job.run;
    if (run.OutputFileName.isEmpty() && run.Kind != OutputKind::Printer &&
        !ChooseOutputFile(job.chooser, job.preset, run))
        return kExitCancelled;
    QString folderError;
    if (!SettleListedFolder(job.settings, job.messages, &folderError)) {
        job.reporter.Show(MessageKind::Warning, folderError);
        return kExitNotProduced;
    }
    run.OutputNoFollow = false;
    switch (ProduceListing(job)) {
        case RunOutcome::Done:
            return kExitDone;
        case RunOutcome::Cancelled:
            job.reporter.Show(MessageKind::Information, job.messages.msg(kMsgCancelled));
            return kExitCancelled;
        case RunOutcome::Failed:
            job.reporter.Show(MessageKind::Warning, run.OutputError);
            return kExitNotProduced;
    }
    return kExitNotProduced;
}

}  // namespace zorvel
