// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/listing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

// Pending bytes are handed to the file in pieces of about this size.
constexpr qsizetype kFlushSize = 64 * 1024;
// As many links in a row as the kernel follows before it gives up.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryTries = 100;
// The temporary file's name keeps at most this much of the listing's name,
// so that it stays within the longest name a folder allows.
constexpr qsizetype kTemporaryStemLength = 200;

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray FolderOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

QByteArray BaseOf(const QByteArray& name) {
    return name.mid(name.lastIndexOf('/') + 1);
}

std::optional<QByteArray> LinkTarget(const QByteArray& link) {
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
    if (length < 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    if (target.startsWith('/'))
        return target;
    return FolderOf(link) + '/' + target;
}

// The kernel's guard against planted links: in a folder that everyone may
// write to and that has the sticky bit (such as /tmp), a link is followed
// only by its owner, or when it belongs to the folder's owner.
bool PlantedLink(const struct stat& link, const QByteArray& linkName) {
    struct stat folder {};
    if (::stat(FolderOf(linkName).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

enum class LinkWalk { Done, Planted, Loop };

// Follows the chain of links at the end of name, as the kernel would, and
// leaves name at its end: the file a listing replaces or creates.
LinkWalk FollowLinks(QByteArray& name) {
    for (int hop = 0;; ++hop) {
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return LinkWalk::Done;
        if (PlantedLink(info, name))
            return LinkWalk::Planted;
        if (hop == kMaxLinkHops)
            return LinkWalk::Loop;
        std::optional<QByteArray> target = LinkTarget(name);
        if (!target)
            return LinkWalk::Done;  // a link the kernel resolves itself (/proc)
        name = std::move(*target);
    }
}

// The mode a replacing file gets: the old file's when it was the user's own;
// otherwise that of a new file, without write permission for others, so
// that whoever made the old file cannot change the new listing.
void SetReplacementMode(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid()) {
        ::fchmod(fd, old.st_mode & 0777);
        return;
    }
    struct stat made {};
    if (::fstat(fd, &made) == 0)
        ::fchmod(fd, made.st_mode & 0777 & ~(S_IWGRP | S_IWOTH));
}

void PauseBriefly() {
    const struct timespec pause { 0, 100 * 1000 * 1000 };
    ::nanosleep(&pause, nullptr);
}

}  // namespace

ListingFile::ListingFile() = default;

ListingFile::~ListingFile() {
    Discard();
}

bool ListingFile::Open(const QString& path, const ListingFileRules& rules) {
    Discard();
    problem_ = ListingFileProblem::None;
    error_.clear();
    QByteArray name = PathBytes(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (!rules.followLinks) {
            FailWith(ELOOP);
            return false;
        }
        switch (FollowLinks(name)) {
            case LinkWalk::Done:
                break;
            case LinkWalk::Planted:
                Refuse(ListingFileProblem::ForeignLink);
                return false;
            case LinkWalk::Loop:
                FailWith(ELOOP);
                return false;
        }
    }
    // What the path leads to is asked of the kernel, which also follows the
    // links that only it can (/dev/stdout to a pipe).
    const QByteArray given = PathBytes(path);
    const bool exists = ::stat(given.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        FailWith(EISDIR);
        return false;
    }
    // A device or FIFO cannot be replaced by renaming, so it is written as it
    // is.
    if (exists && !S_ISREG(info.st_mode)) {
        if (rules.regularOnly) {
            Refuse(ListingFileProblem::NotRegular);
            return false;
        }
        return OpenSpecial(given, rules);
    }
    return OpenReplacement(name, exists);
}

// A temporary file beside target, renamed to it at the commit.
bool ListingFile::OpenReplacement(const QByteArray& target, bool exists) {
    struct stat old {};
    if (exists) {
        // A file the user may not change is not replaced either.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 ||
            ::stat(target.constData(), &old) != 0) {
            FailWith(errno);
            return false;
        }
    }
    const QByteArray stem =
        FolderOf(target) + "/." + BaseOf(target).left(kTemporaryStemLength) + ".zv";
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const QByteArray candidate =
            stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(candidate.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            FailWith(errno);
            return false;
        }
        if (exists)
            SetReplacementMode(fd, old);
        fd_ = fd;
        temporary_ = candidate;
        target_ = target;
        return true;
    }
    FailWith(EEXIST);
    return false;
}

// A FIFO without a reader is waited for without blocking, so that a Cancel
// can end the wait.
bool ListingFile::OpenSpecial(const QByteArray& name, const ListingFileRules& rules) {
    for (;;) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            fd_ = fd;
            return true;
        }
        if (errno != ENXIO && errno != EINTR) {
            FailWith(errno);
            return false;
        }
        if (rules.stopWaiting && rules.stopWaiting()) {
            problem_ = ListingFileProblem::WaitStopped;
            return false;
        }
        PauseBriefly();
    }
}

void ListingFile::OpenInMemory(QByteArray& target) {
    Discard();
    problem_ = ListingFileProblem::None;
    error_.clear();
    memory_ = &target;
}

void ListingFile::Write(const QString& piece) {
    if (IsOpen() && !Failed())
        line_ += piece;
}

void ListingFile::EndLine() {
    if (!IsOpen() || Failed())
        return;
    line_ += QStringLiteral("\r\n");
    buffer_ += line_.toUtf8();
    line_.clear();
    if (buffer_.size() >= kFlushSize)
        Flush();
}

void ListingFile::TakePendingPieces() {
    if (!line_.isEmpty()) {
        buffer_ += line_.toUtf8();
        line_.clear();
    }
}

void ListingFile::WriteUtf8Line(std::string_view line) {
    if (!IsOpen() || Failed())
        return;
    TakePendingPieces();
    // Copied into the buffer's room, which the flushes keep.
    const qsizetype start = buffer_.size();
    const auto length = static_cast<qsizetype>(line.size());
    const auto ended = length + static_cast<qsizetype>(kUtf8LineEnd.size());
    if (buffer_.capacity() < kFlushSize + ended)
        buffer_.reserve(kFlushSize + ended);
    buffer_.resize(start + ended);
    char* out = std::copy_n(line.data(), length, buffer_.data() + start);
    std::copy(kUtf8LineEnd.begin(), kUtf8LineEnd.end(), out);
    if (buffer_.size() >= kFlushSize)
        Flush();
}

void ListingFile::WriteUtf8Lines(std::string_view lines) {
    if (!IsOpen() || Failed())
        return;
    TakePendingPieces();
    buffer_.append(lines.data(), static_cast<qsizetype>(lines.size()));
    if (buffer_.size() >= kFlushSize)
        Flush();
}

void ListingFile::WriteBytes(const QByteArray& bytes) {
    if (!IsOpen() || Failed())
        return;
    buffer_ += bytes;
    Flush();
}

void ListingFile::Flush() {
    if (!IsOpen() || Failed() || buffer_.isEmpty())
        return;
    if (memory_ != nullptr) {
        memory_->append(buffer_);
        buffer_.resize(0);
        return;
    }
    qsizetype done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.constData() + done,
                                  static_cast<std::size_t>(buffer_.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FailWith(n < 0 ? errno : EIO);
            break;
        }
        done += n;
    }
    // The room stays for the next lines.
    buffer_.resize(0);
}

bool ListingFile::Commit() {
    if (memory_ != nullptr) {
        if (!line_.isEmpty())
            EndLine();
        Flush();
        memory_ = nullptr;
        return true;
    }
    if (fd_ < 0)
        return !Failed();
    if (!line_.isEmpty())
        EndLine();
    Flush();
    // A full disk may only show when the data reach it, at the sync or the
    // close; a device or FIFO cannot be synced, which is no failure.
    if (!Failed() && !temporary_.isEmpty() && ::fsync(fd_) != 0)
        FailWith(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && !Failed() && errno != EINTR)
        FailWith(errno);
    if (!Failed() && !temporary_.isEmpty() &&
        ::rename(temporary_.constData(), target_.constData()) != 0)
        FailWith(errno);
    if (Failed()) {
        Discard();
        return false;
    }
    temporary_.clear();
    target_.clear();
    return true;
}

void ListingFile::Discard() {
    memory_ = nullptr;
    CloseFile();
    // Dropping the temporary file leaves the old file in place.
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
    target_.clear();
    buffer_.clear();
    line_.clear();
}

void ListingFile::CloseFile() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ListingFile::FailWith(int error) {
    problem_ = ListingFileProblem::System;
    error_ = SystemReason(error == 0 ? EIO : error);
}

void ListingFile::Refuse(ListingFileProblem problem) {
    problem_ = problem;
    // The writer words these itself; this is the nearest system reason.
    error_ = SystemReason(problem == ListingFileProblem::ForeignLink ? EACCES : EINVAL);
}

}  // namespace zorvel
