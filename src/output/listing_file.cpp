#include "output/listing_file.h"

#include <sys/stat.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace zorvel {

namespace {

// Pending bytes are handed to the file in pieces of about this size.
constexpr qsizetype kFlushSize = 64 * 1024;

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

ListingFile::ListingFile() = default;

ListingFile::~ListingFile() {
    Discard();
}

bool ListingFile::Open(const QString& path, bool followLinks) {
    Discard();
    error_.clear();
    line_.clear();
    buffer_.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    const bool exists = ::lstat(name.constData(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode) && !followLinks) {
        Fail(SystemReason(ELOOP));
        return false;
    }
    struct stat target {};
    const bool special =
        exists && ::stat(name.constData(), &target) == 0 && !S_ISREG(target.st_mode);
    if (special && S_ISDIR(target.st_mode)) {
        Fail(SystemReason(EISDIR));
        return false;
    }
    // A device or FIFO cannot be replaced by renaming, so it is written as it
    // is. Both are unbuffered: this class buffers itself, and a save file's
    // own buffer can lose the error of its last write, so that a failed
    // listing would be committed.
    std::unique_ptr<QFileDevice> file;
    if (special)
        file = std::make_unique<QFile>(path);
    else
        file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(file->errorString());
        return false;
    }
    file_ = std::move(file);
    return true;
}

void ListingFile::OpenInMemory(QByteArray& target) {
    Discard();
    error_.clear();
    line_.clear();
    buffer_.clear();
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
        buffer_.clear();
        return;
    }
    const qint64 written = file_->write(buffer_);
    if (written != buffer_.size())
        Fail(file_->errorString());
    buffer_.clear();
}

bool ListingFile::Commit() {
    if (memory_ != nullptr) {
        if (!line_.isEmpty())
            EndLine();
        Flush();
        memory_ = nullptr;
        return true;
    }
    if (!file_)
        return !Failed();
    if (!line_.isEmpty())
        EndLine();
    Flush();
    if (!Failed()) {
        if (auto* save = dynamic_cast<QSaveFile*>(file_.get())) {
            if (!save->commit())
                Fail(save->errorString());
        } else if (!file_->flush()) {
            Fail(file_->errorString());
        } else {
            file_->close();
        }
    }
    if (Failed()) {
        Discard();
        return false;
    }
    file_.reset();
    return true;
}

void ListingFile::Discard() {
    memory_ = nullptr;
    if (!file_)
        return;
    // A save file is never closed: dropping it unfinished removes its
    // temporary file and leaves the old file in place.
    if (auto* save = dynamic_cast<QSaveFile*>(file_.get()))
        save->cancelWriting();
    else
        file_->close();
    file_.reset();
    buffer_.clear();
    line_.clear();
}

void ListingFile::Fail(const QString& reason) {
    error_ = reason.isEmpty() ? SystemReason(EIO) : reason;
}

}  // namespace zorvel
