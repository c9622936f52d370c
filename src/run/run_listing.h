// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run driver: turns the current settings into one listing.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "run/run_signals.h"
#include "scan/cancel_token.h"
#include "scan/directory_reader.h"
#include "scan/listing_data.h"
#include "scan/output_sink.h"
#include "scan/progress_view.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// Everything one run reads and writes. The progress view sets cancel when
// the user asks to stop.
struct ListingJob {
    const Settings& settings;
    const MessageTable& messages;
    ListingData& listing;
    OutputSink& sink;
    ProgressView& progress;
    CancelToken& cancel;
    QLocale locale = QLocale::system();
    // The signals caught while the run lasts; a SIGTERM or SIGHUP among them
    // fails the run. nullptr when none are.
    const RunSignals* signals = nullptr;
    // Whether the listed files are there to be hashed for a checksum
    // column: not for a kept listing or a sample tree.
    bool hashFiles = true;
};

enum class RunOutcome {
    Done,
    Cancelled,
    Failed,  // the output could not be produced
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Done;
    // Why the output could not be produced; "" unless Failed.
    QString failure;
    // The folders that could not be read, by path; the listing lacks their
    // contents.
    std::vector<QString> unreadableFolders;
    // What the output told of that the user should know (a paused printer,
    // a margin moved); empty unless Done or Cancelled.
    QStringList notices;
    // The files whose checksum could not be made (they could not be read),
    // by path; their checksums are empty.
    std::vector<QString> unreadableFiles;
};

// Resets the listing data and the cancel request, begins the listing, walks
// each listed folder (Path, then MorePaths) in turn in the listing format,
// and ends or cancels the listing. The record
// lists are empty afterwards. A failed output wins over a Cancel; a walk
// that cannot go on (too few descriptors, memory) or a SIGTERM or SIGHUP
// fails the run too, and a failed run keeps nothing of its listing. Folders
// are read by reader; without one, from the file system.
RunResult RunListing(const ListingJob& job, DirectoryReader& reader);
RunResult RunListing(const ListingJob& job);

}  // namespace zorvel
