// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/viewer_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "run/screen_file.h"
#include "settings/message_ids.h"
#include "util/path_bytes.h"

extern char** environ;

namespace zorvel {

namespace {

// What a failed viewer wrote on standard error is kept up to this size;
// past it the viewer's writes there fail instead of growing the file.
constexpr off_t kErrorsKept = 4096;

enum class FileKind { Missing, NotExecutable, Program };

// As the program start sees it: a regular file the effective user may run.
FileKind KindOf(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return FileKind::Missing;
    if (!S_ISREG(info.st_mode) || ::faccessat(AT_FDCWD, path.constData(), X_OK, AT_EACCESS) != 0)
        return FileKind::NotExecutable;
    return FileKind::Program;
}

QByteArray SearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? QByteArray(path) : QByteArrayLiteral("/usr/bin:/bin");
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file in memory for the viewer's standard error, of a fixed size so that
// a viewer that keeps writing there cannot fill the memory; -1 when none
// can be made, and the viewer then writes where this program does.
int MakeErrorsFile() {
    const int fd = ::memfd_create("zorvel-viewer-errors", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    if (::ftruncate(fd, kErrorsKept) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the viewer wrote: the file's offset, which it shares, says how much.
QString ReadErrors(int fd) {
    if (fd < 0)
        return QString();
    const off_t written = ::lseek(fd, 0, SEEK_CUR);
    if (written <= 0)
        return QString();
    QByteArray bytes(static_cast<qsizetype>(std::min(written, kErrorsKept)), '\0');
    const ssize_t got = ::pread(fd, bytes.data(), static_cast<std::size_t>(bytes.size()), 0);
    bytes.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
    return QString::fromLocal8Bit(bytes).trimmed();
}

// The viewer starts in a session of its own, so that the terminal's Ctrl+C
// or hang-up that ends this program leaves it alone, with the signals this
// program ignores back at their defaults and none blocked.
bool Spawn(const QByteArray& program, const QByteArray& file, int errorsFd, pid_t* pid,
           int* error) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    if (errorsFd >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, errorsFd, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD})
        sigaddset(&defaults, signal);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    QByteArray programArg = program;
    QByteArray fileArg = file;
    char* arguments[] = {programArg.data(), fileArg.data(), nullptr};
    *error = ::posix_spawn(pid, program.constData(), &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return *error == 0;
}

// A descriptor that becomes readable when the process ends. By its system
// call: the C library's own wrapper is not declared for C++ in Debian 12.
int OpenProcessFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool CanWatchProcesses() {
    const int self = OpenProcessFd(::getpid());
    if (self < 0)
        return false;
    ::close(self);
    return true;
}

}  // namespace

std::optional<QString> FindViewerProgram(const QString& viewer, ViewerProblem* problem) {
    *problem = ViewerProblem::NotFound;
    const QByteArray name = PathBytes(viewer);
    if (name.isEmpty())
        return std::nullopt;
    if (name.contains('/')) {
        const FileKind kind = KindOf(name);
        if (kind == FileKind::Program)
            return viewer;
        if (kind == FileKind::NotExecutable)
            *problem = ViewerProblem::NotAProgram;
        return std::nullopt;
    }
    // As execvp searches: an empty entry is the current folder, and a file
    // found that cannot be run does not end the search.
    for (const QByteArray& folder : SearchPath().split(':')) {
        const QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        const FileKind kind = KindOf(candidate);
        if (kind == FileKind::Program)
            return PathFromBytes(candidate);
        if (kind == FileKind::NotExecutable)
            *problem = ViewerProblem::NotAProgram;
    }
    return std::nullopt;
}

QString ViewerProblemText(const MessageTable& messages, ViewerProblem problem,
                          const QString& viewer) {
    const int message =
        problem == ViewerProblem::NotFound ? kMsgViewerNotFound : kMsgViewerNotAProgram;
    return messages.msg(message) + QStringLiteral(" \"") + viewer + u'"';
}

QString ViewerFailedText(const MessageTable& messages, const QString& viewer, const QString& file,
                         const ViewerEnd& end) {
    const QString how =
        end.signal != 0
            ? messages.msg(kMsgViewerSignal) + u' ' + QString::number(end.signal)
            : messages.msg(kMsgViewerExitStatus) + u' ' + QString::number(end.exitStatus);
    QString text = messages.msg(kMsgViewerFailed) + u' ' + file + QStringLiteral(" (") + viewer +
                   QStringLiteral(": ") + how + u')';
    if (!end.errors.isEmpty())
        text += QStringLiteral("\r\n") + end.errors;
    return text;
}

// One started viewer: its end is seen through a process descriptor, so the
// event loop learns of it without waiting or polling.
class ViewerLaunches::Watch {
  public:
    struct Shown {
        QString viewer;
        QString file;
        const MessageTable* messages;
    };

    Watch(ViewerLaunches& owner, pid_t pid, int processFd, int errorsFd, Shown shown)
        : owner_(owner),
          pid_(pid),
          processFd_(processFd),
          errorsFd_(errorsFd),
          shown_(std::move(shown)),
          notifier_(std::make_unique<QSocketNotifier>(processFd, QSocketNotifier::Read)) {
        started_.start();
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                         [this] { ProcessEnded(); });
    }

    ~Watch() {
        ::close(processFd_);
        if (errorsFd_ >= 0)
            ::close(errorsFd_);
    }

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

  private:
    void ProcessEnded() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return;
        // The notifier goes once its signal is handled, this watch at once.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
        const bool failed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
        QString message;
        if (failed && started_.elapsed() < owner_.window_.count()) {
            ViewerEnd end;
            end.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
            end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            end.errors = ReadErrors(errorsFd_);
            message = ViewerFailedText(*shown_.messages, shown_.viewer, shown_.file, end);
        }
        ViewerLaunches& owner = owner_;
        owner.Ended(this);
        if (!message.isEmpty())
            owner.tell_(message);
    }

    ViewerLaunches& owner_;
    pid_t pid_;
    int processFd_;
    int errorsFd_;
    Shown shown_;
    QElapsedTimer started_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

ViewerLaunches::ViewerLaunches(std::function<void(const QString& text)> tell,
                               std::chrono::milliseconds window)
    : tell_(std::move(tell)), window_(window) {}

ViewerLaunches::~ViewerLaunches() = default;

bool ViewerLaunches::Start(const QString& program, const QString& viewer, const QString& file,
                           const MessageTable& messages, QString* reason) {
    // Without process descriptors (kernels before 5.3) the viewer is only
    // started, as a detached process.
    if (!CanWatchProcesses())
        return StartViewer(program, file, reason);
    const int errorsFd = MakeErrorsFile();
    pid_t pid = 0;
    int error = 0;
    const bool started = Spawn(PathBytes(program), PathBytes(file), errorsFd, &pid, &error);
    const int processFd = started ? OpenProcessFd(pid) : -1;
    if (processFd < 0) {
        if (errorsFd >= 0)
            ::close(errorsFd);
        if (!started) {
            *reason = SystemReason(error);
            return false;
        }
        // Started, but with no descriptor left to watch it by: it shows the
        // listing unwatched.
        return true;
    }
    watches_.push_back(std::make_unique<Watch>(*this, pid, processFd, errorsFd,
                                               Watch::Shown{viewer, file, &messages}));
    return true;
}

void ViewerLaunches::Ended(Watch* watch) {
    watches_.remove_if([watch](const std::unique_ptr<Watch>& each) { return each.get() == watch; });
}

}  // namespace zorvel
