// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file a text or HTML listing is written to: UTF-8 with CR LF line ends.
// A regular file is written as a temporary file beside it, without a name
// where the file system allows, and put in place only when the listing is
// committed, so a run that fails, or a program that ends in any way, leaves
// an existing listing of the same name as it was. A FIFO or character
// device is written directly. An existing file in a folder the user may not
// write to is written in place: emptied when the first bytes are written,
// so that only a failure before then leaves it as it was.

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <string_view>

#include "output/output_place.h"

namespace zorvel {

// How every line of a listing file ends.
inline constexpr std::string_view kUtf8LineEnd = "\r\n";

// How a listing file may be opened.
struct ListingFileRules {
    // A symbolic link at the path is followed, but only where the kernel's
    // guard against links planted in shared folders would follow it; links
    // to the folders on the way are always followed so.
    bool followLinks = true;
    // Only a regular file may be replaced: a FIFO or device is refused.
    bool regularOnly = false;
    // Asked about every tenth of a second while a FIFO has no reader; true
    // ends the wait (a Cancel). Without it the wait lasts until a reader
    // comes.
    std::function<bool()> stopWaiting;
};

// Why a listing file could not be opened or written.
enum class ListingFileProblem {
    None,
    System,       // the system's reason is in Error()
    ForeignLink,  // a link another user planted in a shared folder
    NotRegular,   // a FIFO, device or socket where only a file may be
    Unsuitable,   // a socket, block device or other thing that takes no listing
    WaitStopped,  // the wait for a FIFO's reader was ended: no failure
};

class ListingFile {
  public:
    ListingFile();
    ~ListingFile();
    ListingFile(const ListingFile&) = delete;
    ListingFile& operator=(const ListingFile&) = delete;

    // Starts a new listing at path. False, with Problem() set, when it
    // cannot be made.
    bool Open(const QString& path, const ListingFileRules& rules);
    bool Open(const QString& path, bool followLinks) {
        return Open(path, ListingFileRules{followLinks, false, {}});
    }
    // Starts a new listing that is appended to target, which must outlive
    // it; nothing is written to disk.
    void OpenInMemory(QByteArray& target);

    // Adds a piece to the current line; EndLine ends it with CR LF. Both do
    // nothing once writing has failed.
    void Write(const QString& piece);
    void EndLine();
    // Ends the current line with line, already in UTF-8, and CR LF.
    void WriteUtf8Line(std::string_view line);
    // The same with lines, already in UTF-8 and each ended with CR LF.
    void WriteUtf8Lines(std::string_view lines);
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

    bool IsOpen() const { return fd_ >= 0 || memory_ != nullptr; }
    bool Failed() const {
        return problem_ != ListingFileProblem::None && problem_ != ListingFileProblem::WaitStopped;
    }
    ListingFileProblem Problem() const { return problem_; }
    // The system's reason for a failure of the kind System.
    QString Error() const { return error_; }

  private:
    // Moves the pieces Write added to the current line into the buffer.
    void TakePendingPieces();
    bool OpenReplacement(const struct stat* old);
    int OpenNamedTemporary();
    bool OpenInPlace();
    bool OpenKernelLink(const ListingFileRules& rules);
    bool OpenSpecial(const struct stat& info, int follow, const ListingFileRules& rules);
    // Empties a file written in place before its first bytes.
    bool EmptyInPlace();
    bool NameUnnamed();
    void Flush();
    void FailWith(int error);
    void Refuse(ListingFileProblem problem);
    void CloseFile();

    // How the listing reaches the file it is for.
    enum class WriteMode { None, Unnamed, Named, InPlace, Direct };

    int fd_ = -1;
    WriteMode mode_ = WriteMode::None;
    OutputPlace place_;
    // The named temporary file, in place_'s folder.
    QByteArray temporary_;
    bool emptied_ = false;
    QByteArray* memory_ = nullptr;
    QString line_;
    QByteArray buffer_;
    ListingFileProblem problem_ = ListingFileProblem::None;
    QString error_;
};

}  // namespace zorvel
