// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading folders from the file system. Folders are opened by the bytes of
// their names relative to the parent folder's descriptor, so names that are
// not valid UTF-8 and trees deeper than PATH_MAX are read correctly. Links are
// followed for an entry's facts but never entered. No file is ever opened.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/directory_reader.h"
#include "scan/find_record.h"

namespace zorvel {

// Fills record from the entry name in the folder dirFd; false when the entry
// vanished or cannot be examined. typeHint is the d_type the enumeration gave
// (DT_UNKNOWN when it gave none).
bool ExamineEntry(int dirFd, const QByteArray& rawName, unsigned char typeHint, FindRecord& record);

// Whether the folder name in dirFd, examined to be on device, is the root
// of a mounted system file system: proc, sysfs, devtmpfs, cgroup (both
// versions), debugfs, tracefs, securityfs, pstore, bpf, configfs or
// fusectl. Told by the mount table's type for the device; only where the
// device is not in it (a btrfs subvolume, no /proc) by the folder's statfs
// magic.
bool IsSystemMountAt(int dirFd, const char* name, std::uint64_t device);

// Marks the entries of one folder, open as dirFd, that are folders on
// another device (mount points), and which of those are system file
// systems: the one fstat of the folder is made only once a folder entry
// needs it, and the mount table is read only for a mount point.
class MountMarks {
  public:
    explicit MountMarks(int dirFd) : dirFd_(dirFd) {}
    void Mark(FindRecord& record);

  private:
    int dirFd_;
    bool known_ = false;
    std::uint64_t device_ = 0;
};

// Enumerates the folder opened as readFd (taken over and closed), examining
// each entry in the folder examineFd, and hands every entry that could be
// examined to visit, which returns false to stop early. True when the whole
// folder was read.
bool EnumerateFolder(int readFd, int examineFd, const std::function<bool(FindRecord&)>& visit);

// The names of a folder's entries, "." and ".." left out, in the order the
// system returned them, with the type each came with, in one buffer.
struct FolderNames {
    std::string bytes;                  // every name followed by its NUL
    std::vector<std::uint32_t> starts;  // where each name begins in bytes
    std::vector<unsigned char> types;   // d_type, DT_UNKNOWN when none was given

    std::size_t size() const { return starts.size(); }
    qsizetype Length(std::size_t index) const {
        const std::uint32_t end = index + 1 < starts.size()
                                      ? starts[index + 1] - 1
                                      : static_cast<std::uint32_t>(bytes.size() - 1);
        return static_cast<qsizetype>(end - starts[index]);
    }
    // The name as a copy of its own, or as a view of the buffer, valid as
    // long as the buffer is.
    QByteArray Name(std::size_t index) const {
        return QByteArray(bytes.data() + starts[index], Length(index));
    }
    QByteArray View(std::size_t index) const {
        return QByteArray::fromRawData(bytes.data() + starts[index], Length(index));
    }
};

// Reads every name of the folder opened as readFd (taken over and closed);
// true when the whole folder was read, false after a read error, with the
// names read before it kept.
bool ReadFolderNames(int readFd, FolderNames& names);

// Where a folder's names may be read in parts by several readers at once:
// a folder whose file system places its entries by a hash of their names
// and starts a read at any hash (ext4's indexed folders), large enough to
// be worth it. The bounds of at most parts parts in read order, the first
// 0 and the last the end: reading each part from its lower bound to its
// upper one and joining them gives exactly what one read from the start
// gives. Empty for any other folder, which is read in one.
std::vector<std::uint64_t> FolderPartBounds(int readFd, std::size_t parts);
// The same for a folder whose size in bytes the caller has from its stat.
std::vector<std::uint64_t> FolderPartBounds(int readFd, off_t folderBytes, std::size_t parts);

// Reads the names of the part of the folder readFd between two bounds of
// FolderPartBounds, moving readFd's own position, which readers of other
// parts must not share; true when the part was read whole.
bool ReadFolderPart(int readFd, std::uint64_t from, std::uint64_t to, FolderNames& names);

// Appends the names of part to names.
void AppendFolderNames(FolderNames& names, const FolderNames& part);

// What was found out about one entry of FolderNames.
struct EntryFacts {
    std::uint32_t name = 0;  // its index in the FolderNames
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t lastWriteTime = 0;
    bool isLink = false;
    bool otherDevice = false;  // as FindRecord's
    bool systemMount = false;
    std::int32_t rank = -1;  // as FindRecord::rank
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Examines names [begin, end) in the folder examineFd and appends the facts
// of each entry that could be examined to entries, as EnumerateFolder would
// hand them over.
void ExamineNames(int examineFd, const FolderNames& names, std::size_t begin, std::size_t end,
                  std::vector<EntryFacts>& entries);

// The record of an entry examined by ExamineNames.
void FillRecord(const FolderNames& names, const EntryFacts& facts, FindRecord& record);

// How many folder descriptors a walk keeps open at most under a descriptor
// limit of openLimit: a quarter of it, so that the output and the libraries
// keep theirs, between 2 and 160.
std::size_t FolderDescriptorBudget(unsigned long long openLimit);
// The same for this process's current descriptor limit.
std::size_t ProcessFolderDescriptorBudget();

// The reader of the file system: the open folders from the listed folder
// down to the one being read. Only the listed folder and the deepest few keep
// their descriptors, within a budget sized from the process's descriptor
// limit; an ancestor whose descriptor was closed is opened again, component
// by component, when it is needed next. When the system has no descriptor to
// spare, every descriptor the chain can do without is released and the open
// is tried again.
class PosixDirectoryReader final : public DirectoryReader {
  public:
    PosixDirectoryReader();
    // A chain kept within openBudget descriptors (at least 2), for a reader
    // that shares the process's budget with others.
    explicit PosixDirectoryReader(std::size_t openBudget);
    ~PosixDirectoryReader() override;
    PosixDirectoryReader(const PosixDirectoryReader&) = delete;
    PosixDirectoryReader& operator=(const PosixDirectoryReader&) = delete;

    bool OpenRoot(const QString& path) override;
    bool Enter(const QByteArray& rawName) override;
    // Enters a folder that has been read by other means and found to be
    // device and inode, without opening it: should the chain need its
    // descriptor, it is opened then and checked against that identity.
    void EnterKnown(const QByteArray& rawName, unsigned long long device, unsigned long long inode);
    void Leave() override;
    // Entries come in the order the system returns them; entries that
    // vanish meanwhile are skipped.
    bool ReadEntries(const std::function<void(FindRecord&)>& visit) override;

    bool OutOfDescriptors() const override { return outOfDescriptors_; }
    int CurrentFolderDescriptor() override { return CurrentFd(); }

    std::size_t Depth() const { return levels_.size(); }
    std::size_t OpenBudget() const { return openBudget_; }
    // The device and inode of the current folder, as it was when entered;
    // false without one.
    bool CurrentIdentity(unsigned long long& device, unsigned long long& inode) const;
    // A descriptor of its own for enumerating the current folder, to be
    // closed by the caller, and in examineFd the chain's descriptor of the
    // folder to examine its entries in (valid until the chain moves); -1
    // when the folder cannot be read.
    int OpenForReading(int& examineFd);

  private:
    struct Level {
        QByteArray name;  // relative to the parent; the path for the root
        int fd = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool read = false;  // fd's position has moved past the start
    };

    bool Push(const QByteArray& name, int fd);
    int CurrentFd();
    bool Reopen(std::size_t index);
    int OpenAt(int parentFd, const char* name, int flags);
    bool ReleaseAllBut(int keptFd);
    void CloseLevel(Level& level);
    void CloseSurplus();
    void CloseAll();

    std::vector<Level> levels_;
    std::size_t openCount_ = 0;
    std::size_t openBudget_;
    bool outOfDescriptors_ = false;
};

}  // namespace zorvel
