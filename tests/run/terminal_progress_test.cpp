// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line progress on a real pseudo-terminal, its silence anywhere
// else, and Ctrl+C turned into a Cancel.

#include "run/terminal_progress.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

const QByteArray kSentinel = "#END#";

// Writes the sentinel after what the view wrote and reads everything up to it.
QByteArray ReadUpToSentinel(int writeFd, int readFd) {
    EXPECT_EQ(::write(writeFd, kSentinel.constData(), kSentinel.size()), kSentinel.size());
    QByteArray seen;
    while (!seen.endsWith(kSentinel)) {
        pollfd ready{readFd, POLLIN, 0};
        // A bound against a hang only: the bytes were written before.
        if (::poll(&ready, 1, 10000) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(readFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, n);
    }
    EXPECT_TRUE(seen.endsWith(kSentinel)) << seen.toStdString();
    seen.chop(kSentinel.size());
    return seen;
}

// A pseudo-terminal of 40 columns.
class Terminal {
  public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        winsize size{};
        size.ws_col = 40;
        size.ws_row = 24;
        EXPECT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    }
    ~Terminal() {
        ::close(slave_);
        ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int fd() const { return slave_; }
    QByteArray Shown() { return ReadUpToSentinel(slave_, master_); }

  private:
    int master_ = -1;
    int slave_ = -1;
};

TEST(TerminalProgressTest, OneLineCutToTheWidthRedrawnTenTimesASecond) {
    Terminal terminal;
    std::int64_t now = 0;
    TerminalProgress progress(QStringLiteral("Scanning..."), terminal.fd(), [&] { return now; });

    progress.RunStarted();
    now = 10;
    progress.ShowFolder(QStringLiteral("/home/user/projects/alpha/beta/gamma/delta"));
    progress.ProcessEvents();  // too soon: the new folder waits
    now = 100;
    progress.ProcessEvents();
    now = 150;
    progress.SetProgress(kProgressUnits / 100 * 30);
    now = 250;
    progress.ShowFolder(QStringLiteral("/home/x"));
    now = 400;
    progress.SetProgress(kProgressUnits * 2);
    now = 600;
    progress.ShowFolder(QStringLiteral("/a\x1b[2J\nb"));
    progress.RunFinished();

    const QByteArray expected =
        // The start text, then the folder: the line keeps off the last
        // column, 39 characters.
        "\r  0% Scanning..."
        "\r  0% /home/user/projects/alpha.../delta"
        // A shorter line blanks the rest of the longer one.
        "\r 30% /home/x" +
        QByteArray(27, ' ') +
        // The bar stops at its end.
        "\r100% /home/x"
        // Control characters of a name never reach the terminal.
        "\r100% /a?[2J?b"
        "\r" +
        QByteArray(13, ' ') + "\r";
    const QByteArray shown = terminal.Shown();
    EXPECT_EQ(shown, expected) << shown.toPercentEncoding(" /%?[]").toStdString() << "\n"
                               << expected.toPercentEncoding(" /%?[]").toStdString();
}

// While the walk goes on the line names folders; once it is done, it tells
// how far the hashing is, the percentage being the bytes hashed.
TEST(TerminalProgressTest, TheHashingTakesTheLineOnceTheWalkIsDone) {
    Terminal terminal;
    std::int64_t now = 0;
    TerminalProgress progress(QStringLiteral("Scanning..."), terminal.fd(), [&] { return now; });
    progress.SetHashingText([](const HashingProgress& hashing) {
        return QStringLiteral("hashed %1 of %2").arg(hashing.hashed).arg(hashing.toHash);
    });
    progress.RunStarted();
    now = 200;
    progress.ShowFolder(QStringLiteral("/data"));
    now = 400;
    progress.ShowHashing(HashingProgress{10, 40, false, 0, std::nullopt, {}});
    now = 600;
    progress.ShowHashing(HashingProgress{30, 40, true, 0, std::nullopt, {}});
    progress.RunFinished();
    const QByteArray shown = terminal.Shown();
    EXPECT_EQ(shown, QByteArray("\r  0% Scanning...\r  0% /data      \r 75% hashed 30 of 40\r") +
                         QByteArray(20, ' ') + "\r")
        << shown.toStdString();
}

TEST(TerminalProgressTest, ShowsNothingWhenNotOnATerminal) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    TerminalProgress progress(QStringLiteral("Scanning..."), pipeFds[1]);
    progress.RunStarted();
    progress.ShowFolder(QStringLiteral("/home"));
    progress.SetProgress(kProgressUnits / 2);
    progress.ProcessEvents();
    progress.RunFinished();
    EXPECT_EQ(ReadUpToSentinel(pipeFds[1], pipeFds[0]), QByteArray());
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
}  // namespace zorvel
