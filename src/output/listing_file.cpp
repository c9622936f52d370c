// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/listing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

// Pending bytes are handed to the file in pieces of about this size.
constexpr qsizetype kFlushSize = 64 * 1024;
constexpr int kTemporaryTries = 100;
// The temporary file's name keeps at most this much of the listing's name,
// so that it stays within the longest name a folder allows.
constexpr qsizetype kTemporaryStemLength = 200;

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The bytes of a name that the temporary file's name keeps.
QByteArray TemporaryStem(const QByteArray& name) {
    return "." + name.left(kTemporaryStemLength) + ".zv";
}

QByteArray RandomSuffix() {
    return QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// The path by which the kernel reaches an open file; a file made without a
// name is given one through it.
QByteArray DescriptorPath(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// A file without a name in folder, which nothing is left of when the
// program ends before the commit, however it ends. -1 where the file
// system cannot make one, or /proc is missing, so that it could not be
// given a name afterwards.
int OpenUnnamed(int folder) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat made {};
    struct stat seen {};
    if (::fstat(fd, &made) == 0 && ::stat(DescriptorPath(fd).constData(), &seen) == 0 &&
        made.st_ino == seen.st_ino && made.st_dev == seen.st_dev)
        return fd;
    ::close(fd);
    return -1;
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
    switch (place_.Find(PathBytes(path), rules.followLinks)) {
        case PlaceOutcome::Found:
            break;
        case PlaceOutcome::KernelLink:
            return OpenKernelLink(rules);
        case PlaceOutcome::Planted:
            Refuse(ListingFileProblem::ForeignLink);
            return false;
        case PlaceOutcome::Failed:
            FailWith(place_.Error());
            return false;
    }
    if (!place_.Exists())
        return OpenReplacement(nullptr);
    const struct stat& info = place_.Info();
    if (S_ISDIR(info.st_mode)) {
        FailWith(EISDIR);
        return false;
    }
    if (S_ISREG(info.st_mode))
        return OpenReplacement(&info);
    return OpenSpecial(info, O_NOFOLLOW, rules);
}

// A link of /proc that names no path (/dev/stdout to a pipe) is opened by
// the kernel's own following.
bool ListingFile::OpenKernelLink(const ListingFileRules& rules) {
    struct stat info {};
    if (::fstatat(place_.Folder(), place_.Name().constData(), &info, 0) != 0) {
        FailWith(errno);
        return false;
    }
    return OpenSpecial(info, 0, rules);
}

// A temporary file beside the target, which takes its name at the commit;
// in a folder the user may not write to, the file itself.
bool ListingFile::OpenReplacement(const struct stat* old) {
    const int folder = place_.Folder();
    const char* name = place_.Name().constData();
    // A file the user may not change is not replaced either.
    if (old != nullptr && ::faccessat(folder, name, W_OK, AT_EACCESS) != 0) {
        FailWith(errno);
        return false;
    }
    int fd = OpenUnnamed(folder);
    mode_ = WriteMode::Unnamed;
    if (fd < 0) {
        fd = OpenNamedTemporary();
        mode_ = WriteMode::Named;
    }
    if (fd < 0) {
        const int error = errno;
        mode_ = WriteMode::None;
        if (old != nullptr && (error == EACCES || error == EPERM))
            return OpenInPlace();
        FailWith(error);
        return false;
    }
    if (old != nullptr)
        SetReplacementMode(fd, *old);
    fd_ = fd;
    return true;
}

int ListingFile::OpenNamedTemporary() {
    const QByteArray stem = TemporaryStem(place_.Name());
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const QByteArray candidate = stem + RandomSuffix();
        const int fd = ::openat(place_.Folder(), candidate.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary_ = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The file is emptied only when its first bytes are written, so that a run
// that fails before then leaves it as it was.
bool ListingFile::OpenInPlace() {
    const int fd = ::openat(place_.Folder(), place_.Name().constData(),
                            O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        FailWith(errno);
        return false;
    }
    fd_ = fd;
    mode_ = WriteMode::InPlace;
    emptied_ = false;
    return true;
}

// A FIFO without a reader is waited for without blocking, so that a Cancel
// can end the wait. Only a FIFO or a character device is written as it is:
// a socket never takes a listing.
bool ListingFile::OpenSpecial(const struct stat& info, int follow, const ListingFileRules& rules) {
    const bool fifo = S_ISFIFO(info.st_mode);
    if (rules.regularOnly && !S_ISREG(info.st_mode)) {
        Refuse(ListingFileProblem::NotRegular);
        return false;
    }
    if (!fifo && !S_ISCHR(info.st_mode) && !S_ISREG(info.st_mode)) {
        Refuse(ListingFileProblem::Unsuitable);
        return false;
    }
    for (;;) {
        const int fd = ::openat(place_.Folder(), place_.Name().constData(),
                                O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            fd_ = fd;
            mode_ = WriteMode::Direct;
            return true;
        }
        if (!fifo || (errno != ENXIO && errno != EINTR)) {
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
    if (!EmptyInPlace())
        return;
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

bool ListingFile::EmptyInPlace() {
    if (mode_ != WriteMode::InPlace || emptied_)
        return true;
    if (::ftruncate(fd_, 0) != 0) {
        FailWith(errno);
        return false;
    }
    emptied_ = true;
    return true;
}

// Gives the file made without a name the temporary name, then the
// listing's: the rename replaces an earlier file in one step.
bool ListingFile::NameUnnamed() {
    const QByteArray stem = TemporaryStem(place_.Name());
    const int folder = place_.Folder();
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const QByteArray candidate = stem + RandomSuffix();
        if (::linkat(AT_FDCWD, DescriptorPath(fd_).constData(), folder, candidate.constData(),
                     AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            FailWith(errno);
            return false;
        }
        if (::renameat(folder, candidate.constData(), folder, place_.Name().constData()) == 0)
            return true;
        FailWith(errno);
        ::unlinkat(folder, candidate.constData(), 0);
        return false;
    }
    FailWith(EEXIST);
    return false;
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
    if (!Failed())
        EmptyInPlace();  // an empty listing empties the file too
    // A full disk may only show when the data reach it, at the sync or the
    // close; a device or FIFO cannot be synced, which is no failure.
    if (!Failed() && mode_ != WriteMode::Direct && ::fsync(fd_) != 0)
        FailWith(errno);
    if (!Failed() && mode_ == WriteMode::Unnamed)
        NameUnnamed();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && !Failed() && errno != EINTR)
        FailWith(errno);
    if (!Failed() && mode_ == WriteMode::Named &&
        ::renameat(place_.Folder(), temporary_.constData(), place_.Folder(),
                   place_.Name().constData()) != 0)
        FailWith(errno);
    if (Failed()) {
        Discard();
        return false;
    }
    temporary_.clear();
    Discard();
    return true;
}

void ListingFile::Discard() {
    memory_ = nullptr;
    CloseFile();
    // Dropping the temporary file leaves the old file in place; a file made
    // without a name went with its descriptor.
    if (mode_ == WriteMode::Named && !temporary_.isEmpty())
        ::unlinkat(place_.Folder(), temporary_.constData(), 0);
    temporary_.clear();
    mode_ = WriteMode::None;
    place_ = OutputPlace();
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
