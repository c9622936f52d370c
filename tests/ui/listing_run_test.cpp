// SPDX-License-Identifier: GPL-3.0-or-later
// Runs started with the main window's OK button, through to the listing:
// the three targets, a failed run, Cancel in the progress window, and the
// window that start-up opens.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "output/output_kinds.h"
#include "settings/message_ids.h"
#include "ui/desktop_program.h"
#include "ui/progress_window.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

QWidget* ProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("frmProgress"))
            return widget;
    }
    return nullptr;
}

class ListingRunTest : public ::testing::Test {
  protected:
    ListingRunTest() {
        rig.settings.ExitWhenDone = false;
        rig.window->show();
    }

    // The run has ended and left the main window as it found it.
    void ExpectIdleAndOpen() const {
        EXPECT_TRUE(rig.window->isVisible());
        EXPECT_TRUE(rig.window->isEnabled());
        EXPECT_EQ(ProgressWindow(), nullptr);
    }

    WindowRig rig;
};

TEST_F(ListingRunTest, FileRunWritesTheChosenTypeAndOffersTheChoiceAgain) {
    rig.window->SetOutputTo(OutputTarget::File);
    const struct {
        int typeIndex;
        const char* name;
        OutputKind kind;
        const char* file;
        const char* mark;  // only this type's listing holds it
    } cases[] = {
        {0, "fixed", OutputKind::FixedText, "fixed.txt", "alpha.txt  "},
        {1, "tabs", OutputKind::TabText, "tabs.txt", "alpha.txt\t"},
        {2, "page", OutputKind::Html, "page.html", "<html"},
        {2, "page.htm", OutputKind::Html, "page.htm", "<html"},
        {3, "modern", OutputKind::WebPage, "modern.html", "<!DOCTYPE html>"},
        {4, "sheet", OutputKind::Csv, "sheet.csv", "\"alpha.txt\","},
        {5, "data", OutputKind::Json, "data.json", "\"name\":\"alpha.txt\""},
        {6, "pages", OutputKind::Pdf, "pages.pdf", "%PDF-"},
        {7, "excel", OutputKind::CsvForExcel, "excel.csv", "\xEF\xBB\xBF\"Name\""},
        {8, "book", OutputKind::Xlsx, "book.xlsx", "PK\x03\x04"},
    };
    QString previous;
    int previousType = 0;
    for (const auto& c : cases) {
        rig.AnswerSave(rig.work.file(QString::fromLatin1(c.name)), c.typeIndex);
        rig.Click("cmdOK");
        const FileDialogRequest& asked = rig.dialogs.saveRequests.back();
        EXPECT_EQ(static_cast<std::size_t>(asked.types.size()), FileOutputKinds().size());
        EXPECT_EQ(asked.fileName, previous) << c.name;
        EXPECT_EQ(asked.title, rig.language.messages.msg(kMsgSaveListingAs));
        EXPECT_EQ(asked.typeIndex, previousType) << c.name;
        const QString file = rig.work.file(QString::fromLatin1(c.file));
        EXPECT_EQ(rig.target.OutputFileName, file);
        EXPECT_EQ(rig.target.Kind, c.kind);
        const QByteArray listing = ReadBytes(file);
        EXPECT_TRUE(listing.contains(c.mark)) << c.file;
        // A PDF's text is in its compressed page streams, a workbook's in
        // its compressed sheets.
        if (c.kind != OutputKind::Pdf && c.kind != OutputKind::Xlsx) {
            EXPECT_TRUE(listing.contains("beta.txt")) << c.file;
        }
        ExpectIdleAndOpen();
        previous = file;
        previousType = c.typeIndex;
    }
    EXPECT_TRUE(rig.dialogs.messages.empty());
    const QStringList& types = rig.dialogs.saveRequests.front().types;
    EXPECT_TRUE(types.contains(rig.language.messages.msg(kMsgHtmlType) +
                               QStringLiteral(" (*.htm *.html)")));
    EXPECT_TRUE(
        types.contains(rig.language.messages.msg(kMsgWebPageType) + QStringLiteral(" (*.html)")));
    EXPECT_TRUE(
        types.contains(rig.language.messages.msg(kMsgCsvType) + QStringLiteral(" (*.csv)")));
    EXPECT_TRUE(
        types.contains(rig.language.messages.msg(kMsgJsonType) + QStringLiteral(" (*.json)")));
    EXPECT_TRUE(
        types.contains(rig.language.messages.msg(kMsgPdfType) + QStringLiteral(" (*.pdf)")));
    EXPECT_TRUE(
        types.contains(rig.language.messages.msg(kMsgXlsxType) + QStringLiteral(" (*.xlsx)")));
}

TEST_F(ListingRunTest, ACompletedFileRunEndsTheProgramWhenAskedACancelledDialogRunsNothing) {
    rig.settings.ExitWhenDone = true;
    rig.window->SetOutputTo(OutputTarget::File);
    rig.dialogs.saves.push_back(std::nullopt);
    rig.Click("cmdOK");
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(rig.work.file(QStringLiteral("list.txt"))));

    rig.AnswerSave(rig.work.file(QStringLiteral("list")), 0);
    rig.Click("cmdOK");
    EXPECT_TRUE(QFileInfo::exists(rig.work.file(QStringLiteral("list.txt"))));
    EXPECT_FALSE(rig.window->isVisible());
}

// A viewer that writes the number of its arguments and each argument, one a
// line, into a file beside it.
QString StubViewer(const TempFolder& folder) {
    const QString record = folder.file(QStringLiteral("viewer-args"));
    const QString script = folder.Write(QStringLiteral("viewer"),
                                        ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record +
                                         ".part' && mv '" + record + ".part' '" + record + "'\n")
                                            .toUtf8());
    ::chmod(QFile::encodeName(script).constData(), 0700);
    return script;
}

QByteArray WaitForFile(const QString& path) {
    // A bound against a viewer that never ran, not a measure of anything.
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return ReadBytes(path);
}

TEST_F(ListingRunTest, ScreenRunShowsTheFileInTheViewerAndKeepsTheProgramOpen) {
    rig.settings.ExitWhenDone = true;
    rig.settings.TextViewer = StubViewer(rig.work);
    rig.window->SetOutputTo(OutputTarget::Screen);
    rig.Click("cmdOK");
    const QString screenFile = rig.screenFolder + QStringLiteral("/~zv00001.tmp");
    EXPECT_EQ(rig.target.OutputFileName, screenFile);
    EXPECT_EQ(rig.target.Kind, OutputKind::FixedText);
    EXPECT_TRUE(ReadBytes(screenFile).contains("alpha.txt"));
    EXPECT_EQ(WaitForFile(rig.work.file(QStringLiteral("viewer-args"))),
              "1\n" + screenFile.toUtf8() + "\n");
    ExpectIdleAndOpen();
    EXPECT_TRUE(rig.dialogs.saveRequests.empty());
}

// A viewer that cannot be used is found out before the walk: the message
// names it, no listing is made, and the program stays open.
TEST_F(ListingRunTest, AViewerThatCannotBeUsedIsReportedBeforeTheListingIsMade) {
    rig.settings.ExitWhenDone = true;
    const QString notAProgram = rig.work.Write(QStringLiteral("notes.txt"), "#!/bin/sh\n");
    const struct {
        QString viewer;
        int message;
    } cases[] = {
        {rig.work.file(QStringLiteral("no-such-viewer")), kMsgViewerNotFound},
        {QStringLiteral("zorvel-no-such-viewer-on-path"), kMsgViewerNotFound},
        {QString(), kMsgViewerNotFound},
        {notAProgram, kMsgViewerNotAProgram},
        {rig.work.path(), kMsgViewerNotAProgram},
    };
    const QString screenFile = rig.screenFolder + QStringLiteral("/~zv00001.tmp");
    rig.window->SetOutputTo(OutputTarget::Screen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer.toStdString());
        rig.dialogs.messages.clear();
        rig.settings.TextViewer = c.viewer;
        rig.Click("cmdOK");
        ASSERT_EQ(rig.dialogs.messages.size(), 1u);
        EXPECT_EQ(rig.dialogs.messages[0].text,
                  rig.language.messages.msg(c.message) + QStringLiteral(" \"") + c.viewer + u'"');
        EXPECT_FALSE(QFileInfo::exists(screenFile)) << "the listing was made";
        ExpectIdleAndOpen();
    }
}

// A viewer script with body as its commands.
QString ViewerScript(const TempFolder& folder, const QString& name, const QByteArray& body) {
    const QString script = folder.Write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(QFile::encodeName(script).constData(), 0700);
    return script;
}

// A viewer that is there but cannot be started (its interpreter is
// missing) is reported with the reason and the listing file, which is kept.
TEST_F(ListingRunTest, AViewerThatCannotStartIsReportedWithTheListingFile) {
    rig.settings.ExitWhenDone = true;
    rig.settings.TextViewer =
        rig.work.Write(QStringLiteral("viewer"), "#!/nonexistent/interpreter\n");
    ::chmod(QFile::encodeName(rig.settings.TextViewer).constData(), 0700);
    rig.window->SetOutputTo(OutputTarget::Screen);
    rig.Click("cmdOK");
    const QString screenFile = rig.screenFolder + QStringLiteral("/~zv00001.tmp");
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    const QString& text = rig.dialogs.messages[0].text;
    EXPECT_TRUE(text.startsWith(rig.language.messages.msg(kMsgViewerNotStarted) + u' ' +
                                screenFile + QStringLiteral(" (") + rig.settings.TextViewer +
                                QStringLiteral(": ")))
        << text.toStdString();
    EXPECT_GT(text.size(), text.indexOf(QStringLiteral(": ")) + 3) << "with the reason";
    EXPECT_TRUE(ReadBytes(screenFile).contains("alpha.txt"));
    ExpectIdleAndOpen();
}

// A viewer that starts and fails at once (a handler that needs a terminal,
// say) did not show the listing: the message gives its reason and the file.
TEST_F(ListingRunTest, AViewerThatFailsAtOnceIsReportedWithItsReasonAndTheListingFile) {
    rig.settings.ExitWhenDone = true;
    const MessageTable& m = rig.language.messages;
    const struct {
        const char* name;
        QByteArray body;
        QString how;
        QString errors;  // after the message, on lines of their own
    } cases[] = {
        {"exits-3", "echo 'no method to open this file' >&2; exit 3",
         m.msg(kMsgViewerExitStatus) + QStringLiteral(" 3"),
         QStringLiteral("\r\nno method to open this file")},
        {"silent", "exit 4", m.msg(kMsgViewerExitStatus) + QStringLiteral(" 4"), QString()},
        {"killed", "kill -9 $$", m.msg(kMsgViewerSignal) + QStringLiteral(" 9"), QString()},
    };
    rig.window->SetOutputTo(OutputTarget::Screen);
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run's listing has a file of its own.
        const QString screenFile =
            rig.screenFolder + QStringLiteral("/~zv%1.tmp").arg(++run, 5, 10, QChar(u'0'));
        rig.dialogs.messages.clear();
        rig.settings.TextViewer = ViewerScript(rig.work, QString::fromLatin1(c.name), c.body);
        rig.Click("cmdOK");
        ExpectIdleAndOpen();
        // The window learns of the end through its event loop.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !rig.dialogs.messages.empty(); }, 30000));
        ASSERT_EQ(rig.dialogs.messages.size(), 1u);
        EXPECT_EQ(rig.dialogs.messages[0].text, m.msg(kMsgViewerFailed) + u' ' + screenFile +
                                                    QStringLiteral(" (") + rig.settings.TextViewer +
                                                    QStringLiteral(": ") + c.how + u')' + c.errors);
        EXPECT_TRUE(ReadBytes(screenFile).contains("alpha.txt"));
        ExpectIdleAndOpen();
    }
}

// A viewer that stays open, or hands the file on and exits with status 0,
// shows the listing: nothing is said, and it outlives its watch.
TEST_F(ListingRunTest, AViewerThatStaysOpenOrExitsWellIsLeftAlone) {
    const QString pidFile = rig.work.file(QStringLiteral("viewer-pid"));
    const QString staysOpen =
        ViewerScript(rig.work, QStringLiteral("stays-open"),
                     "echo $$ > '" + pidFile.toUtf8() + ".part' && mv '" + pidFile.toUtf8() +
                         ".part' '" + pidFile.toUtf8() + "'; exec sleep 60");
    const QString handsOn =
        ViewerScript(rig.work, QStringLiteral("hands-on"), "echo 'opened in a tab' >&2; exit 0");
    rig.window->SetOutputTo(OutputTarget::Screen);
    for (const QString& viewer : {staysOpen, handsOn}) {
        rig.settings.TextViewer = viewer;
        rig.Click("cmdOK");
        ExpectIdleAndOpen();
    }
    const pid_t viewerPid = WaitForFile(pidFile).trimmed().toInt();
    ASSERT_GT(viewerPid, 0);
    // Past the time in which a failure would be told.
    QTest::qWait(static_cast<int>(kViewerFailureWindow.count()) + 1000);
    EXPECT_TRUE(rig.dialogs.messages.empty()) << rig.dialogs.messages[0].text.toStdString();
    EXPECT_EQ(::kill(viewerPid, 0), 0) << "the viewer that stays open has gone";
    ::kill(viewerPid, SIGTERM);
}

// A typed extension of another kind decides what is written: "x.pdf" with
// the Text type chosen is a PDF document, not text in a file named .pdf.
// Among the kinds the extension fits, the chosen type stays.
TEST_F(ListingRunTest, ATypedExtensionDecidesTheKindOverTheChosenType) {
    rig.window->SetOutputTo(OutputTarget::File);
    const struct {
        int typeIndex;
        const char* name;
        OutputKind kind;
        const char* mark;
    } cases[] = {
        {0, "typed.pdf", OutputKind::Pdf, "%PDF-"},
        {6, "typed.CSV", OutputKind::Csv, "\"alpha.txt\","},
        {1, "typed.txt", OutputKind::TabText, "alpha.txt\t"},
        {3, "typed.htm", OutputKind::Html, "<html"},
        {4, "typed.notes", OutputKind::Csv, "\"alpha.txt\","},
    };
    for (const auto& c : cases) {
        const QString file = rig.work.file(QString::fromLatin1(c.name));
        rig.AnswerSave(file, c.typeIndex);
        rig.Click("cmdOK");
        EXPECT_EQ(rig.target.OutputFileName, file) << c.name;
        EXPECT_EQ(rig.target.Kind, c.kind) << c.name;
        EXPECT_TRUE(ReadBytes(file).contains(c.mark)) << c.name;
    }
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST_F(ListingRunTest, RunsThatCannotBeProducedSayWhyAndLeaveTheProgramOpen) {
    rig.settings.ExitWhenDone = true;
    const MessageTable& m = rig.language.messages;

    // No printer installed.
    rig.window->SetOutputTo(OutputTarget::Printer);
    rig.Click("cmdOK");
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].text, m.msg(kMsgNoPrinter));
    ExpectIdleAndOpen();

    // A listing file in a folder that does not exist.
    rig.window->SetOutputTo(OutputTarget::File);
    const QString file = rig.work.file(QStringLiteral("no such folder/list.txt"));
    rig.AnswerSave(file, 0);
    rig.Click("cmdOK");
    ASSERT_EQ(rig.dialogs.messages.size(), 2u);
    EXPECT_TRUE(rig.dialogs.messages[1].text.startsWith(m.msg(kMsgCannotWrite) +
                                                        QStringLiteral(" \"") + file))
        << rig.dialogs.messages[1].text.toStdString();
    ExpectIdleAndOpen();

    // The listed folder has gone since it was chosen: nothing is asked.
    rig.settings.Path = rig.work.file(QStringLiteral("gone"));
    rig.Click("cmdOK");
    ASSERT_EQ(rig.dialogs.messages.size(), 3u);
    EXPECT_EQ(rig.dialogs.messages[2].text,
              m.msg(kMsgNoSuchFolder) + u' ' + rig.work.file(QStringLiteral("gone")));
    EXPECT_EQ(rig.dialogs.saveRequests.size(), 1u);
    ExpectIdleAndOpen();
}

// Folders the run cannot read are counted in one notice after the listing.
// Only an ordinary user is held to folder permissions.
TEST_F(ListingRunTest, FoldersThatCannotBeReadAreCountedInANoticeThatNamesThem) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    rig.work.Write(QStringLiteral("data/locked/a.txt"), "x");
    rig.work.Write(QStringLiteral("data/shut/b.txt"), "x");
    for (const char* folder : {"data/locked", "data/shut"})
        ASSERT_EQ(
            ::chmod(QFile::encodeName(rig.work.file(QString::fromLatin1(folder))).constData(), 0),
            0);
    rig.window->SetOutputTo(OutputTarget::File);
    const QString file = rig.work.file(QStringLiteral("list.txt"));
    rig.AnswerSave(file, 0);
    rig.Click("cmdOK");
    const MessageTable& m = rig.language.messages;
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].text,
              QStringLiteral("2 ") + m.msg(kMsgManyUnreadableFolders));
    // Which they are, behind Details.
    ASSERT_EQ(rig.dialogs.details.size(), 1u);
    QStringList paths = rig.dialogs.details[0];
    paths.sort();
    EXPECT_EQ(paths, QStringList({rig.work.file(QStringLiteral("data/locked")),
                                  rig.work.file(QStringLiteral("data/shut"))}));
    EXPECT_TRUE(ReadBytes(file).contains("beta.txt"));
    ExpectIdleAndOpen();
    for (const char* folder : {"data/locked", "data/shut"})
        ::chmod(QFile::encodeName(rig.work.file(QString::fromLatin1(folder))).constData(), 0755);
}

// Presses in the progress window, each time it has shown a few more
// folders: first its close box (and the main window's), then Cancel. Runs from the event queue, so
// it acts exactly when the run lets window events run.
class ProgressPresser {
  public:
    explicit ProgressPresser(QWidget* mainWindow) : mainWindow_(mainWindow) { Post(); }

    int presses = 0;
    bool mainWindowWasDisabled = false;
    int barAtFirstPress = -1;
    bool survivedEscape = false;

  private:
    static constexpr int kFoldersBetweenPresses = 3;

    void Post() {
        QMetaObject::invokeMethod(
            qApp, [this] { Check(); }, Qt::QueuedConnection);
    }

    void Check() {
        QWidget* progress = ProgressWindow();
        if (progress == nullptr) {
            if (presses < 2)
                Post();
            return;
        }
        const QString shown = progress->findChild<QLabel*>(QStringLiteral("lblProgress"))->text();
        if (shown != lastShown_) {
            lastShown_ = shown;
            ++folders_;
        }
        if (folders_ >= kFoldersBetweenPresses * (presses + 1)) {
            mainWindowWasDisabled = !mainWindow_->isEnabled();
            if (presses == 0) {
                // Escape asks as Cancel does, and answered No the run
                // goes on; closing the main window does not end it behind
                // its back.
                QTest::keyClick(progress, Qt::Key_Escape);
                survivedEscape = progress->isVisible();
                mainWindow_->close();
                barAtFirstPress =
                    progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value();
                progress->close();
            } else {
                progress->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            }
            ++presses;
        }
        if (presses < 2)
            Post();
    }

    QWidget* mainWindow_;
    QString lastShown_;
    int folders_ = 0;
};

TEST_F(ListingRunTest, CancelInTheProgressWindowStopsTheRunWhereItWas) {
    // Forty folders of a few files each.
    const QString tree = rig.work.MakeFolder(QStringLiteral("tree"));
    for (int folder = 0; folder < 40; ++folder) {
        for (int file = 0; file < 5; ++file) {
            rig.work.Write(
                QStringLiteral("tree/f%1/file-%1-%2.txt").arg(folder, 2, 10, QChar(u'0')).arg(file),
                "data");
        }
    }
    rig.settings.Path = tree;
    rig.settings.ExitWhenDone = true;
    rig.window->SetOutputTo(OutputTarget::File);
    const QString file = rig.work.file(QStringLiteral("tree.txt"));
    rig.AnswerSave(file, 0);
    // Escape and the close box are answered No, Cancel then Yes.
    rig.dialogs.yesNo = {false, false, true};

    ProgressPresser presser(rig.window.get());
    rig.Click("cmdOK");

    EXPECT_EQ(presser.presses, 2);
    EXPECT_TRUE(presser.mainWindowWasDisabled);
    EXPECT_TRUE(presser.survivedEscape);
    EXPECT_GE(presser.barAtFirstPress, 0);
    EXPECT_LT(presser.barAtFirstPress, 100);
    EXPECT_EQ(rig.dialogs.questions, QStringList(3, rig.language.messages.msg(kMsgCancelQuestion)));
    // Cancelled: neither a failure to report nor a done run that would end
    // the program.
    EXPECT_TRUE(rig.dialogs.messages.empty());
    const QByteArray listing = ReadBytes(file);
    EXPECT_TRUE(listing.contains("file-00-0.txt"));
    EXPECT_FALSE(listing.contains("file-39-0.txt"));
    ExpectIdleAndOpen();

    // The next run starts afresh and lists the whole tree.
    rig.settings.ExitWhenDone = false;
    rig.AnswerSave(file, 0);
    rig.Click("cmdOK");
    EXPECT_TRUE(ReadBytes(file).contains("file-39-4.txt"));
    ExpectIdleAndOpen();
}

// A FIFO chosen as the file waits for its reader with the progress window
// open; its Cancel ends the wait as a cancelled run.
TEST_F(ListingRunTest, CancelEndsTheWaitForAFifosReader) {
    rig.settings.Path = rig.work.MakeFolder(QStringLiteral("listed"));
    rig.work.Write(QStringLiteral("listed/note.txt"), "x");
    const QString fifo = rig.work.file(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    rig.window->SetOutputTo(OutputTarget::File);
    rig.AnswerSave(fifo, 0);
    rig.dialogs.yesNo = {true};
    // Cancel is pressed a little after the window shows, when the run waits.
    bool pressed = false;
    const auto click = [&pressed] {
        if (QWidget* progress = ProgressWindow()) {
            progress->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            pressed = true;
        }
    };
    std::function<void()> press = [&] {
        if (ProgressWindow() != nullptr)
            QTimer::singleShot(300, qApp, click);
        else
            QTimer::singleShot(50, qApp, press);
    };
    QTimer::singleShot(0, qApp, press);
    rig.Click("cmdOK");

    EXPECT_TRUE(pressed);
    EXPECT_EQ(rig.dialogs.questions, QStringList{rig.language.messages.msg(kMsgCancelQuestion)});
    EXPECT_TRUE(rig.dialogs.messages.empty());
    ExpectIdleAndOpen();
}

TEST(StartUpTest, OpensTheMainWindowOnTheFolderWithFileSelectedWhenNoPrinterIsInstalled) {
    ScopedConfigHome config;
    TempFolder work;
    const QString folder = work.MakeFolder(QStringLiteral("listed folder"));
    ScriptedDialogs dialogs;
    bool opened = false;
    DesktopProgram program(dialogs, [&](frmMain& window) {
        opened = true;
        EXPECT_EQ(window.GetOutputTo(), OutputTarget::File);
        EXPECT_TRUE(window.findChild<QRadioButton*>(QStringLiteral("optFile"))->isChecked());
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblPath"))->toolTip(), folder);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorvel"));
        return 0;
    });
    // A file manager passes the folder as one argument; a shell may split it.
    EXPECT_EQ(
        StartProgram({work.path() + QStringLiteral("/listed"), QStringLiteral("folder")}, &program),
        0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(StartUpTest, CommandLineErrorsAreShownAndEndTheProgramBeforeTheWindowOpens) {
    ScopedConfigHome config;
    ScriptedDialogs dialogs;
    bool opened = false;
    DesktopProgram program(dialogs, [&](frmMain&) {
        opened = true;
        return 0;
    });
    EXPECT_EQ(StartProgram({QStringLiteral("/d"), QStringLiteral("/tmp")}, &program),
              kExitCommandLine);
    EXPECT_FALSE(opened);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("No filter file specified.")));
}

TEST(StartUpTest, AGoRunWithoutAnOutputFileAsksInTheSaveDialogWithTheTypeOfT) {
    ScopedConfigHome config;
    TempFolder work;
    const QString folder = work.MakeFolder(QStringLiteral("data"));
    work.Write(QStringLiteral("data/alpha.txt"), "hello");
    const QString filter = work.Write(QStringLiteral("list.zvf"), "[Zorvel 3.5]\r\nFormat=1\r\n");
    ScriptedDialogs dialogs;
    dialogs.saves = {FileDialogAnswer{work.file(QStringLiteral("page")), 2}, std::nullopt};
    DesktopProgram program(dialogs, [](frmMain&) {
        ADD_FAILURE() << "a /g run opens no main window";
        return 0;
    });
    const QStringList args = {QStringLiteral("/f"), filter,
                              QStringLiteral("/d"), folder,
                              QStringLiteral("/t"), QStringLiteral("h"),
                              QStringLiteral("/g")};
    // The run shows its progress window, though no main window.
    bool sawProgress = false;
    std::function<void()> look = [&] {
        sawProgress = sawProgress || (ProgressWindow() != nullptr && ProgressWindow()->isVisible());
        if (!sawProgress)
            QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(qApp, look, Qt::QueuedConnection);
    EXPECT_EQ(StartProgram(args, &program), kExitDone);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(ProgressWindow(), nullptr);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].typeIndex, 2);
    EXPECT_TRUE(ReadBytes(work.file(QStringLiteral("page.html"))).contains("alpha.txt"));

    // Cancelling the dialog ends the program without a listing.
    EXPECT_EQ(StartProgram(args, &program), kExitCancelled);
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
}

}  // namespace
}  // namespace zorvel::test
