// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listing run end to end for the writer tests: a real folder tree, the
// shipped English texts, the en_US locale, a fixed clock and a fixed disk,
// the writers as a run builds them, and the run driver.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QString>

#include "output/html_writer.h"
#include "output/output_dispatcher.h"
#include "output/text_writer.h"
#include "run/listing_outputs.h"
#include "run/run_listing.h"
#include "scan/scan_fixture.h"

namespace zorvel::test {

// The moment every fixed clock shows: 2026-03-04 09:05:06 local time.
inline QDateTime FixedNow() {
    return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 6));
}

// 1.5 Gb free of 10 Gb.
inline std::optional<DiskSpace> FixedDisk(const QString&) {
    return DiskSpace{1536ull * 1024 * 1024, 10240ull * 1024 * 1024};
}

struct ListingRig {
    ListingRig() {
        Settings languageSettings;
        messages = LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
    }

    // What the writers of a run get: the run's progress view is kept alive.
    OutputContext Context() {
        OutputContext context{settings, messages, run, target, locale, FixedNow, diskSpace};
        context.keepAlive = [this] { progress.KeepAlive(); };
        return context;
    }

    void UseFormat(ListFormat format) { settings.Format = format; }

    // Lists settings.Path in the given kind into outputFile and returns the
    // outcome; the file's text is then in Read(). No printer is used.
    RunOutcome Produce(OutputKind kind, const QString& outputFile) {
        target.Kind = kind;
        target.OutputFileName = outputFile;
        ListingOutputs outputs(Context(), nullptr);
        return Outcome(Run(outputs.Sink()));
    }

    // A run of the listing into sink.
    RunResult Run(OutputSink& sink) {
        return RunListing(ListingJob{settings, messages, run, sink, progress, cancel, locale});
    }

    // The outcome of result, with its failure and notices kept.
    RunOutcome Outcome(const RunResult& result) {
        failure = result.failure;
        notices = result.notices;
        return result.outcome;
    }

    QString Read() const { return QString::fromUtf8(ReadBytes(target.OutputFileName)); }

    QLocale locale{QLocale::English, QLocale::UnitedStates};
    Settings settings;
    MessageTable messages;
    ListingData run;
    ListingTarget target;
    RecordingProgress progress;
    CancelToken cancel;
    QString failure;      // of the last run
    QStringList notices;  // of the last run
    DiskSpaceQuery diskSpace = FixedDisk;
};

// The tree every golden listing shows. Times are UTC (the tests set TZ):
//   A.txt             1,234 bytes   2001-07-15 12:00
//   b&<c>.txt         0             2001-07-15 12:00
//   café.doc          5,000,000     2010-01-02 03:04
//   a very long ... column.text  42  2001-07-15 12:00
//   .hidden           10            (hidden; listed only with the hidden filter open)
//   readonly.txt      700, no write permission
//   Docs/report.final.version.doc 2,048; Docs/Sub/deep.txt 1
//   Empty/            nothing
//   Ünïcode/x.bin     99,999
// Folders are dated 2001-07-15 12:00 too.
class GoldenTree {
  public:
    GoldenTree() {
        tree.File(QStringLiteral("A.txt"), 1234);
        tree.File(QStringLiteral("b&<c>.txt"), 0);
        tree.File(QStringLiteral("café.doc"), 5000000, kWinterNight);
        tree.File(QStringLiteral("a very long file name that goes past the name column.text"), 42);
        tree.File(QStringLiteral(".hidden"), 10);
        const QString readOnly = tree.File(QStringLiteral("readonly.txt"), 700);
        QFile::setPermissions(
            readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        tree.File(QStringLiteral("Docs/report.final.version.doc"), 2048);
        tree.File(QStringLiteral("Docs/Sub/deep.txt"), 1);
        tree.Folder(QStringLiteral("Empty"));
        tree.File(QStringLiteral("Ünïcode/x.bin"), 99999);
        // Deepest first: making an entry changes its folder's time.
        for (const char* folder : {"Docs/Sub", "Docs", "Empty", "Ünïcode"})
            Tree::SetTime(tree.Path(QString::fromUtf8(folder)), kSummerNoon);
    }

    QString root() const { return tree.root(); }

    // The settings of the golden listings: hidden entries shown, all five
    // file-view columns, the default header.
    static void Configure(Settings& settings, const QString& root) {
        settings.Path = root;
        settings.Attr[kAttrHidden] = AttrState::Either;
        settings.FShow = {true, true, true, true, true};
        settings.TShow = {true, true, true, true};
        settings.DateFormat = 5;
    }

    // 2010-01-02 03:04:00 UTC.
    static constexpr std::int64_t kWinterNight = 1262401440;

    Tree tree;
};

// A listing's text with the tree's root written as "$ROOT", for comparing
// with a golden file.
inline QString WithRootPlaceholder(QString text, const QString& root) {
    return text.replace(root, QStringLiteral("$ROOT"));
}

}  // namespace zorvel::test
