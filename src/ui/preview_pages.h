// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages of a print preview: the printer writer's pages of the current
// settings drawn into a PDF in a folder private to the user, and the handing
// of those very pages to the current printer with the job values of the
// settings.

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "run/listing_run.h"

namespace zorvel {

// A made preview: the PDF lives as long as this object.
class PreviewPages {
  public:
    PreviewPages(std::unique_ptr<QTemporaryDir> folder, QString pdfPath)
        : folder_(std::move(folder)), pdfPath_(std::move(pdfPath)) {}

    const QString& PdfPath() const { return pdfPath_; }

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString pdfPath_;
};

struct PreviewRequest {
    Settings& settings;
    const MessageTable& messages;
    // The main window's target; the preview leaves it as it was.
    const ListingTarget& target;
    bool printerUsable;  // false when no printer can be used
    ProgressViewMaker makeProgress;
    MessageReporter& reporter;
};

// Lists the settings' folder as the printer would print it, into a PDF; the
// pages, or nothing when the run was cancelled or failed (the reason was
// then shown through the reporter). end says which.
std::optional<PreviewPages> MakePreviewPages(const PreviewRequest& request, ListingEnd* end);

// Prints the PDF at pdfPath on the printer of the settings as the job
// jobName, with the job values of the settings (copies, duplex, quality,
// paper bin, orientation). The job's id, or 0 with the reason in error;
// printer, when given, gets the name of the printer the job went to, and
// paused whether that printer is paused (the job waits in its queue).
int PrintPreviewPages(const Settings& settings, const MessageTable& messages,
                      const QString& pdfPath, const QString& jobName, QString* error,
                      QString* printer = nullptr, bool* paused = nullptr);

}  // namespace zorvel
