#pragma once
// The run driver: turns the current settings into one listing.

#include <QLocale>

#include "scan/directory_reader.h"
#include "scan/output_sink.h"
#include "scan/progress_view.h"
#include "scan/run_state.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// Everything one run reads and writes.
struct ListingJob {
    const Settings& settings;
    const MessageTable& messages;
    RunState& run;
    OutputSink& sink;
    ProgressView& progress;
    QLocale locale = QLocale::system();
};

enum class RunOutcome {
    Done,
    Cancelled,
    Failed,  // the output could not be produced; run.OutputError says why
};

// Resets the run state, begins the listing, walks Path in the listing
// format, and ends or cancels the listing. The record lists are empty
// afterwards. Folders are read by reader; without one, from the file system.
RunOutcome RunListing(const ListingJob& job, DirectoryReader& reader);
RunOutcome RunListing(const ListingJob& job);

}  // namespace zorvel
