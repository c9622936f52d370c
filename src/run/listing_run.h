// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One listing from the user's request to its end, the same for the main
// window's OK and an unattended "/g" run: the listed folder is settled, the
// target prepared, the outputs built, the listing run and its end told. The
// two hand in their own file chooser, progress view and message reporter.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "output/listing_target.h"
#include "output/printer_device.h"
#include "run/command_line.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "run/screen_file.h"
#include "run/viewer_launch.h"
#include "scan/cancel_token.h"
#include "scan/progress_view.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// Makes the progress view of a run once the run is about to start; the
// view's Cancel (or Ctrl+C) requests cancel.
using ProgressViewMaker = std::function<std::unique_ptr<ProgressView>(CancelToken& cancel)>;

// How a run tells of folders it could not read: an unattended run names
// each one, the main window counts them in one notice.
enum class UnreadableReport { NameEach, Count };

struct ListingRequest {
    Settings& settings;
    const MessageTable& messages;
    // target.RunTarget says what to prepare; the kind and the file are set
    // here and kept for the next run.
    ListingTarget& target;
    PrinterDevice* printer;  // nullptr when no printer can be used
    // Asked for the output file of a File target, offering preset first; a
    // choice becomes the preset of the next run.
    OutputFileChooser& chooser;
    OutputFilePreset& preset;
    ScreenFolderSource screen;  // where a Screen target puts its file
    ProgressViewMaker makeProgress;
    // Where a listing that cannot be produced says why.
    MessageReporter& reporter;
    UnreadableReport unreadableReport;
    // Starts and watches the viewer of a Screen listing; nullptr starts it
    // unwatched.
    ViewerLaunches* viewers;
    // Remembers the Screen files made, to remove them when the program
    // ends; nullptr leaves them.
    ScreenFiles* screenFiles = nullptr;
    // The kept listing to list again in place of walking the folder: its
    // folder becomes settings.Path. Nothing: the folder is walked.
    std::optional<std::int64_t> keptListing;
    // The note a listing the run keeps is filed with.
    QString keptNote;
};

enum class ListingEnd {
    Done,         // for a Screen target the viewer has been started
    NotStarted,   // the user declined to choose the output file
    NotProduced,  // the folder, the target, the viewer or the output failed; the reason was shown
    Cancelled,
};

ListingEnd MakeListing(const ListingRequest& request);

}  // namespace zorvel
