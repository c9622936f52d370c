// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview from the main window on the test spooler: it shows the
// pages a printer run prints, turns pages, prints those very pages with the
// job values of the settings, keeps them as a PDF file, and closes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "output/cups_spooler.h"
#include "output/paper_sizes.h"
#include "output/pdf_printer_device.h"
#include "print/print_rig.h"
#include "settings/message_ids.h"
#include "ui/preview_window.h"
#include "ui/window_places.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// A listing of several pages: the window's data folder with enough files.
class PreviewWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int n = 0; n < 150; ++n)
            rig.work.Write(QStringLiteral("data/file-%1.txt").arg(n, 3, 10, QChar(u'0')), "x");
        rig.settings.ExitWhenDone = false;
        ASSERT_EQ(printer.CurrentPrinterName(), QStringLiteral("Test"));
        rig.MakeWindow(&printer);
        rig.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    }

    // The pages of a printer run of the same settings, as a PDF file.
    QString PrintedPdf() {
        const QString pdf = rig.work.file(QStringLiteral("printed.pdf"));
        printer.WriteToFile(pdf);
        rig.window->SetOutputTo(OutputTarget::Printer);
        rig.Click("cmdOK");
        printer.WriteToFile(QString());
        return pdf;
    }

    frmPreview* OpenPreview() {
        rig.Click("cmdPreview");
        auto* preview = rig.window->findChild<frmPreview*>();
        EXPECT_NE(preview, nullptr)
            << (rig.dialogs.messages.empty() ? std::string()
                                             : rig.dialogs.messages.front().text.toStdString());
        if (preview != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
        }
        return preview;
    }

    QString PageBox(frmPreview& preview) const {
        return preview.findChild<QSpinBox*>(QStringLiteral("txtPage"))->text();
    }

    WindowRig rig;
    PdfPrinterDevice printer{MakeCupsSpooler()};
};

TEST_F(PreviewWindowTest, ShowsThePagesOfAPrinterRunAndTurnsThem) {
    const int printed = PageCount(PrintedPdf());
    ASSERT_GE(printed, 3);
    // Whatever the output target.
    rig.window->SetOutputTo(OutputTarget::File);

    frmPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Zorvel - Preview"));
    const QString shown = preview->PdfPath();
    EXPECT_EQ(PageCount(shown), printed);
    EXPECT_EQ(preview->PageCount(), printed);
    EXPECT_EQ(PageBox(*preview), QStringLiteral("1 / %1").arg(printed));
    EXPECT_TRUE(rig.dialogs.saveRequests.empty());  // no file was asked for

    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(PageBox(*preview), QStringLiteral("2 / %1").arg(printed));
    preview->findChild<QPushButton*>(QStringLiteral("cmdNextPage"))->click();
    EXPECT_EQ(preview->CurrentPage(), 2);
    QTest::keyClick(preview, Qt::Key_PageUp);
    EXPECT_EQ(preview->CurrentPage(), 1);
    // The page box takes a number; the last page goes no further.
    preview->findChild<QSpinBox*>(QStringLiteral("txtPage"))->setValue(printed);
    EXPECT_EQ(preview->CurrentPage(), printed - 1);
    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_EQ(preview->CurrentPage(), printed - 1);
    EXPECT_FALSE(preview->findChild<QPushButton*>(QStringLiteral("cmdNextPage"))->isEnabled());

    QTest::keyClick(preview, Qt::Key_F1);
    ASSERT_NE(rig.window->Help()->Window(), nullptr);
    EXPECT_TRUE(rig.window->Help()->Window()->isVisible());

    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QPointer<frmPreview> closing(preview);
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(rig.window->isVisible());
    // The closed preview goes, and its pages' file with it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(closing.isNull());
    EXPECT_FALSE(QFile::exists(shown));
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

// The buttons' texts decide the width of their row: in no language does a
// button lie beyond the edge of the screen (800 pixels wide here, as a
// 1600 x 1000 screen at scale 2), and the window is no wider than it; nor
// is it centred on the main window, which can push its frame off the top.
TEST_F(PreviewWindowTest, InEveryShippedLanguageTheWindowAndEveryButtonAreOnTheScreen) {
    const QString dataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);
    const QStringList files = QDir(dataDir).entryList({QStringLiteral("*.ini")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // A main window in a corner of the screen.
    rig.window->move(rig.window->screen()->availableGeometry().topLeft());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Each language's first preview, as on a fresh profile.
        rig.Store().WriteUserSetting(kAppName, QStringLiteral("Windows"),
                                     QStringLiteral("frmPreview"), QString());
        Settings chosen;
        chosen.Language = file;
        rig.language = LoadLanguage(chosen, dataDir);
        rig.window->ApplyCaptions(rig.language);
        frmPreview* preview = OpenPreview();
        ASSERT_NE(preview, nullptr);
        const QRect screen = preview->screen()->availableGeometry();
        EXPECT_LE(preview->frameGeometry().width(), screen.width());
        // In the middle of the screen, so that its frame is on it too.
        const QPoint offCentre = preview->frameGeometry().center() - screen.center();
        EXPECT_LE(offCentre.manhattanLength(), 10);
        EXPECT_TRUE(screen.contains(preview->frameGeometry()));
        for (const QAbstractButton* button : preview->findChildren<QAbstractButton*>()) {
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(onScreen)) << button->objectName().toStdString();
        }
        preview->close();
    }
}

// The next preview comes back where the last one was left and as large; a
// frame kept larger than the screen (another scale, a larger screen) comes
// back on the screen.
TEST_F(PreviewWindowTest, ComesBackWhereItWasLeftAndNoLargerThanTheScreen) {
    frmPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const QRect free = preview->screen()->availableGeometry();
    const QRect left(free.topLeft() + QPoint(23, 31), preview->size() - QSize(0, 40));
    preview->resize(left.size());
    preview->move(left.topLeft());
    preview->close();

    preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(QRect(preview->pos(), preview->size()), left);
    preview->close();

    const QRect huge(free.topLeft() + QPoint(10, 10), free.size() * 2);
    rig.Store().WriteUserSetting(kAppName, QStringLiteral("Windows"), QStringLiteral("frmPreview"),
                                 PlaceText(huge));
    preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(free.contains(QRect(preview->pos(), preview->size())));
    preview->close();
}

TEST_F(PreviewWindowTest, PrintSendsThesePagesWithTheJobValues) {
    rig.settings.PrinterCopies = 2;
    frmPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const int pages = preview->PageCount();
    ASSERT_GE(pages, 3);

    preview->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();

    ASSERT_GT(preview->LastJobId(), 0)
        << (rig.dialogs.messages.empty() ? std::string()
                                         : rig.dialogs.messages.front().text.toStdString());
    JobAttributes job = ReadFinishedJob(QStringLiteral("Test"), preview->LastJobId());
    EXPECT_EQ(job[QStringLiteral("job-name")], QStringLiteral("Zorvel - ") + rig.dataFolder);
    EXPECT_EQ(job[QStringLiteral("job-state")], QStringLiteral("completed"));
    EXPECT_EQ(job[QStringLiteral("copies")], QStringLiteral("2"));
    EXPECT_EQ(job[QStringLiteral("job-impressions-completed")], QString::number(pages * 2));
    EXPECT_TRUE(preview->isVisible());
    // The user is told which printer took it as which job.
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].text,
              rig.language.messages.msg(kMsgJobTaken)
                  .arg(QStringLiteral("Test"), QString::number(preview->LastJobId())));
}

TEST_F(PreviewWindowTest, APrinterThatRefusesTheJobIsReportedAndThePreviewStays) {
    rig.settings.PrinterName = QStringLiteral("Closed");
    frmPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);

    preview->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();

    EXPECT_EQ(preview->LastJobId(), 0);
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_TRUE(rig.dialogs.messages[0].text.startsWith(rig.language.messages.msg(kMsgJobRefused)))
        << rig.dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(
        JobNames(QStringLiteral("Closed")).contains(QStringLiteral("Zorvel - ") + rig.dataFolder));
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(PreviewWindowTest, SaveAsPdfKeepsThesePages) {
    frmPreview* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    // A bare name gets ".pdf".
    rig.AnswerSave(rig.work.file(QStringLiteral("kept")), 0);

    preview->findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->click();

    ASSERT_EQ(rig.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs.saveRequests[0].types.size(), 1);
    EXPECT_TRUE(rig.dialogs.saveRequests[0].types[0].endsWith(QStringLiteral("(*.pdf)")));
    const QString kept = rig.work.file(QStringLiteral("kept.pdf"));
    EXPECT_EQ(PageCount(kept), preview->PageCount());
    EXPECT_TRUE(ReadPages(kept).join(u'\n').contains(QStringLiteral("file-149.txt")));

    // A folder that is not there: a message, and no file.
    const QString nowhere = rig.work.file(QStringLiteral("missing/kept.pdf"));
    rig.AnswerSave(nowhere, 0);
    preview->findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->click();
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_TRUE(rig.dialogs.messages[0].text.contains(nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(PreviewWindowTest, ACancelledPreviewOpensNoWindow) {
    // Cancel, confirmed, whenever the progress window gives the chance; the
    // run forgets a request made before it has started.
    rig.dialogs.yesNo.assign(1000, true);
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("frmProgress") && top->isVisible()) {
                if (auto* cancel = top->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                    cancel->click();
            }
        }
    });
    canceller.start(0);
    rig.Click("cmdPreview");
    canceller.stop();
    EXPECT_FALSE(rig.dialogs.questions.empty());
    EXPECT_EQ(rig.window->findChild<frmPreview*>(), nullptr);
    EXPECT_TRUE(rig.window->isEnabled());
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

TEST_F(PreviewWindowTest, WithoutAPrinterShowsThePagesOfAPdfDocumentOnTheLocalesPaper) {
    // A spooler that is not there: no printer at all.
    const QByteArray spooler = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(rig.work.file(QStringLiteral("no-such.sock"))));
    frmPreview* preview = OpenPreview();
    qputenv("CUPS_SERVER", spooler);
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->PageCount(), 1);
    const PaperSizeEntry& paper = LocalePaper(QLocale::system());
    const QString info = RunTool(QStringLiteral("pdfinfo"), {preview->PdfPath()}).out;
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info);
    EXPECT_NEAR(size.captured(1).toDouble(), paper.widthMm / 25.4 * 72, 0.5) << paper.name;
    EXPECT_NEAR(size.captured(2).toDouble(), paper.heightMm / 25.4 * 72, 0.5) << paper.name;
    preview->close();
}

}  // namespace
}  // namespace zorvel::test
