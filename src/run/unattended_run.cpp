#include "run/unattended_run.h"

#include "run/exit_status.h"
#include "run/listed_folder.h"
#include "run/listing_outputs.h"
#include "run/run_listing.h"
#include "run/terminal_progress.h"

namespace zorvel {

namespace {

constexpr int kMsgScanning = 111;
constexpr int kMsgCancelled = 140;

RunResult ProduceListing(const UnattendedRun& job, ProgressView& progress, CancelToken& cancel) {
    ListingData listing;
    OutputContext context{job.settings, job.messages, listing, job.target};
    context.keepAlive = [&progress] { progress.KeepAlive(); };
    ListingOutputs outputs(context, job.printer);
    return RunListing(
        ListingJob{job.settings, job.messages, listing, outputs.Sink(), progress, cancel});
}

RunResult ProduceListing(const UnattendedRun& job) {
    if (job.progressWindow != nullptr && job.cancel != nullptr)
        return ProduceListing(job, *job.progressWindow, *job.cancel);
    CancelToken cancel;
    const InterruptRequest interrupt;
    TerminalProgress progress(cancel, &interrupt, job.messages.msg(kMsgScanning));
    return ProduceListing(job, progress, cancel);
}

}  // namespace

int RunUnattended(const UnattendedRun& job) {
    ListingTarget& target = job.target;
    if (target.OutputFileName.isEmpty() && target.Kind != OutputKind::Printer &&
        !ChooseOutputFile(job.chooser, job.preset, target))
        return kExitCancelled;
    QString folderError;
    if (!SettleListedFolder(job.settings, job.messages, &folderError)) {
        job.reporter.Show(MessageKind::Warning, folderError);
        return kExitNotProduced;
    }
    target.OutputNoFollow = false;
    const RunResult result = ProduceListing(job);
    switch (result.outcome) {
        case RunOutcome::Done:
            return kExitDone;
        case RunOutcome::Cancelled:
            job.reporter.Show(MessageKind::Information, job.messages.msg(kMsgCancelled));
            return kExitCancelled;
        case RunOutcome::Failed:
            job.reporter.Show(MessageKind::Warning, result.failure);
            return kExitNotProduced;
    }
    return kExitNotProduced;
}

}  // namespace zorvel
