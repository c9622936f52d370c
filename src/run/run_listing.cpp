#include "run/run_listing.h"

#include <algorithm>

#include "scan/display_format.h"
#include "scan/filter.h"
#include "scan/posix_directory_reader.h"
#include "scan/scanner.h"

namespace zorvel {

namespace {

void ResetRun(RunState& run) {
    run.Totals = RunTotals{};
    run.CancelRequested = false;
    run.OutputError.clear();
    run.PageNumber = 0;
    run.TreeRecords.clear();
    run.DirRecords.clear();
}

void ListDirectoryView(const ListingJob& job, Scanner& scanner) {
    RunState& run = job.run;
    const QString& path = job.settings.Path;
    run.DirRecords.assign(1, DirRecord{path, path, 0, 0, 0, 0, 0});
    scanner.ScanDirTree(0, 100);
    // A negative level lists the start folder alone, as the file views do;
    // it would otherwise leave the view without a single row.
    const std::int32_t subLevel = std::max<std::int32_t>(job.settings.SubLevel, 0);
    std::size_t written = 0;
    for (std::size_t i = 0; i < run.DirRecords.size(); ++i) {
        if (job.settings.SubLevel == 0 || run.DirRecords[i].Level <= subLevel)
            job.sink.WriteDirectoryLine(static_cast<std::int32_t>(i));
        KeepAliveStep(written, job.progress);
        if (run.CancelRequested)
            break;
    }
}

void ListTreeStyle(const ListingJob& job, Scanner& scanner) {
    job.sink.WriteFolderHeading(job.settings.Path);
    scanner.ScanFolder(job.settings.Path, 0, 100);
    // Written even after a Cancel: the walk has already stopped.
    std::size_t written = 0;
    for (const FileRecord& record : job.run.TreeRecords) {
        if (record.Level >= 0)
            job.sink.WriteFileLine(record);
        KeepAliveStep(written, job.progress);
    }
}

void ProduceListing(const ListingJob& job, DirectoryReader& reader) {
    BuildNamePatterns(job.settings, job.run);
    Scanner scanner(job.settings, job.messages, job.run, reader, job.sink, job.progress,
                    job.locale);
    switch (static_cast<ListFormat>(job.settings.Format)) {
        case ListFormat::DirectoryView:
            ListDirectoryView(job, scanner);
            break;
        case ListFormat::TreeStyle:
            ListTreeStyle(job, scanner);
            break;
        default:
            scanner.ScanFolder(job.settings.Path, 0, 100);
    }
}

}  // namespace

RunOutcome RunListing(const ListingJob& job, DirectoryReader& reader) {
    RunState& run = job.run;
    if (const std::optional<QString> pattern = DatePatternFor(job.settings.DateFormat))
        run.DatePattern = *pattern;
    job.progress.RunStarted();
    job.progress.ProcessEvents();
    ResetRun(run);
    run.Progress = &job.progress;

    job.sink.BeginListing();
    if (run.OutputError.isEmpty())
        ProduceListing(job, reader);

    if (run.CancelRequested)
        job.sink.CancelListing();
    else
        job.sink.EndListing();

    run.TreeRecords = {};
    run.DirRecords = {};
    run.Progress = nullptr;
    job.progress.RunFinished();

    if (!run.OutputError.isEmpty())
        return RunOutcome::Failed;
    return run.CancelRequested ? RunOutcome::Cancelled : RunOutcome::Done;
}

RunOutcome RunListing(const ListingJob& job) {
    PosixDirectoryReader reader;
    return RunListing(job, reader);
}

}  // namespace zorvel
