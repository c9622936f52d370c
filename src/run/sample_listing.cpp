// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/sample_listing.h"

#include <QDateTime>
#include <vector>

#include "output/output_context.h"
#include "output/text_writer.h"
#include "run/run_listing.h"
#include "scan/display_format.h"
#include "scan/progress_view.h"

namespace zorvel {

namespace {

// The moment of a local time, so that the sample shows it in any time zone.
std::int64_t FileTimeOf(const LocalDateTime& time) {
    return QDateTime(QDate(time.year, time.month, time.day),
                     QTime(time.hour, time.minute, time.second))
        .toSecsSinceEpoch();
}

MemoryEntry File(const char* name, std::uint64_t size, const LocalDateTime& written,
                 bool readOnly = false) {
    return MemoryFile(QString::fromUtf8(name), size, FileTimeOf(written),
                      readOnly ? kAttrBitReadOnly : 0u);
}

MemoryEntry Folder(const char* name, const LocalDateTime& written,
                   std::vector<MemoryEntry> entries = {}) {
    return MemoryFolder(QString::fromUtf8(name), FileTimeOf(written), std::move(entries));
}

// The moment the sample is listed, and the space left on its disk.
QDateTime SampleClock() {
    return QDateTime(QDate(2026, 3, 20), QTime(9, 30));
}

constexpr DiskSpace kSampleDiskSpace{12'884'901'888ULL, 64'424'509'440ULL};

// The user's settings in format, for the sample folder.
Settings SampleSettings(const Settings& settings, std::int32_t format) {
    Settings sample = settings;
    sample.Format = static_cast<ListFormat>(format);
    sample.Path = SampleFolderPath();
    // The sample is one folder, whatever folders the listing has.
    sample.MorePaths.clear();
    return sample;
}

// What the sample run walks with: the whole folder, without the filter and
// the level limit. The writer still has the user's filter to describe in
// headers and footers.
Settings WholeFolder(Settings sample) {
    sample.Filter.fill(false);
    sample.SubLevel = 0;
    return sample;
}

QStringList SplitLines(const QByteArray& listing) {
    QStringList lines = QString::fromUtf8(listing).split(QStringLiteral("\r\n"));
    // The last line ends with a line break too.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

MemoryEntry SampleFolder() {
    std::vector<MemoryEntry> accounts = {
        File("budget-2026.ods", 48'213, {2026, 2, 27, 18, 4, 0}),
        File("invoices.pdf", 1'204'332, {2026, 3, 2, 9, 41, 0}),
        File("receipts.zip", 356'901, {2026, 1, 15, 12, 0, 0}),
        Folder("2025", {2026, 1, 8, 10, 20, 0},
               {File("summary.ods", 20'480, {2026, 1, 8, 10, 22, 0})}),
    };
    std::vector<MemoryEntry> root = {
        Folder("Accounts", {2026, 3, 2, 9, 41, 0}, std::move(accounts)),
        Folder("Drafts", {2025, 11, 21, 16, 37, 0}),
        Folder("Letters", {2025, 10, 3, 8, 15, 0}),
        Folder("Music", {2024, 6, 30, 21, 2, 0}),
        Folder("Photos", {2025, 8, 14, 13, 55, 0}),
        Folder("Website", {2026, 2, 11, 11, 9, 0}),
        File("notes.txt", 2'180, {2026, 3, 12, 17, 48, 0}),
        File("plan.odt", 35'870, {2026, 3, 9, 10, 5, 0}),
        File("report.pdf", 612'554, {2025, 12, 19, 14, 30, 0}, true),
        File("todo.md", 640, {2026, 3, 18, 8, 1, 0}),
    };
    return Folder("Projects", {2026, 3, 18, 8, 1, 0}, std::move(root));
}

QString SampleFolderPath() {
    return QStringLiteral("/home/anna/Projects");
}

QStringList SampleListingLines(const Settings& settings, const MessageTable& messages,
                               std::int32_t format, const QLocale& locale) {
    if (format < 0 || format > static_cast<std::int32_t>(ListFormat::FullPathList))
        return {};
    const Settings sample = SampleSettings(settings, format);
    const Settings walked = WholeFolder(sample);
    ListingData run;
    const ListingTarget target{OutputTarget::File, OutputKind::FixedText, QString(), false};
    QByteArray listing;
    OutputContext context{sample, messages, run, target, locale, SampleClock, [](const QString&) {
                              return std::optional(kSampleDiskSpace);
                          }};
    context.memoryOutput = &listing;
    TextWriter writer(context);
    const MemoryEntry folder = SampleFolder();
    MemoryDirectoryReader reader(folder, sample.Path);
    SilentProgress progress;
    CancelToken cancel;
    ListingJob job{walked, messages, run, writer, progress, cancel, locale};
    // The sample's files are not on any disk.
    job.hashFiles = false;
    if (RunListing(job, reader).outcome != RunOutcome::Done) {
        return {};
    }
    return SplitLines(listing);
}

}  // namespace zorvel
