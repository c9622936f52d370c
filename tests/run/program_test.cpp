// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, started as a script would start it: no display, its
// own settings folder, a fixed time zone, real folders and filter files.
// What it writes, what it says on standard error, and its exit status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QDeadlineTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "settings/language.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

struct Finished {
    int exitCode = -1;  // -1: it crashed or did not end
    QString out;
    QString err;
};

QStringList Args(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* arg : args)
        list.append(QString::fromUtf8(arg));
    return list;
}

// A working folder holding data/ (a.txt, b&<c>.txt, sub/c.txt) and list.zvf.
class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() {
        here_ = work_.path();
        data_ = work_.MakeFolder(QStringLiteral("data"));
        work_.Write(QStringLiteral("data/a.txt"), "hello");
        work_.Write(QStringLiteral("data/b&<c>.txt"), "");
        work_.Write(QStringLiteral("data/sub/c.txt"), "x");
        WriteFilterFile(QStringLiteral("list.zvf"), "Format=1\r\n");
        Settings languageSettings;
        messages_ =
            LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
    }

    void WriteFilterFile(const QString& name, const QByteArray& keys) const {
        work_.Write(name, "[Zorvel 3.5]\r\n" + keys);
    }

    QProcessEnvironment Environment() const { return UnattendedRunEnvironment(config_.path()); }

    void Prepare(QProcess& process, const QStringList& args) const {
        process.setProgram(QStringLiteral(ZORVEL_EXECUTABLE));
        process.setArguments(args);
        process.setWorkingDirectory(here_);
        process.setProcessEnvironment(Environment());
    }

    static Finished Collect(QProcess& process) {
        // A bound against a hang only.
        const bool ended = process.waitForFinished(300000);
        EXPECT_TRUE(ended) << "the program did not end";
        Finished finished;
        if (ended && process.exitStatus() == QProcess::NormalExit)
            finished.exitCode = process.exitCode();
        finished.out = QString::fromUtf8(process.readAllStandardOutput());
        finished.err = QString::fromUtf8(process.readAllStandardError());
        return finished;
    }

    Finished Run(const QStringList& args,
                 const std::function<void()>& inChild = std::function<void()>()) const {
        QProcess process;
        Prepare(process, args);
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start();
        return Collect(process);
    }

    QStringList Entries() const {
        return QDir(here_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Message 22, the error, message 23, as standard error shows them.
    QString CommandLineError(const QString& error) const {
        return messages_.msg(kMsgCommandLineError) + u'\n' + error + QStringLiteral("\n\n") +
               messages_.msg(kMsgUsage) + u'\n';
    }
    QString CannotWrite(const QString& file) const {
        return messages_.msg(kMsgCannotWrite) + QStringLiteral(" \"") + file +
               QStringLiteral("\": ");
    }

    ScopedConfigHome config_;
    TempFolder work_;
    QString here_;
    QString data_;
    MessageTable messages_;
};

TEST_F(ProgramTest, ListsTheFolderIntoTheNamedFileOfEachKind) {
    work_.MakeFolder(QStringLiteral("out.d"));
    const QString folderHeading = messages_.msg(kMsgFolderHeading) + u' ' + data_;
    const struct {
        const char* kind;
        const char* output;
        const char* written;
        QStringList fragments;
    } cases[] = {
        {"h",
         "out",
         "out.html",
         {QStringLiteral("<html>"), QStringLiteral("charset=\"utf-8\""),
          QStringLiteral("<h4>") + folderHeading + QStringLiteral("</h4>"),
          QStringLiteral("<h4>") + folderHeading + QStringLiteral("/sub</h4>"),
          QStringLiteral("<td>a.txt"), QStringLiteral("<td>b&amp;&lt;c&gt;.txt")}},
        {"t",
         "out",
         "out.txt",
         {QStringLiteral("\r\n") + folderHeading + QStringLiteral("\r\n"),
          QStringLiteral("\r\na.txt  "), QStringLiteral("\r\nb&<c>.txt  "),
          QStringLiteral("\r\n") + folderHeading + QStringLiteral("/sub\r\n")}},
        {"a", "out.lst", "out.lst", {QStringLiteral("\r\na.txt\t"), QStringLiteral("\r\nc.txt\t")}},
        // The folder's dot counts: nothing is added.
        {"t", "out.d/list", "out.d/list", {QStringLiteral("\r\nc.txt  ")}},
    };
    for (const auto& c : cases) {
        const QString label = QString::fromUtf8(c.kind) + u' ' + QString::fromUtf8(c.output);
        const Finished finished =
            Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), data_,
                 QStringLiteral("/t"), QString::fromUtf8(c.kind), QStringLiteral("/o"),
                 QString::fromUtf8(c.output), QStringLiteral("/g")});
        EXPECT_EQ(finished.exitCode, 0)
            << label.toStdString() << ": " << finished.err.toStdString();
        EXPECT_EQ(finished.err, QString()) << label.toStdString();
        EXPECT_EQ(finished.out, QString()) << label.toStdString();
        const QString text = QString::fromUtf8(ReadBytes(work_.file(QString::fromUtf8(c.written))));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << label.toStdString();
        for (const QString& fragment : c.fragments)
            EXPECT_TRUE(text.contains(fragment))
                << label.toStdString() << " lacks " << fragment.toStdString() << " in\n"
                << text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(work_.file(QStringLiteral("out"))));
}

TEST_F(ProgramTest, CommandLineErrorsEndWithStatusTwo) {
    const QString noFilter = CommandLineError(QStringLiteral("No filter file specified."));
    const QString notFound = CommandLineError(QStringLiteral("Filter file not found."));
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{QStringLiteral("/d"), data_}, noFilter},
        {Args({"/F", "list.zvf", "/t", "t", "/o", "x", "/g"}), noFilter},
        {Args({"/f", "missing.zvf", "/t", "t", "/o", "x", "/g"}), notFound},
        {Args({"/f", "/t", "t", "/o", "x", "/g"}), notFound},
        {Args({"/f", "list.zvf", "/t", "q", "/o", "x", "/g"}),
         CommandLineError(messages_.msg(kMsgBadKind))},
        {Args({"/f", "*.zvf", "/t", "t", "/o", "x", "/g"}),
         messages_.msg(kMsgFilterUnreadable) + u' ' + here_ +
             QStringLiteral("/*.zvf (No such file or directory)\n")},
        {Args({"/f", "list.zvf", "/d", "nowhere", "/t", "t", "/o", "x", "/g"}),
         messages_.msg(kMsgNoSuchFolder) + QStringLiteral(" nowhere\n")},
        // Without /g and without a display the main window could never be seen.
        {Args({"/f", "list.zvf", "/t", "t", "/o", "x"}), messages_.msg(kMsgNoDisplay) + u'\n'},
        {{data_}, messages_.msg(kMsgNoDisplay) + u'\n'},
    };
    const QStringList before = Entries();
    for (const auto& c : cases) {
        const Finished finished = Run(c.args);
        EXPECT_EQ(finished.exitCode, 2) << c.args.join(u' ').toStdString();
        EXPECT_EQ(finished.err, c.err) << c.args.join(u' ').toStdString();
        EXPECT_EQ(finished.out, QString());
    }
    EXPECT_EQ(Entries(), before);
}

// A display that is named but cannot be reached (a stale DISPLAY in a cron
// job) is no obstacle to an unattended run, of any kind: it lists on the
// offscreen platform, with its fonts, and says nothing. The main window
// cannot open there: a message and status 1.
TEST_F(ProgramTest, ADisplayThatCannotBeReachedLeavesUnattendedRunsWorking) {
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X97")))
        GTEST_SKIP() << "display :97 exists here";
    const auto runWith = [this](const char* variable, const char* value, const QStringList& args) {
        QProcess process;
        Prepare(process, args);
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(QString::fromUtf8(variable), QString::fromUtf8(value));
        process.setProcessEnvironment(environment);
        process.start();
        return Collect(process);
    };
    const bool pdfText = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    for (const auto& [variable, value] :
         {std::pair{"DISPLAY", ":97"}, std::pair{"WAYLAND_DISPLAY", "zorvel-none"}}) {
        SCOPED_TRACE(variable);
        for (const char* kind : {"t", "a", "h", "w", "c", "j", "d"}) {
            SCOPED_TRACE(kind);
            const QString output = QStringLiteral("out-") + QString::fromUtf8(kind);
            const Finished finished = runWith(
                variable, value,
                Args({"/f", "list.zvf", "/d", "data", "/t", kind, "/o"}) << output << u"/g"_qs);
            EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
            EXPECT_EQ(finished.err, QString());
            const QStringList written =
                QDir(here_).entryList({output + QStringLiteral("*")}, QDir::Files);
            ASSERT_EQ(written.size(), 1);
            const QString file = work_.file(written.front());
            EXPECT_GT(QFileInfo(file).size(), 100);
            if (QString::fromUtf8(kind) == u"d" && pdfText) {
                QProcess text;
                text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
                ASSERT_TRUE(text.waitForFinished(60000));
                EXPECT_TRUE(text.readAllStandardOutput().contains("a.txt"));
            }
        }
        const Finished window = runWith(variable, value, {data_});
        EXPECT_EQ(window.exitCode, 1);
        EXPECT_EQ(window.err,
                  messages_.msg(kMsgDisplayUnreachable) + u' ' + QString::fromUtf8(value) + u'\n');
    }
}

TEST_F(ProgramTest, AFileKindWithoutAnOutputFileEndsAsCancelled) {
    const QStringList before = Entries();
    const Finished finished =
        Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), data_,
             QStringLiteral("/t"), QStringLiteral("t"), QStringLiteral("/g")});
    EXPECT_EQ(finished.exitCode, 3);
    EXPECT_EQ(finished.err, messages_.msg(kMsgNoWindowToAsk) + u'\n');
    EXPECT_EQ(Entries(), before);
}

TEST_F(ProgramTest, AListingThatCannotBeProducedEndsWithStatusOne) {
    // The filter file's target only selects the window's option: without
    // "/t" the listing goes to the printer.
    WriteFilterFile(QStringLiteral("to-file.zvf"), "OutputTo=1\r\n");
    WriteFilterFile(QStringLiteral("gone.zvf"), "Path=" + work_.file("gone").toUtf8() + "\r\n");
    work_.MakeFolder(QStringLiteral("out.d"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), work_.file(QStringLiteral("full.txt"))));
    const QString noPrinter = messages_.msg(kMsgSpoolerUnreachable) + u'\n';
    const struct {
        QStringList args;
        QString errStart;
        QString errReason;
    } cases[] = {
        {Args({"/f", "list.zvf", "/d", "data", "/t", "p", "/g"}), noPrinter, ""},
        {Args({"/f", "to-file.zvf", "/d", "data", "/g"}), noPrinter, ""},
        {Args({"/f", "gone.zvf", "/t", "t", "/o", "x", "/g"}),
         messages_.msg(kMsgNoSuchFolder) + u' ' + work_.file("gone") + u'\n', ""},
        // The folder is settled before anybody is asked for the file.
        {Args({"/f", "gone.zvf", "/t", "t", "/g"}),
         messages_.msg(kMsgNoSuchFolder) + u' ' + work_.file("gone") + u'\n', ""},
        {Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "missing/out.txt", "/g"}),
         CannotWrite(work_.file("missing/out.txt")), "No such file or directory"},
        {Args({"/f", "list.zvf", "/d", "data", "/t", "h", "/o", "out.d", "/g"}),
         CannotWrite(work_.file("out.d")), "Is a directory"},
        {Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "full.txt", "/g"}),
         CannotWrite(work_.file("full.txt")), "No space left on device"},
    };
    const QStringList before = Entries();
    for (const auto& c : cases) {
        const std::string label = c.args.join(u' ').toStdString();
        const Finished finished = Run(c.args);
        EXPECT_EQ(finished.exitCode, 1) << label;
        EXPECT_TRUE(finished.err.startsWith(c.errStart))
            << label << ": " << finished.err.toStdString();
        EXPECT_TRUE(finished.err.contains(c.errReason))
            << label << ": " << finished.err.toStdString();
    }
    EXPECT_EQ(Entries(), before);
}

TEST_F(ProgramTest, AFailedRunLeavesTheListingOfTheSameNameAsItWas) {
    const QString listing = work_.Write(QStringLiteral("out.txt"), "the previous listing");
    const QStringList before = Entries();
    // Files may grow to 200 bytes only, so the listing fails part way; a
    // write beyond that fails instead of ending the program.
    const Finished finished =
        Run(Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "out", "/g"}), [] {
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_TRUE(finished.err.startsWith(CannotWrite(listing))) << finished.err.toStdString();
    EXPECT_EQ(ReadBytes(listing), QByteArray("the previous listing"));
    EXPECT_EQ(Entries(), before);
}

// A walk that cannot go on for want of descriptors or memory fails the run
// and drops its listing: the file of the same name keeps its bytes, and
// nothing is left beside it. Each limit either lets the whole listing
// through or fails so; some limit fails the walk for want of descriptors.
TEST_F(ProgramTest, AWalkThatRunsOutOfDescriptorsOrMemoryLeavesTheOldListing) {
    QString folder = QStringLiteral("deep");
    for (int level = 1; level <= 18; ++level) {
        folder += QStringLiteral("/level %1").arg(level);
        for (int file = 0; file < 200; ++file)
            work_.Write(folder + QStringLiteral("/file %1.txt").arg(file), "x");
    }
    const QString listing = work_.file(QStringLiteral("out.txt"));
    struct Limit {
        int resource;
        rlim_t value;
    };
    std::vector<Limit> limits;
    for (rlim_t descriptors = 5; descriptors <= 14; ++descriptors)
        limits.push_back({RLIMIT_NOFILE, descriptors});
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves far more address space than any of
    // these limits allow.
    for (rlim_t megabytes = 100; megabytes <= 700; megabytes += 50)
        limits.push_back({RLIMIT_AS, megabytes << 20});
#endif
    bool descriptorsFailed = false;
    for (const Limit& limit : limits) {
        SCOPED_TRACE(std::to_string(limit.resource) + " " + std::to_string(limit.value));
        work_.Write(QStringLiteral("out.txt"), "the previous listing");
        const QStringList before = Entries();
        const Finished finished =
            Run(Args({"/f", "list.zvf", "/d", "deep", "/t", "t", "/o", "out", "/g"}), [limit] {
                const rlimit bound{limit.value, limit.value};
                ::setrlimit(limit.resource, &bound);
            });
        const QByteArray bytes = ReadBytes(listing);
        if (finished.exitCode == 0) {
            EXPECT_TRUE(bytes.contains("3618 files in 19 directories")) << bytes.right(200).data();
        } else {
            EXPECT_EQ(bytes, QByteArray("the previous listing")) << finished.err.toStdString();
            descriptorsFailed =
                descriptorsFailed || (finished.exitCode == 1 &&
                                      finished.err.startsWith(messages_.msg(kMsgNoDescriptors)));
        }
        EXPECT_EQ(Entries(), before);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own checks run out of descriptors first.
    EXPECT_TRUE(descriptorsFailed);
#endif
}

// With a single descriptor left Qt could not load its platform: the
// program says so and ends with status 1 instead of aborting.
TEST_F(ProgramTest, TooFewDescriptorsToStartEndWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need more descriptors than this";
#endif
    const Finished finished =
        Run(Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "out", "/g"}), [] {
            // Only standard input, output and error reach the program (what
            // the test runner hands down goes), and one descriptor more.
            for (int fd = 3; fd < 1024; ++fd) {
                const int flags = ::fcntl(fd, F_GETFD);
                if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
                    ::close(fd);
            }
            const rlimit limit{4, 4};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_EQ(finished.err, messages_.msg(kMsgNoDescriptorsToStart) + u'\n');
    EXPECT_FALSE(QFile::exists(work_.file(QStringLiteral("out.txt"))));
}

// SIGTERM and SIGHUP at any moment of a large run: the program ends by that
// signal, and leaves either the previous listing or the whole new one, with
// nothing beside it.
TEST_F(ProgramTest, TermAndHupLeaveTheOldListingOrTheWholeNewOne) {
    for (int folder = 0; folder < 40; ++folder) {
        for (int file = 0; file < 1000; ++file)
            work_.Write(QStringLiteral("big/folder %1/file %2.txt").arg(folder).arg(file), "x");
    }
    const QString listing = work_.file(QStringLiteral("out.txt"));
    int endedInTheRun = 0;
    for (const int signal : {SIGTERM, SIGHUP}) {
        for (const int delay : {0, 30, 80, 150, 250, 400, 700}) {
            SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " ms");
            work_.Write(QStringLiteral("out.txt"), "the previous listing");
            const QStringList before = Entries();
            QProcess process;
            Prepare(process, Args({"/f", "list.zvf", "/d", "big", "/t", "t", "/o", "out", "/g"}));
            process.start();
            ASSERT_TRUE(process.waitForStarted());
            ::usleep(static_cast<useconds_t>(delay) * 1000);
            ::kill(static_cast<pid_t>(process.processId()), signal);
            const Finished finished = Collect(process);
            // Ended by the signal (-1), or done before it came.
            EXPECT_TRUE(finished.exitCode == -1 || finished.exitCode == 0) << finished.exitCode;
            const QByteArray bytes = ReadBytes(listing);
            if (bytes != "the previous listing")
                EXPECT_TRUE(bytes.contains("40040 files in 41 directories")) << bytes.size();
            else if (finished.err.startsWith(messages_.msg(kMsgEndedBySignal)))
                ++endedInTheRun;
            EXPECT_EQ(Entries(), before);
        }
    }
    // Some signal came while the listing was being made.
    EXPECT_GT(endedInTheRun, 0);
}

// Margins or a font size that leave no room for a line of the listing are
// refused before the first page, with a message and status 1, instead of
// giving a document of blank pages; an earlier document stays as it was.
TEST_F(ProgramTest, APageWithoutRoomForALineIsRefused) {
    const QString document = work_.Write(QStringLiteral("out.pdf"), "the previous document");
    for (const char* keys : {"MarginTop=150\r\nMarginBottom=150\r\n", "FontSize=400\r\n",
                             "MarginLeft=120\r\nMarginRight=120\r\n"}) {
        SCOPED_TRACE(keys);
        WriteFilterFile(QStringLiteral("cramped.zvf"), QByteArray("Format=1\r\n") + keys);
        const Finished finished =
            Run(Args({"/f", "cramped.zvf", "/d", "data", "/t", "d", "/o", "out.pdf", "/g"}));
        EXPECT_EQ(finished.exitCode, 1);
        EXPECT_EQ(finished.err, messages_.msg(kMsgNoRoomOnPage) + u'\n');
        EXPECT_EQ(ReadBytes(document), QByteArray("the previous document"));
    }
}

// Permissions only hold for a user that is not root.
TEST_F(ProgramTest, UnreadableFilterFileAndReadOnlyListing) {
    ASSERT_EQ(::chmod(QFile::encodeName(here_).constData(), 0777), 0);
    const QString locked =
        work_.Write(QStringLiteral("locked.zvf"), "[Zorvel 3.5]\r\nFormat=1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const QString readOnly = work_.Write(QStringLiteral("old.txt"), "old listing");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);

    const std::string seen = RunUnprivileged([&] {
        std::string report;
        for (const char* args :
             {"/f locked.zvf /d data /t t /o x /g", "/f list.zvf /d data /t t /o old.txt /g"}) {
            const Finished finished = Run(QString::fromUtf8(args).split(u' '));
            report += std::to_string(finished.exitCode) + " " + finished.err.toStdString() + "|";
        }
        return report;
    });
    const QStringList results = QString::fromStdString(seen).split(u'|');
    ASSERT_EQ(results.size(), 3) << seen;
    EXPECT_EQ(results[0], QStringLiteral("2 ") + messages_.msg(kMsgFilterUnreadable) + u' ' +
                              locked + QStringLiteral(" (Permission denied)\n"));
    EXPECT_TRUE(results[1].startsWith(QStringLiteral("1 ") + CannotWrite(readOnly)))
        << results[1].toStdString();
    EXPECT_EQ(ReadBytes(readOnly), QByteArray("old listing"));
    EXPECT_FALSE(QFile::exists(work_.file(QStringLiteral("x.txt"))));
}

// Reads a FIFO that the program writes its listing into; on the first bytes
// sends Ctrl+C, then reads on to the end.
QByteArray ReadInterrupted(QProcess& process, const QString& fifo) {
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    QByteArray received;
    bool interrupted = false;
    const QDeadlineTimer bound(300000);  // against a hang only
    while (!bound.hasExpired()) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, 100);
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            if (!interrupted)
                interrupted = ::kill(static_cast<pid_t>(process.processId()), SIGINT) == 0;
        } else if (n == 0 && (!received.isEmpty() || process.state() == QProcess::NotRunning)) {
            break;  // the writer has closed, or never came
        } else if (n == 0) {
            ::usleep(1000);
        }
    }
    ::close(fd);
    EXPECT_TRUE(interrupted);
    return received;
}

TEST_F(ProgramTest, CtrlCCancelsTheRunAndKeepsWhatWasWritten) {
    // Far more listing than the FIFO, the program's buffers and the lines
    // its walk may hand the writer ahead hold, so the walk is still going
    // when the first bytes arrive, however fast it reads.
    for (int folder = 0; folder < 60; ++folder) {
        for (int file = 0; file < 800; ++file)
            work_.Write(QStringLiteral("big/folder %1/file %2 with a name long enough.txt")
                            .arg(folder)
                            .arg(file),
                        "x");
    }
    const QString fifo = work_.file(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QProcess process;
    Prepare(process, Args({"/f", "list.zvf", "/d", "big", "/t", "t", "/o", "out.fifo", "/g"}));
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    const QByteArray received = ReadInterrupted(process, fifo);
    const Finished finished = Collect(process);

    EXPECT_EQ(finished.exitCode, 3) << finished.err.toStdString();
    EXPECT_EQ(finished.err, messages_.msg(kMsgCancelled) + u'\n');
    EXPECT_TRUE(received.startsWith("Zorvel - ")) << received.left(200).toStdString();
    EXPECT_TRUE(received.contains("file 0 with a name long enough.txt"));
    // Ended early: the closing lines are missing.
    EXPECT_FALSE(received.contains(" free of ")) << received.right(300).toStdString();
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A per-user settings file of garbage and a filter file of 10 MB: the
// program takes the defaults where values are unusable and lists.
TEST_F(ProgramTest, GarbageSettingsAndAHugeFilterFileStillList) {
    QByteArray garbage;
    for (int i = 0; i < 64 * 1024; ++i)
        garbage.append(static_cast<char>((i * 7919) % 256));
    garbage += "\n[Settings]\nTextWidth=\xff\nDateFormat=-3\nLanguage=\x01\x02.ini\n";
    QDir().mkpath(config_.path() + QStringLiteral("/Zorvel"));
    QFile settingsFile(config_.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini"));
    ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write(garbage);
    settingsFile.close();
    QByteArray keys = "Format=1\r\nFilterName=" + QByteArray(1024 * 1024, 'x') + "\r\n";
    keys += "FilterName=c.txt\r\n" + QByteArray(10 * 1024 * 1024, ';') + "\r\n";
    WriteFilterFile(QStringLiteral("huge.zvf"), keys);

    const Finished finished =
        Run(Args({"/f", "huge.zvf", "/d", "data", "/t", "t", "/o", "out", "/g"}));

    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    const QString listing = QString::fromUtf8(ReadBytes(work_.file(QStringLiteral("out.txt"))));
    // The first FilterName counts, cut to its buffer: the header names it,
    // and it matches no name.
    EXPECT_TRUE(listing.contains(u'(' + QString(259, u'x') + u')')) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("c.txt"))) << listing.toStdString();
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// The real reason of a failed write, with the program left to itself: a
// file-size limit and a reader that leaves early end the run with status 1
// and the system's words, not with a signal.
TEST_F(ProgramTest, AFailedWriteNamesTheSystemsReason) {
    // Far more listing than a pipe holds.
    for (int i = 0; i < 2500; ++i)
        work_.Write(
            QStringLiteral("many/file %1 with a name long enough to fill a pipe.txt").arg(i), "x");
    const Finished limited =
        Run(Args({"/f", "list.zvf", "/d", "many", "/t", "t", "/o", "out", "/g"}), [] {
            const rlimit limit{2000, 2000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_EQ(limited.err, CannotWrite(work_.file(QStringLiteral("out.txt"))) +
                               QStringLiteral("File too large\n"));

    const QString fifo = work_.file(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    Prepare(process, Args({"/f", "list.zvf", "/d", "many", "/t", "t", "/o", "out.fifo", "/g"}));
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // A reader that takes the first bytes and leaves.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
    ASSERT_GE(reader, 0);
    char first[16];
    EXPECT_GT(::read(reader, first, sizeof first), 0);
    ::close(reader);
    const Finished piped = Collect(process);
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.err, CannotWrite(fifo) + QStringLiteral("Broken pipe\n"));
}

// "/o -" and "/o /dev/stdout" send every file kind down the pipe, with no
// file made on the way; a reader that leaves early ends the run with the
// system's words and status 1.
TEST_F(ProgramTest, StandardOutputTakesEveryFileKind) {
    const struct {
        const char* kind;
        const char* output;
        const char* begins;
    } cases[] = {
        {"t", "-", "Zorvel"},
        {"c", "-", "\"Name\""},
        {"j", "/dev/stdout", "{"},
        {"w", "-", "<!DOCTYPE html>"},
        {"h", "/dev/stdout", "<html>"},
        {"d", "-", "%PDF-"},
        {"x", "-", "PK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const Finished run =
            Run(Args({"/f", "list.zvf", "/d", "data", "/t", c.kind, "/o", c.output, "/g"}));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QLatin1String(c.begins))) << run.out.left(40).toStdString();
    }
    EXPECT_EQ(QDir(work_.path()).entryList({QStringLiteral("-*")}), QStringList());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/stdout.json")));

    // A pipe whose reader has gone already.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const Finished piped = Run(Args({"/f", "list.zvf", "/d", "data", "/t", "j", "/o", "-", "/g"}),
                               [&ends] { ::dup2(ends[1], STDOUT_FILENO); });
    ::close(ends[1]);
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.err,
              CannotWrite(QStringLiteral("/dev/stdout")) + QStringLiteral("Broken pipe\n"));
}

// A FIFO without a reader is waited for, but Ctrl+C ends the wait.
TEST_F(ProgramTest, CtrlCEndsTheWaitForAFifosReader) {
    const QString fifo = work_.file(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    Prepare(process, Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "out.fifo", "/g"}));
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_FALSE(process.waitForFinished(1500));  // it waits for a reader
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const bool ended = process.waitForFinished(20000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "Ctrl+C did not end the wait";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              messages_.msg(kMsgCancelled) + u'\n');
}

// A per-user settings file that is a FIFO is named and left alone; the
// program starts with the default settings and lists.
TEST_F(ProgramTest, ASettingsFileThatIsAFifoDoesNotHangTheStart) {
    QDir().mkpath(config_.path() + QStringLiteral("/Zorvel"));
    const QString fifo = config_.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    Prepare(process, Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "out", "/g"}));
    process.start();
    const bool ended = process.waitForFinished(20000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "the start hung on the settings file";
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              messages_.msg(kMsgSettingsNotRegular) + u' ' + fifo + u'\n');
    EXPECT_TRUE(ReadBytes(work_.file(QStringLiteral("out.txt"))).contains("a.txt"));
}

// As root, an output file behind a link another user put in a shared
// folder is refused, whether the link names the file or a folder on the
// way: status 1, the reason, and what the link leads to untouched.
TEST_F(ProgramTest, APlantedLinkDoesNotRedirectTheListing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    const QString victim = work_.Write(QStringLiteral("private/list.txt"), "root only");
    ASSERT_EQ(::chmod(QFile::encodeName(work_.file(QStringLiteral("private"))).constData(), 0700),
              0);
    const QString shared = work_.MakeFolder(QStringLiteral("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const struct {
        const char* link;
        QString target;
        const char* output;
    } cases[] = {
        {"shared/list.txt", victim, "shared/list.txt"},
        {"shared/reports", work_.file(QStringLiteral("private")), "shared/reports/list.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const QString link = work_.file(QString::fromUtf8(c.link));
        ASSERT_TRUE(QFile::link(c.target, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
        const Finished finished =
            Run(Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", c.output, "/g"}));
        EXPECT_EQ(finished.exitCode, 1);
        EXPECT_EQ(finished.err, CannotWrite(work_.file(QString::fromUtf8(c.output))) +
                                    messages_.msg(kMsgForeignLink) + u'\n');
        EXPECT_EQ(ReadBytes(victim), QByteArray("root only"));
    }
}

// A UNIX socket as the output file is refused at once, not waited for.
TEST_F(ProgramTest, ASocketAsTheOutputFileIsRefusedAtOnce) {
    const QString socketPath = work_.file(QStringLiteral("out.sock"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const char* kind : {"t", "d"}) {
        SCOPED_TRACE(kind);
        QProcess process;
        Prepare(process,
                Args({"/f", "list.zvf", "/d", "data", "/t", kind, "/o", "out.sock", "/g"}));
        process.start();
        const bool ended = process.waitForFinished(20000);
        if (!ended)
            process.kill();
        ASSERT_TRUE(ended) << "the program waited for the socket";
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
                  CannotWrite(socketPath) + messages_.msg(kMsgCannotTakeListing) + u'\n');
    }
    ::close(listener);
}

// A printing system that takes connections and never answers one. A run
// that writes a file must not ask it anything: it never connects, and ends.
TEST_F(ProgramTest, AFileRunNeverAsksThePrintingSystem) {
    const QString socketPath = config_.path() + QStringLiteral("/silent-cups.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 16), 0);

    for (const char* kind : {"t", "a", "h"}) {
        QProcess process;
        Prepare(process, Args({"/f", "list.zvf", "/d", "data", "/t", kind, "/o", "out", "/g"}));
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), socketPath);
        process.setProcessEnvironment(environment);
        process.start();
        // A bound against the hang this guards against, far below the
        // spooler's own timeouts.
        const bool ended = process.waitForFinished(60000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_TRUE(ended) << kind;
        EXPECT_EQ(process.exitCode(), 0) << kind << process.readAllStandardError().toStdString();
        EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << kind << ": it connected";
    }
    ::close(listener);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

void WriteRaw(const QByteArray& path, const QByteArray& bytes) {
    FILE* file = std::fopen(path.constData(), "wb");
    ASSERT_NE(file, nullptr) << path.toStdString();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
    std::fclose(file);
}

// Names whose bytes are not UTF-8 name the folder, the filter file and the
// output file as they are; the listing shows them decoded for display.
TEST_F(ProgramTest, ArgumentsThatAreNotUtf8KeepTheirBytes) {
    const QByteArray name = QFile::encodeName(here_) + "/caf\xe9";
    ASSERT_EQ(::mkdir(name.constData(), 0755), 0);
    WriteRaw(name + "/inside.txt", "x");
    WriteRaw(name + ".zvf", "[Zorvel 3.5]\r\nFormat=1\r\n");
    // Through the shell, whose printf makes the bytes (a test's own
    // arguments are text).
    QProcess process;
    Prepare(process, {});
    process.setArguments(
        {QStringLiteral("-c"),
         QStringLiteral(R"(NAME=$(printf 'caf\351'); )"
                        R"(exec "$0" /f "$NAME.zvf" /d "$NAME" /t t /o "$NAME out" /g)"),
         process.program()});
    process.setProgram(QStringLiteral("/bin/sh"));
    process.start();
    const Finished finished = Collect(process);
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(finished.err, QString());
    QFile file;
    const int fd = ::open((name + " out.txt").constData(), O_RDONLY);
    ASSERT_TRUE(fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QByteArray listing = file.readAll();
    const std::string shown = listing.left(400).toStdString();
    EXPECT_TRUE(listing.contains("inside.txt")) << shown;
    EXPECT_TRUE(listing.contains("caf\xef\xbf\xbd\r\n")) << shown;  // the heading's folder
}

// "--help" and "--version" print their texts only as the whole argument
// list; elsewhere they are names like any other.
TEST_F(ProgramTest, HelpAndVersionOnlyOnTheirOwn) {
    work_.Write(QStringLiteral("--help/inside.txt"), "x");
    const Finished help = Run(Args({"--help"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("/f FILTERFILE"))) << help.out.toStdString();
    const Finished version = Run(Args({"--version"}));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_FALSE(version.out.isEmpty());

    const Finished listed =
        Run(Args({"/f", "list.zvf", "/d", "--help", "/t", "t", "/o", "out", "/g"}));
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, QString());
    EXPECT_TRUE(ReadBytes(work_.file(QStringLiteral("out.txt"))).contains("inside.txt"));
    // A folder named by several arguments, one of them "--version".
    const Finished named = Run(Args({"--version", "x"}));
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_EQ(named.out, QString());
}

// With few descriptors ("ulimit -n 20") a deep tree is listed whole, or the
// run fails with a reason: never a short listing with status 0.
TEST_F(ProgramTest, FewDescriptorsNeverCutTheListingShort) {
    QString folder = QStringLiteral("deep");
    for (int level = 1; level <= 18; ++level) {
        folder += QStringLiteral("/level %1").arg(level);
        work_.Write(folder + QStringLiteral("/file %1.txt").arg(level), "x");
    }
    const Finished finished =
        Run(Args({"/f", "list.zvf", "/d", "deep", "/t", "t", "/o", "out", "/g"}), [] {
            const rlimit limit{20, 20};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(finished.err, QString());
    const QString listing = QString::fromUtf8(ReadBytes(work_.file(QStringLiteral("out.txt"))));
    for (int level = 1; level <= 18; ++level) {
        EXPECT_TRUE(listing.contains(QStringLiteral("file %1.txt").arg(level))) << level;
    }
    EXPECT_TRUE(listing.contains(QStringLiteral("36 files in 19 directories")))
        << listing.toStdString();
}

// Folders that cannot be read are named on standard error; the listing is
// still produced, with status 0.
TEST_F(ProgramTest, UnreadableFoldersAreNamedOnStandardError) {
    work_.Write(QStringLiteral("data/locked/secret.txt"), "x");
    work_.Write(QStringLiteral("data/sub/shut/inner.txt"), "x");
    for (const char* folder : {"", "/data", "/data/sub"})
        ASSERT_EQ(::chmod(QFile::encodeName(here_ + folder).constData(), 0777), 0);
    const QString locked = data_ + QStringLiteral("/locked");
    const QString shut = data_ + QStringLiteral("/sub/shut");
    for (const QString& folder : {locked, shut})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);

    const std::string seen = RunUnprivileged([&] {
        const Finished finished =
            Run(Args({"/f", "list.zvf", "/d", "data", "/t", "t", "/o", "out", "/g"}));
        return std::to_string(finished.exitCode) + "|" + finished.err.toStdString();
    });
    EXPECT_EQ(QString::fromStdString(seen), QStringLiteral("0|") +
                                                messages_.msg(kMsgUnreadableFolders) + u'\n' +
                                                locked + u'\n' + shut + u'\n');
    const QString listing = QString::fromUtf8(ReadBytes(work_.file(QStringLiteral("out.txt"))));
    EXPECT_TRUE(listing.contains(QStringLiteral("c.txt")));
    EXPECT_FALSE(listing.contains(QStringLiteral("secret.txt")));
}

// Three folders, the second of them unreadable, listed in one run by a
// user the kernel holds to permissions: each readable folder's blocks in
// turn, in every format and in text, JSON and PDF, with one grand total
// that is the sum of the folders listed alone; the unreadable one named on
// standard error and holding nothing.
TEST_F(ProgramTest, SeveralFoldersAreListedInTurnWithOneGrandTotal) {
    const QString second = work_.MakeFolder(QStringLiteral("second"));
    work_.Write(QStringLiteral("second/x.txt"), "12345678");
    work_.Write(QStringLiteral("second/inner/y.txt"), "abc");
    const QString locked = work_.MakeFolder(QStringLiteral("locked"));
    work_.Write(QStringLiteral("locked/secret.txt"), "s");
    const QString out = work_.MakeFolder(QStringLiteral("out"));
    for (const QString& folder : {here_, data_, data_ + QStringLiteral("/sub"), second,
                                  second + QStringLiteral("/inner"), out})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const bool pdfText = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    const QString heading = messages_.msg(kMsgFolderHeading) + u' ';
    const auto totalsLine = [](const QString& text) {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            if (line.contains(QStringLiteral(" directories, ")))
                return line.trimmed();
        }
        return QString();
    };
    // "N files in M directories, B b" summed over lines of that form.
    const auto sum = [](const QStringList& totals) {
        qint64 files = 0, folders = 0, bytes = 0;
        for (const QString& line : totals) {
            const QStringList words = line.split(u' ');
            files += words.value(0).toLongLong();
            folders += words.value(3).toLongLong();
            bytes += words.value(5).toLongLong();
        }
        return QStringLiteral("%1 %2 %3").arg(files).arg(folders).arg(bytes);
    };

    for (int format = 0; format <= 4; ++format) {
        SCOPED_TRACE(format);
        WriteFilterFile(QStringLiteral("list.zvf"),
                        "Format=" + QByteArray::number(format) + "\r\n");
        const std::string seen = RunUnprivileged([&] {
            std::string result;
            for (const char* kind : {"t", "j", "d"}) {
                const Finished finished =
                    Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"),
                         data_, QStringLiteral("/d"), locked, QStringLiteral("/d"), second,
                         QStringLiteral("/t"), QString::fromUtf8(kind), QStringLiteral("/o"),
                         out + QStringLiteral("/three.") + QString::fromUtf8(kind),
                         QStringLiteral("/g")});
                result += std::to_string(finished.exitCode) + "|" + finished.err.toStdString();
            }
            return result;
        });
        const std::string told =
            "0|" + (messages_.msg(kMsgUnreadableFolders) + u'\n' + locked + u'\n').toStdString();
        EXPECT_EQ(seen, told + told + told);

        // The directory view shows folders only: its rows of the two.
        const bool view = format == 3;
        const QString first = view ? QStringLiteral("\r\n") + data_ : QStringLiteral("a.txt");
        const QString last = view ? QStringLiteral("\r\n") + second : QStringLiteral("x.txt");
        const QString text = QString::fromUtf8(ReadBytes(out + QStringLiteral("/three.t")));
        EXPECT_FALSE(text.contains(QStringLiteral("secret.txt")));
        EXPECT_GE(text.indexOf(first), 0);
        EXPECT_GT(text.indexOf(last), text.indexOf(first)) << text.toStdString();
        if (format != 4) {
            EXPECT_TRUE(text.contains(data_ + QStringLiteral(" (+2)"))) << "the header";
        }
        if (format <= 2) {
            EXPECT_GT(text.indexOf(heading + second), text.indexOf(heading + data_));
        }

        // The grand total is the sum of each folder listed alone.
        const QString totals = totalsLine(text);
        EXPECT_EQ(totals.isEmpty(), format == 0 || format == 4) << text.toStdString();
        QStringList alone;
        for (const QString& folder : {data_, second}) {
            const Finished single =
                Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), folder,
                     QStringLiteral("/t"), QStringLiteral("t"), QStringLiteral("/o"),
                     QStringLiteral("-"), QStringLiteral("/g")});
            alone.append(totalsLine(single.out));
        }
        if (!totals.isEmpty()) {
            EXPECT_EQ(sum({totals}), sum(alone));
        }

        // JSON: one object per folder in "roots", in order; the totals
        // those of the text.
        const QJsonObject json =
            QJsonDocument::fromJson(ReadBytes(out + QStringLiteral("/three.j"))).object();
        const QJsonArray roots = json.value(QStringLiteral("roots")).toArray();
        ASSERT_EQ(roots.size(), 3);
        QStringList folders;
        for (const QJsonValue& root : roots)
            folders.append(root.toObject().value(QStringLiteral("folder")).toString());
        EXPECT_EQ(folders, QStringList({data_, locked, second}));
        EXPECT_FALSE(json.contains(QStringLiteral("entries")) ||
                     json.contains(QStringLiteral("listing")));
        EXPECT_TRUE(json.value(QStringLiteral("complete")).toBool());
        if (!totals.isEmpty()) {
            const QJsonObject jsonTotals = json.value(QStringLiteral("totals")).toObject();
            EXPECT_EQ(QStringLiteral("%1 %2 %3")
                          .arg(jsonTotals.value(QStringLiteral("files")).toInteger())
                          .arg(jsonTotals.value(QStringLiteral("folders")).toInteger())
                          .arg(jsonTotals.value(QStringLiteral("bytes")).toInteger()),
                      sum({totals}));
        }

        // The printed pages: the same order and the same grand total.
        if (pdfText) {
            QProcess pdf;
            pdf.start(QStringLiteral("pdftotext"),
                      {out + QStringLiteral("/three.d"), QStringLiteral("-")});
            ASSERT_TRUE(pdf.waitForFinished(60000));
            const QString pages = QString::fromUtf8(pdf.readAllStandardOutput());
            EXPECT_GT(pages.indexOf(last.trimmed()), pages.indexOf(first.trimmed()));
            EXPECT_FALSE(pages.contains(QStringLiteral("secret.txt")));
            if (!totals.isEmpty()) {
                EXPECT_TRUE(pages.contains(totals)) << pages.toStdString();
            }
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

void SetModified(const QString& file, const QDateTime& time) {
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(handle.setFileTime(time, QFileDevice::FileModificationTime));
}

// A filter file with values the program cannot read: the run names each on
// standard error with the value it takes instead, and lists with that value.
// The end of the date range keeps its time of day.
TEST_F(ProgramTest, FilterFileValuesThatCannotBeReadAreNamedAndReplaced) {
    const QDateTime day(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    SetModified(work_.Write(QStringLiteral("dates/before.txt"), ""), day.addSecs(14 * 3600));
    SetModified(work_.Write(QStringLiteral("dates/after.txt"), ""), day.addSecs(15 * 3600));
    SetModified(work_.Write(QStringLiteral("dates/old.txt"), "old"),
                QDateTime(QDate(1985, 3, 1), QTime(12, 0), Qt::UTC));
    WriteFilterFile(QStringLiteral("odd.zvf"),
                    "Format=0\r\nFilter=1110\r\nFilterName=*.txt\r\nFilterSizeMin=True\r\n"
                    "FilterSize=10 kb\r\nFilterDateMin=1. Mai 2024\r\n"
                    "FilterDateMax=2024-05-01 14:30\r\n");

    const Finished finished =
        Run(Args({"/f", "odd.zvf", "/d", "dates", "/t", "t", "/o", "out", "/g"}));

    EXPECT_EQ(finished.exitCode, 0);
    const QString unreadable = messages_.msg(kMsgUnreadableValue) + u' ';
    const QString instead = QStringLiteral("; ") + messages_.msg(kMsgValueUsedInstead) + u' ';
    EXPECT_EQ(finished.err, unreadable + QStringLiteral("FilterSize=10 kb") + instead +
                                QStringLiteral("0\n") + unreadable +
                                QStringLiteral("FilterDateMin=1. Mai 2024") + instead +
                                QStringLiteral("1980/01/01\n"));
    // Size at least 0 keeps the empty file, 1980 the old one; 14:30 on the
    // last day leaves out the file written at 15:00.
    const QString listing = QString::fromUtf8(ReadBytes(work_.file(QStringLiteral("out.txt"))));
    EXPECT_TRUE(listing.contains(QStringLiteral("before.txt"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("old.txt"))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("after.txt"))) << listing.toStdString();
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// The listing without its first line (the time of the run) and its last (the
// disk's free space).
QByteArray ListingBody(const QByteArray& listing) {
    QList<QByteArray> lines = listing.split('\n');
    if (lines.size() < 3)
        return listing;
    lines.removeFirst();
    lines.removeLast();
    lines.removeLast();
    return lines.join('\n');
}

class ProgramUnderLimitsTest : public ProgramTest {
  protected:
    void UseReadThreads(int threads) const {
        QDir().mkpath(config_.path() + QStringLiteral("/Zorvel"));
        QFile settings(config_.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write("[Settings]\r\nReadThreads=" + QByteArray::number(threads) + "\r\n");
    }

    // folders of files each beside one large folder: slices, parts and line
    // makers all have work.
    void MakeTree(int folders, int files, int large) const {
        for (int folder = 0; folder < folders; ++folder) {
            const QString path = work_.MakeFolder(QStringLiteral("tree/d%1").arg(folder));
            for (int file = 0; file < files; ++file)
                TouchFile(path + QStringLiteral("/file%1.txt").arg(file));
        }
        const QString path = work_.MakeFolder(QStringLiteral("tree/large"));
        for (int file = 0; file < large; ++file)
            TouchFile(path + QStringLiteral("/f%1.dat").arg(file));
    }

    static void TouchFile(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }

    QStringList ListArgs() const {
        return Args({"/f", "list.zvf", "/d", "tree", "/t", "t", "/o", "out", "/g"});
    }

    // One run under limit: "whole", "out of memory", or what went wrong.
    std::string RunUnder(const std::function<void()>& limit, const QByteArray& whole) const {
        const QString out = work_.file(QStringLiteral("out.txt"));
        work_.Write(QStringLiteral("out.txt"), "old listing");
        const Finished finished = Run(ListArgs(), limit);
        const QByteArray listing = ReadBytes(out);
        if (finished.exitCode == 0 && ListingBody(listing) == whole)
            return "whole";
        if (finished.exitCode == 1 && finished.err == messages_.msg(kMsgOutOfMemory) + u'\n') {
            if (listing != "old listing")
                return "out of memory, the old listing changed";
            return "out of memory";
        }
        return "status " + std::to_string(finished.exitCode) + ", " +
               std::to_string(listing.size()) + " bytes, " + finished.err.left(200).toStdString();
    }
};

// "ulimit -v" of a container or a careful user: with one reading thread or
// many, the run lists the whole tree or fails with the message, never an
// abort or a crash. A limit the program cannot even start under is left
// out. The sanitizers reserve far more address space than any such limit.
TEST_F(ProgramUnderLimitsTest, UnderALimitOfMemoryARunEndsWholeOrWithTheMessage) {
#if defined(ZORVEL_PROGRAM_SANITIZED)
    GTEST_SKIP() << "a sanitizer's program cannot run under a limit of address space";
#endif
    MakeTree(40, 3000, 60000);
    UseReadThreads(1);
    ASSERT_EQ(Run(ListArgs()).exitCode, 0);
    const QByteArray whole = ListingBody(ReadBytes(work_.file(QStringLiteral("out.txt"))));
    int ran = 0;
    for (const int threads : {1, 2, 8}) {
        UseReadThreads(threads);
        for (int megabytes = 110; megabytes <= 250; megabytes += 10) {
            const auto limit = [megabytes] {
                const rlim_t bytes = static_cast<rlim_t>(megabytes) << 20;
                const rlimit space{bytes, bytes};
                ::setrlimit(RLIMIT_AS, &space);
            };
            if (Run(Args({"--version"}), limit).exitCode != 0)
                continue;
            ++ran;
            const std::string outcome = RunUnder(limit, whole);
            EXPECT_TRUE(outcome == "whole" || outcome == "out of memory")
                << threads << " threads, " << megabytes << " MB: " << outcome;
        }
    }
    EXPECT_GT(ran, 0) << "no limit let the program start";
}

// "ulimit -u" (a container's pids.max) as an ordinary user: the run goes on
// with the threads it gets and lists the whole tree.
TEST_F(ProgramUnderLimitsTest, UnderALimitOfThreadsARunListsWhole) {
#if defined(ZORVEL_PROGRAM_SANITIZED)
    // LeakSanitizer needs a thread of its own at exit, which the limit
    // refuses; the rest of the sanitizer works under it.
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    const auto restore = qScopeGuard([&] {
        if (sanitizer.isEmpty())
            qunsetenv("ASAN_OPTIONS");
        else
            qputenv("ASAN_OPTIONS", sanitizer);
    });
#endif
    MakeTree(20, 50, 20000);
    UseReadThreads(1);
    ASSERT_EQ(Run(ListArgs()).exitCode, 0);
    const QByteArray whole = ListingBody(ReadBytes(work_.file(QStringLiteral("out.txt"))));
    for (const QString& path : {here_, config_.path(), config_.path() + QStringLiteral("/Zorvel")})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    ASSERT_TRUE(QFile::remove(work_.file(QStringLiteral("out.txt"))));
    std::string report;
    for (const int threads : {1, 2, 8}) {
        UseReadThreads(threads);
        ::chmod(QFile::encodeName(config_.path() + QStringLiteral("/Zorvel/Zorvel 3.0.ini"))
                    .constData(),
                0644);
        for (const rlim_t most : {4, 8, 16, 32}) {
            const std::string seen = RunUnprivileged([&] {
                return RunUnder(
                    [most] {
                        const rlimit processes{most, most};
                        ::setrlimit(RLIMIT_NPROC, &processes);
                    },
                    whole);
            });
            if (seen != "whole")
                report += std::to_string(threads) + " threads, -u " + std::to_string(most) + ": " +
                          seen + "\n";
        }
    }
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace zorvel::test
