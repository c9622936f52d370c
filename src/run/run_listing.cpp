// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_listing.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

#include "scan/display_format.h"
#include "scan/filter.h"
#include "scan/hashing_sink.h"
#include "scan/prefetching_directory_reader.h"
#include "scan/scanner.h"
#include "settings/message_ids.h"
#include "util/thread_team.h"

namespace zorvel {

namespace {

void ResetRun(ListingData& listing) {
    listing.Totals = RunTotals{};
    listing.PageNumber = 0;
    listing.PageCount = 0;
    listing.DirRecords.clear();
    listing.UnreadableFolders.clear();
    listing.UnreadableFiles.clear();
    listing.WalkFailure.clear();
}

int EndingSignal(const ListingJob& job) {
    return job.signals != nullptr ? job.signals->Ending() : 0;
}

// Why the run was ended by a signal, with the signal's name.
QString EndedBySignal(const ListingJob& job) {
    const char* name = ::sigabbrev_np(EndingSignal(job));
    return job.messages.msg(kMsgEndedBySignal) + QStringLiteral(" SIG") +
           QString::fromLatin1(name != nullptr ? name : "?");
}

// The user cancelled, the output failed or the walk could not go on:
// nothing more is handed over.
bool Stopping(const ListingJob& job) {
    return job.cancel.Requested() || job.sink.Status().Failed() ||
           !job.listing.WalkFailure.isEmpty();
}

// The progress share of each of count listed folders.
std::int32_t RootShare(qsizetype count) {
    return static_cast<std::int32_t>(kProgressUnits / std::max<qsizetype>(count, 1));
}

// Each listed folder's rows follow its own level-0 row, in turn.
void ListDirectoryView(const ListingJob& job, Scanner& scanner) {
    ListingData& listing = job.listing;
    const QStringList roots = ListedFolders(job.settings);
    listing.DirRecords.clear();
    for (qsizetype root = 0; root < roots.size() && !Stopping(job); ++root) {
        const std::size_t first = listing.DirRecords.size();
        listing.DirRecords.push_back(DirRecord{roots[root], 0, 0, 0, 0, 0});
        scanner.ScanDirTree(static_cast<std::int32_t>(first), RootShare(roots.size()));
    }
    // A negative level lists the start folder alone, as the file views do;
    // it would otherwise leave the view without a single row.
    const std::int32_t subLevel = std::max<std::int32_t>(job.settings.SubLevel, 0);
    std::size_t written = 0;
    std::int32_t root = -1;
    for (std::size_t i = 0; i < listing.DirRecords.size(); ++i) {
        if (listing.DirRecords[i].Level == 0) {
            ++root;
            job.sink.BeginRoot(root, roots[root]);
        }
        if (job.settings.SubLevel == 0 || listing.DirRecords[i].Level <= subLevel)
            job.sink.WriteDirectoryLine(static_cast<std::int32_t>(i));
        KeepAliveStep(written, job.progress);
        if (Stopping(job))
            break;
    }
}

// Formats 0, 1, 2 and 4: each listed folder walked in turn; the tree style
// heads each with its path. The walk writes the lines as it goes.
void ListFolders(const ListingJob& job, Scanner& scanner) {
    const QStringList roots = ListedFolders(job.settings);
    for (qsizetype root = 0; root < roots.size() && !Stopping(job); ++root) {
        job.sink.BeginRoot(static_cast<std::int32_t>(root), roots[root]);
        if (job.settings.Format == ListFormat::TreeStyle)
            job.sink.WriteFolderHeading(roots[root]);
        scanner.ScanFolder(roots[root], 0, RootShare(roots.size()));
    }
}

void ProduceListing(const ListingJob& job, DirectoryReader& reader) {
    BuildNamePatterns(job.settings, job.listing);
    Scanner scanner(job.settings, job.messages, job.listing, reader, job.sink, job.progress,
                    job.cancel, job.locale);
    if (job.settings.Format == ListFormat::DirectoryView)
        ListDirectoryView(job, scanner);
    else
        ListFolders(job, scanner);
}

// The hashing of a run with a checksum column, between the walk and the
// writer; none for a run without one.
std::unique_ptr<HashingSink> MakeHashing(const ListingJob& job) {
    if (!job.hashFiles || !ShowsChecksums(job.settings) ||
        job.settings.Format == ListFormat::DirectoryView)
        return nullptr;
    const int readers = ReadThreadCount(job.settings.ReadThreads);
    const std::size_t threads = readers > 1 ? static_cast<std::size_t>(readers) : 0;
    return std::make_unique<HashingSink>(
        job.sink, job.settings.ChecksumKind, threads, job.progress, [&job] {
            if (EndingSignal(job) != 0)
                return HashingStop::Abandon;
            return job.cancel.Requested() ? HashingStop::Cancel : HashingStop::None;
        });
}

RunResult RunWithSink(const ListingJob& job, DirectoryReader& reader, HashingSink* hashing);

}  // namespace

RunResult RunListing(const ListingJob& job, DirectoryReader& reader) {
    const std::unique_ptr<HashingSink> hashing = MakeHashing(job);
    if (!hashing)
        return RunWithSink(job, reader, nullptr);
    ListingJob hashed{job.settings, job.messages, job.listing, *hashing,
                      job.progress, job.cancel,   job.locale};
    hashed.signals = job.signals;
    RunResult result = RunWithSink(hashed, reader, hashing.get());
    result.unreadableFiles = hashing->UnreadableFiles();
    return result;
}

namespace {

RunResult RunWithSink(const ListingJob& job, DirectoryReader& reader, HashingSink* hashing) {
    ListingData& listing = job.listing;
    if (const std::optional<QString> pattern = DatePatternFor(job.settings.DateFormat))
        listing.DatePattern = *pattern;
    // The token is cleared before the view first lets events run, so that a
    // Cancel pressed as soon as the window shows is not lost.
    job.cancel.Reset();
    job.progress.RunStarted();
    job.progress.ProcessEvents();
    ResetRun(listing);

    job.sink.BeginListing();
    bool walkThrew = false;
    try {
        if (!job.sink.Status().Failed()) {
            ProduceListing(job, reader);
            reader.FinishWalk();
            // A walk that stopped early lists what it has hashed so far.
            if (hashing != nullptr && !Stopping(job))
                hashing->Finish();
        }
    } catch (...) {
        // Memory that ran out, on the walk's thread or on one of the run's
        // others, or a system failure a thread carried back: what the walk
        // held is given back before anything else is done.
        walkThrew = true;
        listing.DirRecords = {};
        listing.UnreadableFolders = {};
        listing.WalkFailure =
            FailureText(std::current_exception(), job.messages.msg(kMsgOutOfMemory));
    }

    // Only the user's Cancel keeps what was written; any failure drops the
    // new listing, so that an earlier file of the same name stays whole.
    // A signal that comes after this point finds the listing whole.
    const bool endedBySignal = EndingSignal(job) != 0;
    if (job.sink.Status().Failed() || !listing.WalkFailure.isEmpty() || endedBySignal)
        job.sink.AbandonListing();
    else if (job.cancel.Requested())
        job.sink.CancelListing();
    else
        job.sink.EndListing();

    listing.DirRecords = {};
    job.progress.RunFinished();

    std::vector<QString> unreadable = std::move(listing.UnreadableFolders);
    listing.UnreadableFolders = {};
    if (job.sink.Status().Failed() && !walkThrew)
        return RunResult{
            RunOutcome::Failed, job.sink.Status().Reason(), std::move(unreadable), {}, {}};
    if (!listing.WalkFailure.isEmpty())
        return RunResult{RunOutcome::Failed, listing.WalkFailure, std::move(unreadable), {}, {}};
    if (endedBySignal)
        return RunResult{RunOutcome::Failed, EndedBySignal(job), std::move(unreadable), {}, {}};
    return RunResult{job.cancel.Requested() ? RunOutcome::Cancelled : RunOutcome::Done,
                     {},
                     std::move(unreadable),
                     job.sink.Status().Notices(),
                     {}};
}

}  // namespace

RunResult RunListing(const ListingJob& job) {
    const std::unique_ptr<DirectoryReader> reader =
        MakeFolderReader(job.settings.ReadThreads, ListedFolders(job.settings));
    return RunListing(job, *reader);
}

}  // namespace zorvel
