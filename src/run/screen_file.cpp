// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/screen_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>

#include "settings/message_ids.h"
#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

namespace {

QString WithoutTrailingSeparators(QString path) {
    // The root "/" stays whole because the last character is never cut, so "/run/x//" becomes
    // "/run/x". Trailing separators have to go: with one at the end, lstat would follow a symbolic
    // link and report the folder behind it.
    while (path.size() > 1 && path.endsWith(kPathSeparator))
        path.chop(1);
    return path;
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder, made when missing; nothing, with a reason, unless it is a
// real folder of user's own that nobody else may enter.
std::optional<QString> CheckPrivateFolder(const QString& folder, uid_t user, QString* reason) {
    const QByteArray name = PathBytes(folder);
    // Making the folder comes first, without asking whether it exists. EEXIST is no failure here,
    // since the checks below judge a folder that was already there just as they judge a new one.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *reason =
            QStringLiteral("the folder %1 cannot be made: %2").arg(folder, SystemReason(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        *reason = QStringLiteral("the folder %1: %2").arg(folder, SystemReason(errno));
        return std::nullopt;
    }
    // lstat describes a link itself, so a link to a folder fails this test too.
    if (!S_ISDIR(info.st_mode)) {
        *reason = QStringLiteral("%1 is not a folder of its own (a link or a file)").arg(folder);
        return std::nullopt;
    }
    if (info.st_uid != user) {
        *reason = QStringLiteral("the folder %1 belongs to another user").arg(folder);
        return std::nullopt;
    }
    // 077 covers the rights of group and others: 0755 leaves 055 and is refused, 0700 leaves 0 and
    // passes.
    if ((info.st_mode & 077) != 0) {
        *reason = QStringLiteral("the folder %1 is open to other users (mode %2)")
                      .arg(folder)
                      .arg(info.st_mode & 07777, 4, 8, QChar(u'0'));
        return std::nullopt;
    }
    return folder;
}

}  // namespace

ScreenFolderSource ScreenFolderFromEnvironment() {
    return ScreenFolderSource{qEnvironmentVariable("XDG_RUNTIME_DIR"),
                              qEnvironmentVariable("TMPDIR"), ::geteuid()};
}

std::optional<QString> PrivateScreenFolder(const ScreenFolderSource& source, QString* reason) {
    // A runtime folder that is refused ends the search with its reason; only an unset or relative
    // one leads on to the temporary folder.
    if (source.runtimeFolder.startsWith(kPathSeparator))
        return CheckPrivateFolder(WithoutTrailingSeparators(source.runtimeFolder), source.user,
                                  reason);
    const QString temp = source.tempFolder.startsWith(kPathSeparator)
                             ? WithoutTrailingSeparators(source.tempFolder)
                             : QStringLiteral("/tmp");
    // The user number keeps users apart in a shared folder: user 1000 gets "zorvel-1000".
    return CheckPrivateFolder(AddSeparator(temp) + QStringLiteral("zorvel-%1").arg(source.user),
                              source.user, reason);
}

namespace {

// More Screen files than anyone keeps open at once.
constexpr int kMostScreenFiles = 99999;

// The first "~zvNNNNN.tmp" of folder that is not there (nor a link of that
// name); the last number when every one is taken.
QString FreeScreenFile(const QString& folder) {
    for (int number = 1; number < kMostScreenFiles; ++number) {
        const QString path = folder + QStringLiteral("~zv%1.tmp").arg(number, 5, 10, QChar(u'0'));
        struct stat st {};
        // Only ENOENT proves a name free. A dangling link counts as taken, and so does a name that
        // lstat fails on for another reason.
        if (::lstat(PathBytes(path).constData(), &st) != 0 && errno == ENOENT)
            return path;
    }
    return folder + QStringLiteral("~zv%1.tmp").arg(kMostScreenFiles);
}

}  // namespace

ScreenFiles::~ScreenFiles() {
    // The result is ignored, as a path may have been added for a file that was never written.
    for (const QString& path : made_)
        ::unlink(PathBytes(path).constData());
}

bool PrepareScreenRun(ListingTarget& target, const ScreenFolderSource& source,
                      const MessageTable& messages, QString* error, ScreenFiles* files) {
    QString reason;
    const std::optional<QString> folder = PrivateScreenFolder(source, &reason);
    // The target is still untouched here, and the message uses the fixed first name because no
    // path has been chosen yet.
    if (!folder) {
        *error = messages.msg(kMsgCannotWrite) + QStringLiteral(" \"") + kScreenFileName +
                 QStringLiteral("\": ") + reason;
        return false;
    }
    target.OutputFileName = FreeScreenFile(AddSeparator(*folder));
    if (files != nullptr)
        files->Add(target.OutputFileName);
    target.Kind = OutputKind::FixedText;
    target.OutputNoFollow = true;
    return true;
}

bool StartViewer(const QString& viewer, const QString& file, QString* reason) {
    QProcess process;
    process.setProgram(viewer);
    process.setArguments({file});
    // The viewer runs detached and may outlive this program; success means only that it started.
    if (process.startDetached())
        return true;
    if (reason != nullptr)
        *reason = process.errorString();
    return false;
}

}  // namespace zorvel
