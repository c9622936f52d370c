// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer of a Screen listing: found as a program start finds it, and
// watched for a failure right after its start, on real scripts.

#include "run/viewer_launch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <csignal>

#include "settings/message_ids.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

QString Script(const TempFolder& folder, const QString& name, const QByteArray& body,
               mode_t mode = 0700) {
    const QString script = folder.Write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(QFile::encodeName(script).constData(), mode);
    return script;
}

// Sets PATH for the life of the object.
class ScopedPath {
  public:
    explicit ScopedPath(const QByteArray& path) : old_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~ScopedPath() { qputenv("PATH", old_); }

  private:
    QByteArray old_;
};

TEST(FindViewerProgramTest, FindsWhatAProgramStartWouldRunAndSaysWhyNot) {
    const TempFolder folder;
    const QString first = folder.MakeFolder(QStringLiteral("first"));
    const QString second = folder.MakeFolder(QStringLiteral("second"));
    // Found first on the path but not runnable: the search goes on.
    Script(folder, QStringLiteral("first/view"), "exit 0", 0600);
    const QString runnable = Script(folder, QStringLiteral("second/view"), "exit 0");
    Script(folder, QStringLiteral("first/readonly"), "exit 0", 0600);
    folder.MakeFolder(QStringLiteral("first/folder"));
    const ScopedPath path((first + u':' + second).toUtf8());
    const struct {
        QString viewer;
        std::optional<QString> program;
        ViewerProblem problem;
    } cases[] = {
        {QStringLiteral("view"), runnable, {}},
        {runnable, runnable, {}},
        {QStringLiteral("readonly"), std::nullopt, ViewerProblem::NotAProgram},
        {QStringLiteral("folder"), std::nullopt, ViewerProblem::NotAProgram},
        {folder.file(QStringLiteral("first/view")), std::nullopt, ViewerProblem::NotAProgram},
        {QStringLiteral("missing"), std::nullopt, ViewerProblem::NotFound},
        {folder.file(QStringLiteral("missing")), std::nullopt, ViewerProblem::NotFound},
        {QString(), std::nullopt, ViewerProblem::NotFound},
        // A command line is no program name.
        {QStringLiteral("view ") + folder.file(QStringLiteral("x")), std::nullopt,
         ViewerProblem::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer.toStdString());
        ViewerProblem problem{};
        EXPECT_EQ(FindViewerProgram(c.viewer, &problem), c.program);
        if (!c.program) {
            EXPECT_EQ(problem, c.problem);
        }
    }
}

class ViewerLaunchesTest : public ::testing::Test {
  protected:
    // Starts script on the listing file and lets the event loop run until
    // the launches watch nothing more.
    void StartAndWait(const QString& script) {
        QString reason;
        ASSERT_TRUE(launches.Start(script, script, listing, messages, &reason))
            << reason.toStdString();
        const QDeadlineTimer deadline(30000);
        while (launches.Watched() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(launches.Watched(), 0u);
    }

    TempFolder folder;
    QString listing = folder.Write(QStringLiteral("~zv00001.tmp"), "the listing\r\n");
    MessageTable messages;
    QStringList told;
    // A short window, so that a viewer can fail after it in a test.
    ViewerLaunches launches{[this](const QString& text) { told << text; },
                            std::chrono::milliseconds(1500)};
};

TEST_F(ViewerLaunchesTest, AFailureWithinTheWindowIsToldWithTheReasonAndTheFile) {
    const QString script =
        Script(folder, QStringLiteral("viewer"), "printf 'cannot open %s\\n' \"$1\" >&2; exit 3");
    StartAndWait(script);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], messages.msg(kMsgViewerFailed) + u' ' + listing + QStringLiteral(" (") +
                           script + QStringLiteral(": ") + messages.msg(kMsgViewerExitStatus) +
                           QStringLiteral(" 3)\r\ncannot open ") + listing);
}

TEST_F(ViewerLaunchesTest, AViewerThatEndsWellOrFailsOnlyLaterIsNotTold) {
    StartAndWait(Script(folder, QStringLiteral("well"), "echo 'a warning' >&2; exit 0"));
    StartAndWait(Script(folder, QStringLiteral("later"), "sleep 2.5; exit 3"));
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
}

// The viewer is no member of this program's session, so the terminal's
// hang-up or Ctrl+C that ends this program leaves it alone; it does not
// inherit this program's ignored SIGPIPE; and what it writes on standard
// error past the part kept fails there instead of filling the memory.
TEST_F(ViewerLaunchesTest, TheViewerRunsInASessionOfItsOwnWithDefaultSignals) {
    const QString record = folder.file(QStringLiteral("record"));
    const QString script =
        Script(folder, QStringLiteral("viewer"),
               "{ echo $$; cut -d' ' -f6 /proc/$$/stat; grep SigIgn /proc/$$/status; } > '" +
                   record.toUtf8() + "'; head -c 100000 /dev/zero | tr '\\0' x >&2; exit 5");
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    StartAndWait(script);
    std::signal(SIGPIPE, previous);
    const QStringList lines = QString::fromUtf8(ReadBytes(record)).split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], lines[0]) << "the session is not the viewer's own";
    bool read = false;
    const qulonglong ignored = lines[2].section(u'\t', 1).toULongLong(&read, 16);
    EXPECT_TRUE(read) << lines[2].toStdString();
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE is ignored";
    ASSERT_EQ(told.size(), 1);
    EXPECT_LE(told[0].size(), 5000) << "more than 4 KiB of the viewer's errors were kept";
}

}  // namespace
}  // namespace zorvel::test
