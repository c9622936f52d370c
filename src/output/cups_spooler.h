// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print spooler as the printer device needs it: the destinations, their
// default paper, which job attributes they accept, and handing over a
// finished document. The CUPS implementation is the only code that sees
// libcups.

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zorvel {

// A destination's default paper, upright, in millimetres: the sheet and the
// strips along its edges that the printer cannot reach.
struct PaperMedia {
    QString name;  // the IPP media name, such as "iso_a4_210x297mm"
    QSizeF sizeMm;
    QMarginsF marginsMm;  // left, top, right, bottom
};

// One IPP job attribute by name and value, such as {"sides", "one-sided"}.
using JobAttribute = std::pair<QString, QString>;

class PrintSpooler {
  public:
    virtual ~PrintSpooler() = default;

    // Destination names in the spooler's order; nothing when the spooler
    // cannot be reached.
    virtual std::optional<QStringList> Destinations() = 0;
    // The default destination; "" when there is none or it cannot be asked.
    virtual QString DefaultDestination() = 0;
    // The paper the destination defaults to: its media-default (for a
    // queue with a PPD, the PPD's default page size); nothing when it names
    // none or cannot be asked.
    virtual std::optional<PaperMedia> DefaultMedia(const QString& destination) = 0;
    // The paper of that IPP media name with the destination's margins for
    // it; nothing when the destination does not offer it.
    virtual std::optional<PaperMedia> NamedMedia(const QString& destination,
                                                 const QString& mediaName) = 0;
    virtual bool Supports(const QString& destination, const QString& attribute,
                          const QString& value) = 0;
    // Prints the PDF file under jobName; the job's id, or 0 with the
    // spooler's reason in error.
    virtual int Submit(const QString& destination, const QString& pdfPath, const QString& jobName,
                       const std::vector<JobAttribute>& attributes, QString* error) = 0;
    // Whether the destination is stopped (paused): the spooler then holds
    // the jobs it takes until the destination is resumed.
    virtual bool Paused(const QString& destination) = 0;
    // The spooler took a connection but did not answer in time; every later
    // request then fails at once.
    virtual bool TimedOut() const = 0;
};

// How long the CUPS spooler may take: to accept the connection, to answer a
// question, and to take a submitted job.
struct SpoolerTimeouts {
    int connectMs = 5000;
    double answerSeconds = 10;
    double submitSeconds = 60;
};

// The CUPS spooler that CUPS_SERVER (or the system's configuration) names.
std::unique_ptr<PrintSpooler> MakeCupsSpooler(SpoolerTimeouts timeouts = {});

}  // namespace zorvel
