// SPDX-License-Identifier: GPL-3.0-or-later
// The Printer target of the main window on the test spooler: OK prints the
// listing as a job of the current printer, and the window stays open.

#include <gtest/gtest.h>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "print/print_rig.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

TEST(PrinterRunTest, OkPrintsTheListingOnTheCurrentPrinterAndKeepsTheWindowOpen) {
    WindowRig rig;
    rig.settings.ExitWhenDone = false;
    PdfPrinterDevice printer{MakeCupsSpooler()};
    ASSERT_EQ(printer.CurrentPrinterName(), QStringLiteral("Test"));
    rig.MakeWindow(&printer);
    rig.window->show();
    rig.window->SetOutputTo(OutputTarget::Printer);

    rig.Click("cmdOK");

    EXPECT_TRUE(rig.dialogs.messages.empty());
    EXPECT_TRUE(rig.dialogs.saveRequests.empty());
    EXPECT_EQ(rig.target.Kind, OutputKind::Printer);
    EXPECT_TRUE(
        JobNames(QStringLiteral("Test")).contains(QStringLiteral("Zorvel - ") + rig.dataFolder));
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_TRUE(rig.window->isEnabled());
}

TEST(PrinterRunTest, ThePrintedPagesHoldTheListedFiles) {
    WindowRig rig;
    rig.settings.ExitWhenDone = false;
    PdfPrinterDevice printer{MakeCupsSpooler()};
    const QString pdf = rig.work.file(QStringLiteral("pages.pdf"));
    printer.WriteToFile(pdf);
    rig.MakeWindow(&printer);
    rig.window->SetOutputTo(OutputTarget::Printer);

    rig.Click("cmdOK");

    const QString pages = ReadPages(pdf).join(u'\n');
    EXPECT_TRUE(pages.contains(QStringLiteral("alpha.txt"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("beta.txt"))) << pages.toStdString();
}

}  // namespace
}  // namespace zorvel::test
