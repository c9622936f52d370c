// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a listing file goes: the folder it lies in, held open, and its name
// there. The path is walked one component at a time, each folder opened
// relative to the one before without following a link, so that nothing can
// swap a component for a link between the checks and the write. A symbolic
// link on the way is followed as the kernel would follow it, except one that
// another user planted in a shared folder.

#include <sys/stat.h>

#include <QByteArray>
#include <QList>

namespace zorvel {

enum class PlaceOutcome {
    Found,       // folder and name are set; exists tells whether the name is taken
    KernelLink,  // the name is a link only the kernel can follow (/proc/self/fd/N)
    Planted,     // a link another user put in a shared folder, file or folder on the way
    Failed,      // error holds the system's reason
};

class OutputPlace {
  public:
    OutputPlace() = default;
    ~OutputPlace();
    OutputPlace(OutputPlace&& other) noexcept;
    OutputPlace& operator=(OutputPlace&& other) noexcept;
    OutputPlace(const OutputPlace&) = delete;
    OutputPlace& operator=(const OutputPlace&) = delete;

    // Walks path. A link as the last component is an error (ELOOP) unless
    // followLinks is set.
    PlaceOutcome Find(const QByteArray& path, bool followLinks);

    // The folder, a descriptor usable with the *at calls, or -1.
    int Folder() const { return folder_; }
    const QByteArray& Name() const { return name_; }
    bool Exists() const { return exists_; }
    // What the name is, without following it; set when Exists().
    const struct stat& Info() const { return info_; }
    int Error() const { return error_; }

  private:
    PlaceOutcome Fail(int error);
    bool EnterFolder(int next);

    int folder_ = -1;
    QByteArray name_;
    bool exists_ = false;
    struct stat info_ {};
    int error_ = 0;
};

}  // namespace zorvel
