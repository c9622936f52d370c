// SPDX-License-Identifier: GPL-3.0-or-later
// Print jobs on the private spooler: the job properties of the settings as
// IPP attributes read back from the spooler, the job's name and pages, an
// aborted run that leaves no job, a refusing queue, and the program's own
// "/t p /g" runs with their exit statuses.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cups/cups.h>

#include "print/print_rig.h"
#include "run/exit_status.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"

namespace zorvel::test {
namespace {

// Prints against a private CUPS spooler in two ways: in this process through PrintRig, and by
// starting the program as a child and judging its exit status, error text and output. Jobs are
// read back from the spooler by queue and job id, or looked up by a name that ends in the listed
// folder's path. The spooler keeps its jobs from test to test, so the checks for a missing job
// depend on that name. StallingSpooler redirects CUPS_SERVER for this whole process, while
// SilentSpooler and EmptySpooler only offer a socket path to hand to the child.
class PrintJobTest : public ::testing::Test {
  protected:
    PrintJobTest() {
        tree_.File(QStringLiteral("a.txt"), 10);
        tree_.File(QStringLiteral("sub/b.txt"), 20);
        tree_.File(QStringLiteral("sub/deeper/c.txt"), 30);
        rig_.settings.Path = tree_.root();
        rig_.UseFormat(ListFormat::IncludeSubdirectories);
    }

    // Must match the writer's job name exactly. The tests that expect no job would pass by mistake
    // if it drifted; the equality check in the first test guards against that.
    QString JobName() const { return QStringLiteral("Zorvel - ") + tree_.root(); }

    Tree tree_;
    PrintRig rig_;
};

TEST_F(PrintJobTest, JobCarriesTheSettingsAsIppAttributes) {
    // Numbers as the settings hold them, beside the keywords the spooler reports. In the first
    // case duplex 3 gives the short edge, quality -3 normal, bin 4 the manual slot, and port false
    // landscape.
    struct Case {
        std::int16_t copies, duplex, quality, bin;
        bool port;
        JobAttributes expected;  // "" for an attribute the job must not carry
    };
    const Case cases[] = {
        {3,
         3,
         -3,
         4,
         false,
         {{"copies", "3"},
          {"sides", "two-sided-short-edge"},
          {"orientation-requested", "landscape"},
          {"print-quality", "normal"},
          {"media-source", "manual"}}},
        // High quality and the lower bin are not offered: left out, so the
        // printer keeps its own.
        {1,
         2,
         -4,
         2,
         true,
         {{"copies", "1"},
          {"sides", "two-sided-long-edge"},
          {"orientation-requested", "portrait"},
          {"print-quality", ""},
          {"media-source", ""}}},
    };
    for (const Case& c : cases) {
        rig_.settings.PrinterCopies = c.copies;
        rig_.settings.PrinterDuplex = c.duplex;
        rig_.settings.PrinterQuality = c.quality;
        rig_.settings.PrinterPaperBin = c.bin;
        rig_.settings.Port = c.port;
        ASSERT_EQ(rig_.Print(), RunOutcome::Done) << rig_.failure.toStdString();
        // One rig serves both cases, so the id is read after each Print to get that run's job.
        const int job = rig_.device.LastJobId();
        ASSERT_GT(job, 0);
        // Waits for a final state, because the state and the impression count below are only
        // settled then. The map is not const: operator[] adds an empty string for an attribute the
        // spooler did not report, which is what lets "" stand for an absent one.
        JobAttributes attributes = ReadFinishedJob(QStringLiteral("Test"), job);
        EXPECT_EQ(attributes[QStringLiteral("job-name")], JobName());
        EXPECT_EQ(attributes[QStringLiteral("job-state")], QStringLiteral("completed"));
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(attributes[name], value) << name.toStdString() << ", copies " << c.copies;
        // Every copy of every page.
        EXPECT_EQ(attributes[QStringLiteral("job-impressions-completed")],
                  QString::number(rig_.run.PageNumber * c.copies));
    }
}

TEST_F(PrintJobTest, ACancelledRunLeavesNoJob) {
    // The handler stays installed for both Print calls below, so it cancels the run into the file
    // as well.
    rig_.progress.onEvents = [this](int round) {
        // The first round comes before the run resets its state.
        if (round >= 2)
            rig_.cancel.Request();
    };
    EXPECT_EQ(rig_.Print(), RunOutcome::Cancelled);
    EXPECT_EQ(rig_.device.LastJobId(), 0);
    // Asks the spooler itself, so a job that was created but not recorded by the device would
    // still be found.
    EXPECT_FALSE(JobNames(QStringLiteral("Test")).contains(JobName()));

    // Into a file, the aborted document leaves no file either.
    TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("cancelled.pdf"));
    EXPECT_EQ(rig_.Print(pdf), RunOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintJobTest, AQueueThatRefusesTheJobFailsTheRun) {
    rig_.settings.PrinterName = QStringLiteral("Closed");
    EXPECT_EQ(rig_.Print(), RunOutcome::Failed);
    // Only the fixed message and the space after it are compared; the text that follows may vary.
    EXPECT_TRUE(rig_.failure.startsWith(rig_.messages.msg(kMsgJobRefused) + u' '))
        << rig_.failure.toStdString();
    EXPECT_EQ(rig_.device.LastJobId(), 0);
    EXPECT_FALSE(JobNames(QStringLiteral("Closed")).contains(JobName()));
}

TEST_F(PrintJobTest, APausedQueueTakesTheJobAndTheUserIsToldItWaits) {
    // A queue of its own, so that no other test finds it paused.
    const QString queue = kOwnQueuePrefix + QStringLiteral("Paused");
    // The ASSERT inside AddQueue returns from AddQueue alone; this wrapper makes its failure end
    // the test too.
    ASSERT_NO_FATAL_FAILURE(AddQueue(queue));
    // Disabling a queue stops its printing but not its taking of jobs, unlike a queue that rejects
    // them. That is why the run below ends as Done.
    ASSERT_EQ(RunTool(QStringLiteral("cupsdisable"), {queue}).exitCode, 0);
    rig_.settings.PrinterName = queue;
    EXPECT_EQ(rig_.Print(), RunOutcome::Done) << rig_.failure.toStdString();
    ASSERT_GT(rig_.device.LastJobId(), 0);
    // Reads the job once. ReadFinishedJob would poll for a final state that a paused queue does
    // not reach, at least 600 times 100 ms.
    EXPECT_EQ(ReadJob(queue, rig_.device.LastJobId())[QStringLiteral("job-state")],
              QStringLiteral("pending"));
    EXPECT_EQ(rig_.notices, QStringList{rig_.messages.msg(kMsgPrinterPaused).arg(queue)});

    // Resumed, it prints, and a job on a running queue comes with no notice.
    RunTool(QStringLiteral("cupsenable"), {queue});
    // Still the id of the job sent while the queue was paused. Its completion also shows that
    // cupsenable worked, whose exit code is not checked.
    EXPECT_EQ(ReadFinishedJob(queue, rig_.device.LastJobId())[QStringLiteral("job-state")],
              QStringLiteral("completed"));
    EXPECT_EQ(rig_.Print(), RunOutcome::Done) << rig_.failure.toStdString();
    // The first run left one notice, so an empty list also shows that notices do not carry over
    // from run to run.
    EXPECT_TRUE(rig_.notices.isEmpty()) << rig_.notices.join(u'\n').toStdString();
    RemoveQueue(queue);
}

// The private spooler behind a relay that stalls once a document is being
// sent, for as long as it lives: CUPS_SERVER names the relay meanwhile.
class StallingSpooler {
  public:
    // The real address is saved before the variable is replaced: the relay needs it to forward to,
    // and the destructor to put it back.
    StallingSpooler() : spooler_(qEnvironmentVariable("CUPS_SERVER")) {
        relay_.start(
            QStringLiteral("python3"),
            {QStringLiteral(ZORVEL_PRINT_TEST_DATA "/stalling_relay.py"), socket(), spooler_});
        // The relay's first output is the sign that it is up; only then is CUPS_SERVER pointed at
        // its socket.
        EXPECT_TRUE(relay_.waitForReadyRead(10000)) << relay_.readAllStandardError().toStdString();
        qputenv("CUPS_SERVER", socket().toUtf8());
        // This thread's libcups reads the variable again.
        cupsSetServer(nullptr);
    }
    // Puts the real spooler back first, then ends the relay by closing its standard input. If it
    // has not ended after 5 seconds it is killed, and the last wait collects the process before
    // the QProcess and the socket's folder are destroyed.
    ~StallingSpooler() {
        qputenv("CUPS_SERVER", spooler_.toUtf8());
        cupsSetServer(nullptr);
        relay_.closeWriteChannel();
        if (!relay_.waitForFinished(5000))
            relay_.kill();
        relay_.waitForFinished();
    }
    StallingSpooler(const StallingSpooler&) = delete;
    StallingSpooler& operator=(const StallingSpooler&) = delete;

    QString socket() const { return folder_.file(QStringLiteral("relay.sock")); }

  private:
    TempFolder folder_;
    QString spooler_;
    // Declared after the folder, so it is destroyed before the folder that holds its socket.
    QProcess relay_;
};

TEST(StalledSpoolerTest, AJobCutOffWhileItsDocumentIsSentFailsAndIsCancelled) {
    Tree tree;
    tree.File(QStringLiteral("a.txt"), 10);
    SpoolerTimeouts timeouts;
    // Long enough for a loaded machine to create the job, short enough to wait.
    timeouts.answerSeconds = 5;
    timeouts.submitSeconds = 5;
    {
        // Declared before the rig, so the relay is in place when the rig is built and outlives it.
        // The block must end before lpstat runs, since tools started here inherit CUPS_SERVER and
        // would otherwise go through the relay.
        const StallingSpooler stalling;
        PrintRig rig(timeouts);
        rig.settings.Path = tree.root();
        rig.settings.PrinterName = QStringLiteral("Second");
        EXPECT_EQ(rig.Print(), RunOutcome::Failed);
        EXPECT_EQ(rig.failure, rig.messages.msg(kMsgSpoolerTimedOut));
        // The device reports no job, although the spooler had already created one.
        EXPECT_EQ(rig.device.LastJobId(), 0);
    }
    // The spooler had made the job: it is cancelled, not left held.
    const ToolResult unfinished =
        RunTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("Second")});
    EXPECT_EQ(unfinished.exitCode, 0) << unfinished.err.toStdString();
    // lpstat lists the unfinished jobs of the queue whatever their name, so this holds only while
    // nothing else leaves a job waiting on "Second".
    EXPECT_EQ(unfinished.out, QString());
}

// The program as a script starts it: no display, its own settings folder.
class PrintProgramTest : public ::testing::Test {
  protected:
    PrintProgramTest() {
        data_ = work_.MakeFolder(QStringLiteral("data"));
        work_.Write(QStringLiteral("data/a.txt"), "hello");
        work_.Write(QStringLiteral("list.zvf"), "[Zorvel 3.5]\r\nFormat=1\r\n");
        Settings languageSettings;
        // Loaded from the shipped data with default settings, to compare the program's error
        // output with the same texts.
        messages_ =
            LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
    }

    // Call it before Run, which passes this config folder to the program as XDG_CONFIG_HOME.
    // Without a call no printer is named and the default one is used.
    void UsePrinter(const QByteArray& name) {
        work_.Write(QStringLiteral("config/Zorvel/Zorvel 3.0.ini"),
                    "[Settings]\nPrinterName=" + name + "\n");
    }

    // The program with "/t p", or with kindAndFile instead.
    ToolResult Run(const QString& cupsServer,
                   const QStringList& kindAndFile = {QStringLiteral("/t"),
                                                     QStringLiteral("p")}) const {
        // Does not use RunTool, because the child needs its own environment and working folder.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromUtf8(name));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work_.file(QStringLiteral("config")));
        SealChildEnvironment(environment, work_.file(QStringLiteral("home")));
        // Replaces the address copied from this process, whose own CUPS_SERVER stays as it is, so
        // the job checks after a run still ask the real spooler.
        environment.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
        for (const auto& [name, value] : locale_) {
            // Removed first, since the copied environment may hold a value of its own; an empty
            // entry thus means unset, not set to "".
            environment.remove(name);
            if (!value.isEmpty())
                environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
        // The relative names on the command line, such as list.zvf and the /o files, resolve
        // against this folder.
        process.setWorkingDirectory(work_.path());
        process.start(QStringLiteral(ZORVEL_EXECUTABLE),
                      QStringList{QStringLiteral("/f"), QStringLiteral("list.zvf"),
                                  QStringLiteral("/d"), data_}
                          << kindAndFile << QStringLiteral("/g"));
        // A bound against a hang only.
        process.waitForFinished(300000);
        // A crash gives -1, which no exit status of the program can equal.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString JobName() const { return QStringLiteral("Zorvel - ") + data_; }

    TempFolder work_;
    QString data_;
    MessageTable messages_;
    // The locale variables of the program's environment; "" leaves one out.
    std::vector<std::pair<QString, QString>> locale_{
        {QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")},
        {QStringLiteral("LC_PAPER"), QString()}};
};

TEST_F(PrintProgramTest, PrintsOnTheDefaultPrinter) {
    const ToolResult result = Run(qEnvironmentVariable("CUPS_SERVER"));
    EXPECT_EQ(result.exitCode, kExitDone) << result.err.toStdString();
    // The list includes finished jobs, so there is no need to catch the job while it prints.
    EXPECT_TRUE(JobNames(QStringLiteral("Test")).contains(JobName()));
    EXPECT_EQ(result.err, QString());
}

TEST_F(PrintProgramTest, AnOutputFileForThePrinterGoesUnusedWithANote) {
    const ToolResult result = Run(
        qEnvironmentVariable("CUPS_SERVER"),
        {QStringLiteral("/t"), QStringLiteral("p"), QStringLiteral("/o"), QStringLiteral("kept")});
    EXPECT_EQ(result.exitCode, kExitDone) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(messages_.msg(kMsgOutputFileNotUsed)))
        << result.err.toStdString();
    EXPECT_TRUE(JobNames(QStringLiteral("Test")).contains(JobName()));
    // Both spellings are checked because the program adds an extension to /o names: "list" becomes
    // list.txt in a text run.
    EXPECT_FALSE(QFile::exists(work_.file(QStringLiteral("kept"))));
    EXPECT_FALSE(QFile::exists(work_.file(QStringLiteral("kept.txt"))));
}

TEST_F(PrintProgramTest, WritesAPdfDocumentWithoutAnyPrinter) {
    // Not even a spooler is needed.
    const ToolResult result = Run(
        work_.file(QStringLiteral("no-such.sock")),
        {QStringLiteral("/t"), QStringLiteral("d"), QStringLiteral("/o"), QStringLiteral("pages")});
    EXPECT_EQ(result.exitCode, kExitDone) << result.err.toStdString();
    const QString pdf = work_.file(QStringLiteral("pages.pdf"));
    // PageCount gives 0 when pdfinfo reports no pages, so a missing file fails here too.
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(ReadPages(pdf).join(QString()).contains(QStringLiteral("a.txt")));
}

TEST_F(PrintProgramTest, APdfDocumentTakesThePaperOfLcPaperBeforeLang) {
    // A4 is 210 mm wide, 210 / 25.4 * 72 = 595.3 points, and US Letter 8.5 * 72 = 612. The first
    // two cases set the variables against each other and LC_PAPER wins; the last two leave it out,
    // so LANG decides.
    const struct {
        const char* lang;
        const char* paper;
        double width;  // points
    } cases[] = {
        {"en_US.UTF-8", "de_DE.UTF-8", 595.3},
        {"de_DE.UTF-8", "en_US.UTF-8", 612},
        {"en_US.UTF-8", "", 612},
        {"de_DE.UTF-8", "", 595.3},
    };
    static const QRegularExpression size(QStringLiteral(R"(^Page size:\s+([\d.]+) x)"),
                                         QRegularExpression::MultilineOption);
    for (const auto& c : cases) {
        // LC_ALL has to be unset here, because it overrides the other locale variables.
        locale_ = {{QStringLiteral("LC_ALL"), QString()},
                   {QStringLiteral("LANG"), QString::fromLatin1(c.lang)},
                   {QStringLiteral("LC_PAPER"), QString::fromLatin1(c.paper)}};
        const ToolResult result = Run(work_.file(QStringLiteral("no-such.sock")),
                                      {QStringLiteral("/t"), QStringLiteral("d"),
                                       QStringLiteral("/o"), QStringLiteral("paper")});
        EXPECT_EQ(result.exitCode, kExitDone) << result.err.toStdString();
        const QString info =
            RunTool(QStringLiteral("pdfinfo"), {work_.file(QStringLiteral("paper.pdf"))}).out;
        // Without a match the captured text is empty and converts to 0, which fails. The tolerance
        // absorbs rounding, yet is far below the 16.7 points between the two widths.
        EXPECT_NEAR(size.match(info).captured(1).toDouble(), c.width, 0.5)
            << c.lang << " " << c.paper;
    }
}

// A spooler that takes connections and never answers: a socket that
// listens, and nothing that reads it.
class SilentSpooler {
  public:
    SilentSpooler() {
        const QByteArray path = QFile::encodeName(socket());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the structure starts zeroed, so the
        // path stays terminated.
        std::memcpy(address.sun_path, path.constData(),
                    std::min(sizeof(address.sun_path) - 1, static_cast<std::size_t>(path.size())));
        // The leading :: is needed, since the plain name would find the member function socket().
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // The kernel completes connections for a listening socket even though accept is not
        // called, so a client connects and then waits for a reply in vain.
        EXPECT_EQ(::listen(fd_, 64), 0);
    }
    ~SilentSpooler() { ::close(fd_); }
    SilentSpooler(const SilentSpooler&) = delete;
    SilentSpooler& operator=(const SilentSpooler&) = delete;

    QString socket() const { return folder_.file(QStringLiteral("silent.sock")); }

  private:
    TempFolder folder_;
    int fd_ = -1;
};

TEST_F(PrintProgramTest, ASpoolerThatNeverAnswersEndsAPrinterRunAndLeavesFileRunsAlone) {
    const SilentSpooler silent;
    // No timeouts are passed to the child, so this run lasts as long as the program's own limits
    // allow.
    const ToolResult printed = Run(silent.socket());
    EXPECT_EQ(printed.exitCode, kExitNotProduced);
    EXPECT_TRUE(printed.err.contains(messages_.msg(kMsgSpoolerTimedOut)))
        << printed.err.toStdString();
    // The same silent spooler is still named, so a text run that waited for it would not end as
    // Done.
    const ToolResult written = Run(silent.socket(), {QStringLiteral("/t"), QStringLiteral("t"),
                                                     QStringLiteral("/o"), QStringLiteral("list")});
    EXPECT_EQ(written.exitCode, kExitDone) << written.err.toStdString();
    EXPECT_TRUE(ReadBytes(work_.file(QStringLiteral("list.txt"))).contains("a.txt"));
}

// A second private spooler without any printer, for as long as it lives.
class EmptySpooler {
  public:
    EmptySpooler() {
        const ToolResult started =
            RunTool(QStringLiteral(ZORVEL_PRIVATE_CUPS),
                    {QStringLiteral("start"), folder_.path(), QStringLiteral("--no-queues")});
        EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
    }
    // Runs before folder_ is destroyed, so the stop command still finds the folder that start was
    // given.
    ~EmptySpooler() {
        RunTool(QStringLiteral(ZORVEL_PRIVATE_CUPS), {QStringLiteral("stop"), folder_.path()});
    }
    EmptySpooler(const EmptySpooler&) = delete;
    EmptySpooler& operator=(const EmptySpooler&) = delete;

    // The name must match the socket that the start command creates in the folder.
    QString socket() const { return folder_.file(QStringLiteral("cups.sock")); }

  private:
    TempFolder folder_;
};

TEST_F(PrintProgramTest, FailsWithAMessageWhenNothingCanBePrinted) {
    const EmptySpooler empty;
    struct Case {
        const char* why;
        QByteArray printer;
        QString server;
        QString message;
    };
    const QString spooler = qEnvironmentVariable("CUPS_SERVER");
    // One case for each stage that can fail: no socket to connect to, a spooler without queues,
    // and a queue that refuses the job. "Test" exists only on the real spooler, which the first
    // two cases do not reach.
    const Case cases[] = {
        {"no spooler", "Test", work_.file(QStringLiteral("no-such.sock")),
         messages_.msg(kMsgSpoolerUnreachable)},
        {"no printer", "Test", empty.socket(), messages_.msg(kMsgNoPrinter)},
        {"refused", "Closed", spooler, messages_.msg(kMsgJobRefused)},
    };
    for (const Case& c : cases) {
        UsePrinter(c.printer);
        const ToolResult result = Run(c.server);
        // The exit status is the same in all three cases; only the message tells them apart.
        EXPECT_EQ(result.exitCode, kExitNotProduced) << c.why;
        EXPECT_TRUE(result.err.contains(c.message)) << c.why << ": " << result.err.toStdString();
    }
    EXPECT_FALSE(JobNames(QStringLiteral("Closed")).contains(JobName()));
}

}  // namespace
}  // namespace zorvel::test
