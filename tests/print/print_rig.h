// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing end to end for the tests: the real printer writer and PDF device
// on the private CUPS spooler that CUPS_SERVER names, pages read back from
// the PDF with poppler's tools, and jobs read back from the spooler with
// ipptool.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <map>

#include "output/listing_rig.h"
#include "output/pdf_printer_device.h"
#include "output/printer_writer.h"

namespace zorvel::test {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolResult RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // A bound against a hang only.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Adds the queue name of the sample driver, printing into /dev/null, to the
// private spooler, with lpadmin's options ("-o", "PageSize=Letter", ...).
// A queue that a test adds for itself and removes again: its name begins
// with kOwnQueuePrefix, so that tests that list the spooler's standing
// queues beside it can leave it out.
inline const QString kOwnQueuePrefix = QStringLiteral("Own-");

inline void AddQueue(const QString& name, const QStringList& options = {}) {
    const ToolResult added =
        RunTool(QStringLiteral("lpadmin"),
                QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                            QStringLiteral("drv:///sample.drv/generic.ppd")} +
                    options);
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
}

inline void RemoveQueue(const QString& name) {
    RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// The queue's address on the private spooler, its socket as the host.
inline QString QueueUri(const QString& queue) {
    const QString socket = qEnvironmentVariable("CUPS_SERVER");
    return QStringLiteral("ipp://") + QString::fromUtf8(QUrl::toPercentEncoding(socket)) +
           QStringLiteral("/printers/") + queue;
}

// The "name (type) = value" lines that an ipptool test file displays.
inline std::vector<std::pair<QString, QString>> IppDisplay(const QString& testFile,
                                                           const QString& queue,
                                                           const QStringList& defines = {}) {
    QStringList args{QStringLiteral("-t")};
    for (const QString& define : defines)
        args << QStringLiteral("-d") << define;
    args << QueueUri(queue) << QStringLiteral(ZORVEL_PRINT_TEST_DATA "/") + testFile;
    const ToolResult result = RunTool(QStringLiteral("ipptool"), args);
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    static const QRegularExpression line(QStringLiteral(R"(^\s+(\S+) \([^)]*\) = (.*)$)"),
                                         QRegularExpression::MultilineOption);
    std::vector<std::pair<QString, QString>> values;
    for (const QRegularExpressionMatch& match : line.globalMatch(result.out))
        values.emplace_back(match.captured(1), match.captured(2));
    return values;
}

using JobAttributes = std::map<QString, QString>;

inline JobAttributes ReadJob(const QString& queue, int jobId) {
    JobAttributes attributes;
    for (auto& [name, value] :
         IppDisplay(QStringLiteral("get-job.test"), queue, {QStringLiteral("jobid=%1").arg(jobId)}))
        attributes[name] = value;
    return attributes;
}

// The job once the spooler has finished with it (or after a generous bound
// against a hang).
inline JobAttributes ReadFinishedJob(const QString& queue, int jobId) {
    JobAttributes attributes;
    for (int attempt = 0; attempt < 600; ++attempt) {
        attributes = ReadJob(queue, jobId);
        const QString state = attributes[QStringLiteral("job-state")];
        if (state == QLatin1String("completed") || state == QLatin1String("aborted") ||
            state == QLatin1String("canceled"))
            break;
        QThread::msleep(100);
    }
    return attributes;
}

// Names of every job the queue has had.
inline QStringList JobNames(const QString& queue) {
    QStringList names;
    for (auto& [name, value] : IppDisplay(QStringLiteral("get-jobs.test"), queue))
        if (name == QLatin1String("job-name"))
            names.append(value);
    return names;
}

// One word of a PDF page as pdftotext -bbox gives it, in points from the
// page's top-left corner.
struct PdfWord {
    int page = 0;  // 1-based
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

inline std::vector<PdfWord> ReadWords(const QString& pdf) {
    const ToolResult result =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& match : item.globalMatch(result.out)) {
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.push_back({page, text, match.captured(1).toDouble(), match.captured(2).toDouble(),
                         match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}

// The text of each page, laid out as pdftotext -layout does.
inline QStringList ReadPages(const QString& pdf) {
    const ToolResult result =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QStringList pages = result.out.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline int PageCount(const QString& pdf) {
    const ToolResult result = RunTool(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression pages(QStringLiteral(R"(^Pages:\s+(\d+)$)"),
                                          QRegularExpression::MultilineOption);
    return pages.match(result.out).captured(1).toInt();
}

// A listing printed by the real writer on the real device, with the fixed
// clock, disk and locale of the listing tests.
struct PrintRig : ListingRig {
    explicit PrintRig(SpoolerTimeouts timeouts = {}) : device(MakeCupsSpooler(timeouts)) {
        settings.Port = true;
    }

    // Prints settings.Path into pdf, or to the spooler when pdf is empty.
    RunOutcome Print(const QString& pdf = QString()) {
        device.WriteToFile(pdf);
        target.Kind = OutputKind::Printer;
        PrinterWriter printer(Context(), device);
        OutputDispatcher dispatcher(settings, &printer);
        const RunOutcome outcome = Outcome(Run(dispatcher));
        layout = printer.Layout();
        return outcome;
    }

    // Millimetres of the margin settings (56.7/1440 inch) in PDF points.
    static double MmToPoints(double mm) { return mm * 56.7 / 1440 * 72; }

    PdfPrinterDevice device;
    PrinterLayout layout;
};

}  // namespace zorvel::test
