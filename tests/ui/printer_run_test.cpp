// SPDX-License-Identifier: GPL-3.0-or-later
// The Printer target of the main window on the test spooler: OK prints the
// listing as a job of the current printer, once the user has been told the
// printer and the pages, and the window stays open.

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "print/print_rig.h"
#include "settings/message_ids.h"
#include "ui/preview_window.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Clicks OK on a main window set to the Printer target and looks for the outcome in the spooler's
// job names, in a PDF file or in the dialogs the rig records. The device goes to MakeWindow first,
// and the target is set before the click. The fixture adds enough files for several pages, and its
// tests queue an answer to the print question in rig.dialogs.choices, or leave it empty to print.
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
    // Set before the click, so that the run leaves its pages in a file whose text can be read.
    printer.WriteToFile(pdf);
    rig.MakeWindow(&printer);
    rig.window->SetOutputTo(OutputTarget::Printer);

    rig.Click("cmdOK");

    // Joined, so that a name is found whichever page it is on.
    const QString pages = ReadPages(pdf).join(u'\n');
    EXPECT_TRUE(pages.contains(QStringLiteral("alpha.txt"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("beta.txt"))) << pages.toStdString();
}

// A window on the test spooler over a listing of several pages.
class PrintQuestionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Zero padding gives file-000.txt to file-149.txt.
        for (int n = 0; n < 150; ++n)
            rig.work.Write(QStringLiteral("data/file-%1.txt").arg(n, 3, 10, QChar(u'0')), "x");
        rig.settings.ExitWhenDone = false;
        rig.MakeWindow(&printer);
        rig.window->show();
        rig.window->SetOutputTo(OutputTarget::Printer);
    }

    // Jobs are matched by name, not by number, so a false result relies on no earlier job having
    // used the same data folder.
    bool Printed() const {
        return JobNames(QStringLiteral("Test"))
            .contains(QStringLiteral("Zorvel - ") + rig.dataFolder);
    }

    WindowRig rig;
    PdfPrinterDevice printer{MakeCupsSpooler()};
};

TEST_F(PrintQuestionTest, OkAsksNamingThePrinterAndThePagesAndCancelPrintsNothing) {
    // With this on, a completed run would close the window, so its staying visible shows that
    // Cancel stopped the run.
    rig.settings.ExitWhenDone = true;
    // The answer is a position in the button list checked below: 0 prints, 1 previews, 2 cancels.
    rig.dialogs.choices = {2};

    rig.Click("cmdOK");

    ASSERT_EQ(rig.dialogs.choiceQuestions.size(), 1);
    const QString question = rig.dialogs.choiceQuestions[0];
    const MessageTable& m = rig.language.messages;
    EXPECT_TRUE(question.startsWith(m.msg(kMsgConfirmPrint).arg(QStringLiteral("Test"))))
        << question.toStdString();
    // One digit from 3 to 9 and then a word boundary: "Pages: 4" matches, while "Pages: 2",
    // "Pages: 12" and "Pages: 30" do not.
    EXPECT_TRUE(question.contains(QRegularExpression(QStringLiteral("Pages: [3-9]\\b"))))
        << question.toStdString();
    EXPECT_EQ(rig.dialogs.choiceButtons[0],
              QStringList({m.msg(kMsgPrintButton), m.msg(kMsgPreview), m.msg(kMsgCancel)}));
    EXPECT_FALSE(Printed());
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_TRUE(rig.window->isEnabled());
}

TEST_F(PrintQuestionTest, PreviewOpensTheCountedPagesAndPrintsNothing) {
    rig.dialogs.choices = {1};

    rig.Click("cmdOK");

    auto* preview = rig.window->findChild<frmPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(rig.dialogs.choiceQuestions.size(), 1);
    // The leading space makes the whole number count: a preview of 4 pages does not match a
    // question ending in 14.
    EXPECT_TRUE(
        rig.dialogs.choiceQuestions[0].endsWith(u' ' + QString::number(preview->PageCount())))
        << rig.dialogs.choiceQuestions[0].toStdString();
    EXPECT_FALSE(Printed());
    preview->close();
}

TEST_F(PrintQuestionTest, PrintSaysWhichPrinterTookTheJobInTheWindowOrBeforeItCloses) {
    rig.Click("cmdOK");

    ASSERT_TRUE(Printed());
    ASSERT_GT(printer.LastJobId(), 0);
    const QString taken = rig.language.messages.msg(kMsgJobTaken)
                              .arg(QStringLiteral("Test"), QString::number(printer.LastJobId()));
    EXPECT_EQ(rig.Label("lblStatus")->text(), taken);
    EXPECT_FALSE(rig.Label("lblStatus")->isHidden());
    EXPECT_TRUE(rig.dialogs.messages.empty());

    // The window that closes when done says it in a box first.
    rig.settings.ExitWhenDone = true;
    // The first run left the window open, so the same window prints again, now with the changed
    // setting.
    rig.Click("cmdOK");
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].kind, MessageKind::Information);
    // The job number is read again after the second click, because the text in taken holds the
    // first job's. Only the start is compared, so the box may say more after it.
    EXPECT_TRUE(rig.dialogs.messages[0].text.startsWith(
        rig.language.messages.msg(kMsgJobTaken)
            .arg(QStringLiteral("Test"), QString::number(printer.LastJobId()))));
    EXPECT_FALSE(rig.window->isVisible());
}

}  // namespace
}  // namespace zorvel::test
