// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/listing_run.h"

#include "run/catalogue_run.h"
#include "run/listed_folder.h"
#include "run/listing_outputs.h"
#include "run/run_listing.h"
#include "scan/background_catalogue_writer.h"
#include "scan/catalogue_readers.h"
#include "scan/prefetching_directory_reader.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

enum class Preparation { Ready, Declined, Failed };

Preparation PrepareFile(const ListingRequest& request) {
    ListingTarget& target = request.target;
    if (!ChooseOutputFile(request.chooser, request.preset, target))
        return Preparation::Declined;
    target.OutputNoFollow = false;
    // The chooser offers this choice again next time.
    request.preset = OutputFilePreset{target.Kind, target.OutputFileName};
    return Preparation::Ready;
}

// Settles the kind and the file of the run's target.
Preparation PrepareTarget(const ListingRequest& request) {
    ListingTarget& target = request.target;
    switch (target.RunTarget) {
        case OutputTarget::Printer:
            target.Kind = OutputKind::Printer;
            target.OutputNoFollow = false;
            return Preparation::Ready;
        case OutputTarget::File:
            // A listing only kept in the catalogue needs no file.
            if (target.Kind == OutputKind::CatalogueOnly)
                return Preparation::Ready;
            return PrepareFile(request);
        case OutputTarget::Screen: {
            // A listing that no viewer can show is not made at all.
            ViewerProblem problem{};
            if (!FindViewerProgram(request.settings.TextViewer, &problem)) {
                request.reporter.Show(
                    MessageKind::Warning,
                    ViewerProblemText(request.messages, problem, request.settings.TextViewer));
                return Preparation::Failed;
            }
            QString error;
            if (PrepareScreenRun(target, request.screen, request.messages, &error,
                                 request.screenFiles))
                return Preparation::Ready;
            request.reporter.Show(MessageKind::Warning, error);
            return Preparation::Failed;
        }
    }
    return Preparation::Failed;
}

// The run's own view, which also turns a caught signal into a cancel
// request whenever the walk or the writer lets the view run.
class SignalWatchingProgress final : public ProgressView {
  public:
    SignalWatchingProgress(std::unique_ptr<ProgressView> view, const RunSignals& signals,
                           CancelToken& cancel)
        : view_(std::move(view)), signals_(signals), cancel_(cancel) {}

    void RunStarted() override { view_->RunStarted(); }
    void RunFinished() override { view_->RunFinished(); }
    void ShowFolder(const QString& path) override {
        signals_.Poll(cancel_);
        view_->ShowFolder(path);
    }
    void SetProgress(std::int32_t units) override { view_->SetProgress(units); }
    void ProcessEvents() override {
        signals_.Poll(cancel_);
        view_->ProcessEvents();
    }
    void KeepAlive() override {
        signals_.Poll(cancel_);
        view_->KeepAlive();
    }
    void ShowHashing(const HashingProgress& hashing) override { view_->ShowHashing(hashing); }

  private:
    std::unique_ptr<ProgressView> view_;
    const RunSignals& signals_;
    CancelToken& cancel_;
};

// What the run reads its folders from, and where it keeps its listing.
struct RunSource {
    std::unique_ptr<CatalogueStore> store;
    std::unique_ptr<DirectoryReader> folders;
    std::unique_ptr<CatalogueWriter> writer;
    std::unique_ptr<KeepingDirectoryReader> keeping;
    // A kept listing shows the free space it found; a listing being kept
    // keeps the free space its output shows.
    std::optional<CatalogueListing> kept;
    std::optional<DiskSpace> space;

    DirectoryReader& Reader() { return keeping ? *keeping : *folders; }
};

// A kept listing knows the free space of its first folder only; the
// catalogue keeps the free space of the first folder.
DiskSpaceQuery SpaceQuery(RunSource& source, const Settings& settings) {
    if (source.kept) {
        return [kept = *source.kept](const QString& folder) -> std::optional<DiskSpace> {
            if (kept.freeBytes < 0 || kept.totalBytes < 0 || folder != kept.root)
                return std::nullopt;
            return DiskSpace{static_cast<std::uint64_t>(kept.freeBytes),
                             static_cast<std::uint64_t>(kept.totalBytes)};
        };
    }
    return [&source, &settings](const QString& folder) {
        std::optional<DiskSpace> space = QueryDiskSpace(folder);
        if (folder == settings.Path)
            source.space = space;
        return space;
    };
}

RunResult Run(const ListingRequest& request, const RunSignals& signals, RunSource& source) {
    CancelToken cancel;
    const std::unique_ptr<ProgressView> progress =
        std::make_unique<SignalWatchingProgress>(request.makeProgress(cancel), signals, cancel);
    ListingData listing;
    OutputContext context{request.settings, request.messages, listing, request.target};
    context.keepAlive = [&progress] { progress->KeepAlive(); };
    context.diskSpace = SpaceQuery(source, request.settings);
    context.stopRequested = [&progress, &cancel] {
        progress->KeepAlive();
        return cancel.Requested();
    };
    ListingOutputs outputs(context, request.printer);
    ListingJob job{request.settings, request.messages, listing, outputs.Sink(), *progress, cancel};
    job.signals = &signals;
    // A kept listing's files may be far away, or gone.
    job.hashFiles = !source.kept;
    return RunListing(job, source.Reader());
}

// Opens the catalogue where the run needs one and settles the listed
// folder: a kept listing's own, or the settings' checked. False when the
// run cannot be made; the reason has been shown.
bool PrepareSource(const ListingRequest& request, RunSource& source) {
    const bool keep = request.settings.KeepInCatalogue && !request.keptListing;
    QString error;
    try {
        if (keep || request.keptListing) {
            source.store = OpenRunCatalogue(request.settings, request.messages, &error);
            if (!source.store) {
                request.reporter.Show(MessageKind::Warning, error);
                return false;
            }
        }
        if (request.keptListing) {
            const std::optional<CatalogueListing> kept =
                source.store->Listing(*request.keptListing);
            if (!kept) {
                request.reporter.Show(MessageKind::Warning,
                                      request.messages.msg(kMsgNoKeptListing) + u' ' +
                                          QString::number(*request.keptListing));
                return false;
            }
            request.settings.Path = kept->root;
            source.kept = kept;
            auto reader =
                std::make_unique<CatalogueDirectoryReader>(*source.store, kept->id, kept->root);
            request.settings.MorePaths = reader->MoreRoots();
            source.folders = std::move(reader);
            return true;
        }
        if (!SettleListedFolder(request.settings, request.messages, &error)) {
            request.reporter.Show(MessageKind::Warning, error);
            return false;
        }
        source.folders =
            MakeFolderReader(request.settings.ReadThreads, ListedFolders(request.settings));
        if (keep) {
            // The entries go into the store on a thread of their own.
            source.writer =
                std::make_unique<BackgroundCatalogueWriter>(source.store->BeginListing());
            source.keeping =
                std::make_unique<KeepingDirectoryReader>(*source.folders, *source.writer);
        }
        return true;
    } catch (const CatalogueError& failure) {
        request.reporter.Show(MessageKind::Warning, request.messages.msg(kMsgCatalogueUnusable) +
                                                        u' ' +
                                                        QString::fromLocal8Bit(failure.what()));
        return false;
    }
}

// A listing made whole goes into the catalogue; should that fail, the run
// fails with the reason.
void KeepListing(const ListingRequest& request, RunSource& source, RunResult& result) {
    if (!source.writer || result.outcome != RunOutcome::Done)
        return;
    try {
        CatalogueListing facts = ListingFacts(request.settings);
        facts.note = request.keptNote;
        if (!source.space)
            source.space = QueryDiskSpace(request.settings.Path);
        if (source.space) {
            facts.freeBytes = static_cast<std::int64_t>(source.space->freeBytes);
            facts.totalBytes = static_cast<std::int64_t>(source.space->totalBytes);
        }
        source.writer->Commit(facts);
    } catch (const CatalogueError& failure) {
        result.outcome = RunOutcome::Failed;
        result.failure = request.messages.msg(kMsgListingNotKept) + u' ' +
                         QString::fromLocal8Bit(failure.what());
    }
    source.writer.reset();
}

// After a listing: the folders whose contents it lacks and the files whose
// checksums it lacks, named or counted.
void ReportUnreadable(const ListingRequest& request, const RunResult& result) {
    const std::vector<QString>& folders = result.unreadableFolders;
    const std::vector<QString>& files = result.unreadableFiles;
    if (folders.empty() && files.empty())
        return;
    const MessageTable& messages = request.messages;
    QString text;
    if (request.unreadableReport == UnreadableReport::NameEach) {
        const auto name = [&text](const QString& heading, const std::vector<QString>& paths) {
            if (paths.empty())
                return;
            if (!text.isEmpty())
                text += QStringLiteral("\r\n");
            text += heading;
            for (const QString& path : paths)
                text += QStringLiteral("\r\n") + path;
        };
        name(messages.msg(kMsgUnreadableFolders), folders);
        name(messages.msg(kMsgUnhashedFiles), files);
        request.reporter.Show(MessageKind::Information, text);
        return;
    }
    // The counts, with the paths behind Details.
    const auto count = [&text](std::size_t number, const QString& one, const QString& many) {
        if (number == 0)
            return;
        if (!text.isEmpty())
            text += u' ';
        text += QString::number(number) + u' ' + (number == 1 ? one : many);
    };
    count(folders.size(), messages.msg(kMsgOneUnreadableFolder),
          messages.msg(kMsgManyUnreadableFolders));
    count(files.size(), messages.msg(kMsgOneUnhashedFile), messages.msg(kMsgManyUnhashedFiles));
    QStringList paths;
    for (const QString& folder : folders)
        paths.append(folder);
    for (const QString& file : files)
        paths.append(file);
    request.reporter.ShowDetailed(MessageKind::Information, text, paths);
}

// The listing is made: when no viewer shows it, the user is told where it
// is, so that it can be opened by other means. A viewer that fails right
// after its start is told of by the launches' own message.
void ShowInViewer(const ListingRequest& request) {
    const QString& viewer = request.settings.TextViewer;
    const QString& file = request.target.OutputFileName;
    // The viewer was there before the walk; should it have gone since, its
    // start fails with the system's reason.
    ViewerProblem problem{};
    const QString program = FindViewerProgram(viewer, &problem).value_or(viewer);
    QString reason;
    const bool started =
        request.viewers != nullptr
            ? request.viewers->Start(program, viewer, file, request.messages, &reason)
            : StartViewer(program, file, &reason);
    if (!started) {
        request.reporter.Show(MessageKind::Warning, request.messages.msg(kMsgViewerNotStarted) +
                                                        u' ' + file + QStringLiteral(" (") +
                                                        viewer + QStringLiteral(": ") + reason +
                                                        u')');
    }
}

}  // namespace

ListingEnd MakeListing(const ListingRequest& request) {
    RunSource source;
    if (!PrepareSource(request, source))
        return ListingEnd::NotProduced;
    switch (PrepareTarget(request)) {
        case Preparation::Ready:
            break;
        case Preparation::Declined:
            return ListingEnd::NotStarted;
        case Preparation::Failed:
            return ListingEnd::NotProduced;
    }
    RunSignals signals;
    RunResult result = Run(request, signals, source);
    KeepListing(request, source, result);
    // The run is over and its listing either whole or dropped: a SIGTERM or
    // SIGHUP now ends the program, as it asked.
    if (signals.Ending() != 0) {
        // Nobody waits for a message box: the reason goes to standard error.
        if (result.outcome == RunOutcome::Failed)
            StreamMessages(stderr).Show(MessageKind::Warning, result.failure);
        signals.EndProgram();
    }
    if (result.outcome == RunOutcome::Failed)
        request.reporter.Show(MessageKind::Warning, result.failure);
    switch (result.outcome) {
        case RunOutcome::Done:
            for (const QString& notice : result.notices)
                request.reporter.Show(MessageKind::Information, notice);
            ReportUnreadable(request, result);
            break;
        case RunOutcome::Cancelled:
            return ListingEnd::Cancelled;
        case RunOutcome::Failed:
            return ListingEnd::NotProduced;
    }
    if (request.target.RunTarget == OutputTarget::Screen)
        ShowInViewer(request);
    return ListingEnd::Done;
}

}  // namespace zorvel
