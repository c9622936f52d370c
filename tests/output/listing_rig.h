#pragma once
// A listing run end to end for the writer tests: a real folder tree, the
// shipped English texts, the en_US locale, a fixed clock and a fixed disk,
// the real dispatcher and writers, and the run driver.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QString>

#include "output/html_writer.h"
#include "output/output_dispatcher.h"
#include "output/text_writer.h"
#include "run/run_listing.h"
#include "scan/scan_fixture.h"

namespace zorvel::test {

// The moment every fixed clock shows: 2026-03-04 09:05:06 local time.
inline QDateTime FixedNow() { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 6)); }

// 1.5 Gb free of 10 Gb.
inline std::optional<DiskSpace> FixedDisk(const QString&) {
    return DiskSpace{1536ull * 1024 * 1024, 10240ull * 1024 * 1024};
}

struct ListingRig {
    ListingRig() {
        Settings languageSettings;
        messages = LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
    }

    OutputContext Context() {
        return OutputContext{settings, messages, run, locale, FixedNow, diskSpace};
    }

    void UseFormat(ListFormat format) { settings.Format = static_cast<std::int32_t>(format); }

    // Lists settings.Path in the given kind into outputFile and returns the
    // outcome; the file's text is then in Read().
    RunOutcome Produce(OutputKind kind, const QString& outputFile) {
        run.Kind = kind;
        run.OutputFileName = outputFile;
        TextWriter text(Context());
        HtmlWriter html(Context());
        OutputDispatcher dispatcher(settings, messages, run, Writers{&text, &html, nullptr});
        return RunListing(ListingJob{settings, messages, run, dispatcher, progress, locale});
    }

    QString Read() const { return QString::fromUtf8(ReadBytes(run.OutputFileName)); }

    QLocale locale{QLocale::English, QLocale::UnitedStates};
    Settings settings;
    MessageTable messages;
    RunState run;
    RecordingProgress progress;
    DiskSpaceQuery diskSpace = FixedDisk;
};

}  // namespace zorvel::test
