#pragma once
// The file a text or HTML listing is written to: UTF-8 with CR LF line ends.
// A regular file is written under a temporary name and put in place only
// when the listing is committed, so a run that fails leaves an existing
// listing of the same name as it was. A device or FIFO is written directly.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <memory>

namespace zorvel {

class ListingFile {
  public:
    ListingFile();
    ~ListingFile();
    ListingFile(const ListingFile&) = delete;
    ListingFile& operator=(const ListingFile&) = delete;

    // Starts a new listing at path. With followLinks false a symbolic link
    // at path is refused. False, with Error() set, when it cannot be made.
    bool Open(const QString& path, bool followLinks);
    // Starts a new listing that is appended to target, which must outlive
    // it; nothing is written to disk.
    void OpenInMemory(QByteArray& target);

    // Adds a piece to the current line; EndLine ends it with CR LF. Both do
    // nothing once writing has failed.
    void Write(const QString& piece);
    void EndLine();
    // Adds bytes as they are, for a binary document.
    void WriteBytes(const QByteArray& bytes);
    void WriteLine(const QString& line) {
        Write(line);
        EndLine();
    }

    // Writes what is pending and puts the file in place. False, with
    // Error() set, when that failed; the file is then dropped.
    bool Commit();
    // Drops the listing: an existing file of that name stays as it was.
    void Discard();

    bool IsOpen() const { return file_ != nullptr || memory_ != nullptr; }
    bool Failed() const { return !error_.isEmpty(); }
    // The system's reason for the failure.
    QString Error() const { return error_; }

  private:
    void Flush();
    void Fail(const QString& reason);

    std::unique_ptr<QFileDevice> file_;
    QByteArray* memory_ = nullptr;
    QString line_;
    QByteArray buffer_;
    QString error_;
};

}  // namespace zorvel
