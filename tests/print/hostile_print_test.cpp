// SPDX-License-Identifier: GPL-3.0-or-later
// Every listing format printed from the hostile tree: each run completes,
// its pages hold no control character, and the closing totals agree with
// what the run counted. The printing runs as a user the permissions hold
// for (as "nobody" under root); the pages are read back afterwards.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "output/hostile_tree.h"
#include "print/print_rig.h"
#include "support/qt_printers.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

QString PdfOf(const QString& folder, int format) {
    return folder + QStringLiteral("/format%1.pdf").arg(format);
}

// Prints the tree in one format into its PDF; "format N files F", or what
// went wrong.
QString PrintOneFormat(const HostileTree& hostile, int format, const QString& pdf) {
    hostile.RefillVanishing();
    PrintRig rig;
    rig.settings.Path = hostile.tree.root();
    ShowEverything(rig.settings);
    rig.UseFormat(static_cast<ListFormat>(format));
    rig.target.Kind = OutputKind::Printer;
    rig.device.WriteToFile(pdf);
    VanishingProgress progress([&hostile] { hostile.Vanish(); });
    OutputContext context = rig.Context();
    context.keepAlive = [&progress] { progress.KeepAlive(); };
    PrinterWriter printer(context, rig.device);
    OutputDispatcher dispatcher(rig.settings, &printer);
    const RunOutcome outcome = rig.Outcome(RunListing(ListingJob{
        rig.settings, rig.messages, rig.run, dispatcher, progress, rig.cancel, rig.locale}));
    if (outcome != RunOutcome::Done)
        return QStringLiteral("format %1 did not complete: %2").arg(format).arg(rig.failure);
    return QStringLiteral("format %1 files %2").arg(format).arg(rig.run.Totals.Files);
}

// What is wrong with the printed pages of one format.
QStringList PageFaults(int format, const QString& pdf, int runFiles) {
    const QString text = ReadPages(pdf).join(u'\n');
    QStringList faults;
    if (PageCount(pdf) < 1)
        faults.append(QStringLiteral("format %1 printed no page").arg(format));
    for (const QChar c : text) {
        if ((c.unicode() < 0x20 && c != u'\n') || c.unicode() == 0x7F) {
            faults.append(QStringLiteral("format %1 printed control character %2")
                              .arg(format)
                              .arg(c.unicode()));
            break;
        }
    }
    // The formats with a closing totals line count every listed file there.
    const bool hasTotals = format != static_cast<int>(ListFormat::NoSubdirectories) &&
                           format != static_cast<int>(ListFormat::FullPathList);
    static const QRegularExpression totals(
        QStringLiteral("([\\d,]+) files? in ([\\d,]+) director"));
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = totals.globalMatch(text); it.hasNext();)
        last = it.next();
    if (hasTotals && (!last.hasMatch() || last.captured(1).remove(u',').toInt() != runFiles))
        faults.append(
            QStringLiteral("format %1 has no totals of %2 files").arg(format).arg(runFiles));
    return faults;
}

TEST(HostilePrintTest, EveryFormatPrintsTheHostileTreeWhole) {
    const HostileTree hostile;
    TempFolder pages;
    chmod(QFile::encodeName(pages.path()).constData(), 0777);

    const QString results = QString::fromStdString(RunUnprivileged([&] {
        QStringList lines;
        for (int format = 0; format <= 4; ++format)
            lines.append(PrintOneFormat(hostile, format, PdfOf(pages.path(), format)));
        return lines.join(u'\n').toStdString();
    }));

    static const QRegularExpression done(QStringLiteral("^format (\\d) files (\\d+)$"));
    const QStringList lines = results.split(u'\n');
    ASSERT_EQ(lines.size(), 5) << results.toStdString();
    QStringList faults;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = done.match(line);
        if (!match.hasMatch()) {
            faults.append(line);
            continue;
        }
        const int format = match.captured(1).toInt();
        faults += PageFaults(format, PdfOf(pages.path(), format), match.captured(2).toInt());
    }
    EXPECT_EQ(faults, QStringList());
}

}  // namespace
}  // namespace zorvel::test
