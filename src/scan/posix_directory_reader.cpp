// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/posix_directory_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
// The listed folder itself may be reached through a link.
constexpr int kRootOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

// Enough for 64 reading threads of two descriptors each, and the chain
// the rest, under the usual limit of 1,024.
constexpr std::size_t kLargestBudget = 160;
constexpr std::size_t kSmallestBudget = 2;

bool IsDescriptorShortage(int error) {
    return error == EMFILE || error == ENFILE;
}

unsigned long long CurrentOpenLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLargestBudget * 4;
    return limit.rlim_cur;
}

std::uint32_t AttributesOf(const struct stat& st, const QByteArray& rawName) {
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrBitDirectory;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= kAttrBitReadOnly;
    if (rawName.startsWith('.'))
        attributes |= kAttrBitHidden;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        attributes |= kAttrBitSystem;
    return attributes;
}

void FillFacts(const struct stat& st, FindRecord& record) {
    record.attributes = AttributesOf(st, record.rawName);
    record.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    record.lastWriteTime = st.st_mtim.tv_sec;
    record.device = st.st_dev;
    record.inode = st.st_ino;
    record.otherDevice = false;
    record.systemMount = false;
}

// The kernel's own file systems, which a walk does not enter unless asked.
constexpr const char* kSystemTypes[] = {
    "proc",    "sysfs",      "devtmpfs", "cgroup", "cgroup2",  "debugfs",
    "tracefs", "securityfs", "pstore",   "bpf",    "configfs", "fusectl",
};

// Their statfs magic numbers (linux/magic.h), for a system without a mount
// table to read; devtmpfs has tmpfs's and is not told apart then.
constexpr std::uint32_t kSystemMagics[] = {
    PROC_SUPER_MAGIC,
    SYSFS_MAGIC,
    CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,
    TRACEFS_MAGIC,
    SECURITYFS_MAGIC,
    PSTOREFS_MAGIC,
    BPF_FS_MAGIC,
    0x62656570 /* configfs */,
    0x65735543 /* fusectl */,
};

enum class MountKind { System, Other, Unknown };

// The kind of the file system mounted as device, by this process's mount
// table: the third field is its major:minor, the type follows the " - ".
// Nothing is opened on the mounted file system itself, so that neither a
// descriptor on it nor an automount is ever made.
MountKind KindByMountTable(std::uint64_t device) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return MountKind::Unknown;
    const QByteArray wanted = QByteArray::number(major(static_cast<dev_t>(device))) + ':' +
                              QByteArray::number(minor(static_cast<dev_t>(device)));
    bool found = false;
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != wanted)
            continue;
        found = true;
        const qsizetype dash = fields.indexOf("-");
        if (dash <= 0 || dash + 1 >= fields.size())
            continue;
        for (const char* type : kSystemTypes) {
            if (fields[dash + 1] == type)
                return MountKind::System;
        }
    }
    return found ? MountKind::Other : MountKind::Unknown;
}

bool IsSystemMagic(int dirFd, const char* name) {
    const int fd = openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct statfs fs {};
    const bool known = fstatfs(fd, &fs) == 0;
    close(fd);
    const auto magic = static_cast<std::uint32_t>(fs.f_type);
    return known && std::find(std::begin(kSystemMagics), std::end(kSystemMagics), magic) !=
                        std::end(kSystemMagics);
}

bool SameFolder(int fd, unsigned long long device, unsigned long long inode) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

bool ExamineEntry(int dirFd, const QByteArray& rawName, unsigned char typeHint,
                  FindRecord& record) {
    const char* name = rawName.constData();
    bool isLink = typeHint == DT_LNK;
    struct stat own {};
    if (typeHint == DT_UNKNOWN) {
        if (fstatat(dirFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        isLink = S_ISLNK(own.st_mode);
        if (!isLink) {
            record.rawName = rawName;
            record.isLink = false;
            FillFacts(own, record);
            return true;
        }
    }
    struct stat target {};
    record.rawName = rawName;
    record.isLink = isLink;
    if (fstatat(dirFd, name, &target, 0) == 0) {
        FillFacts(target, record);
        return true;
    }
    // A link whose target is missing or unreachable is listed with the
    // link's own facts, as a system entry; anything else has vanished.
    if (typeHint != DT_UNKNOWN && fstatat(dirFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (!S_ISLNK(own.st_mode))
        return false;
    record.isLink = true;
    FillFacts(own, record);
    record.attributes = (record.attributes & ~kAttrBitDirectory) | kAttrBitSystem;
    return true;
}

bool IsSystemMountAt(int dirFd, const char* name, std::uint64_t device) {
    switch (KindByMountTable(device)) {
        case MountKind::System:
            return true;
        case MountKind::Other:
            return false;
        case MountKind::Unknown:
            break;
    }
    return IsSystemMagic(dirFd, name);
}

void MountMarks::Mark(FindRecord& record) {
    if (!record.IsWalkable())
        return;
    if (!known_) {
        struct stat st {};
        known_ = true;
        device_ = fstat(dirFd_, &st) == 0 ? st.st_dev : record.device;
    }
    if (record.device == device_)
        return;
    record.otherDevice = true;
    record.systemMount = IsSystemMountAt(dirFd_, record.rawName.constData(), record.device);
}

namespace {

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void AppendName(FolderNames& names, const char* name, unsigned char type) {
    names.starts.push_back(static_cast<std::uint32_t>(names.bytes.size()));
    names.types.push_back(type);
    names.bytes.append(name, std::strlen(name) + 1);
}

// A getdents64 buffer of whole dirent64 records, on the heap: not on a
// reading thread's stack, whose pages would stay with the thread for the
// rest of the run.
class DirentBuffer {
  public:
    DirentBuffer() : entries_(new dirent64[kEntries]) {}
    char* Bytes() { return reinterpret_cast<char*>(entries_.get()); }
    static constexpr std::size_t kBytes = 32768 / sizeof(dirent64) * sizeof(dirent64);

  private:
    static constexpr std::size_t kEntries = kBytes / sizeof(dirent64);
    std::unique_ptr<dirent64[]> entries_;
};

// Calls take(entry) for every record getdents64 gives of the folder open
// as readFd, from its current position, "." and ".." included, until it
// returns false. False when the folder cannot be read to its end or take
// stopped. Read with getdents64 itself, which spares the stat and two fcntl
// calls a DIR stream makes of every folder.
template <class Take>
bool ForEachRecord(int readFd, Take take) {
    DirentBuffer buffer;
    for (;;) {
        const ssize_t filled = getdents64(readFd, buffer.Bytes(), DirentBuffer::kBytes);
        if (filled <= 0)
            return filled == 0;
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.Bytes() + at);
            at += entry->d_reclen;
            if (!take(*entry))
                return false;
        }
    }
}

// ForEachRecord for the folder's entries, "." and ".." left out.
template <class Take>
bool ForEachDirent(int readFd, Take take) {
    return ForEachRecord(readFd, [&take](const dirent64& entry) {
        return IsDotOrDotDot(entry.d_name) || take(entry);
    });
}

// ForEachDirent on a descriptor taken over and closed in any case.
template <class Take>
bool ForEachDirentAndClose(int readFd, Take take) {
    const bool complete = ForEachDirent(readFd, take);
    close(readFd);
    return complete;
}

template <class Read>
bool EnumerateEntries(int examineFd, const std::function<bool(FindRecord&)>& visit, Read read) {
    FindRecord record;
    MountMarks mounts(examineFd);
    return read([&](const dirent64& entry) {
        const QByteArray rawName(entry.d_name);
        if (!ExamineEntry(examineFd, rawName, entry.d_type, record))
            return true;
        mounts.Mark(record);
        record.name = DecodeUtf8(rawName);
        return visit(record);
    });
}

}  // namespace

bool EnumerateFolder(int readFd, int examineFd, const std::function<bool(FindRecord&)>& visit) {
    return EnumerateEntries(examineFd, visit,
                            [readFd](auto take) { return ForEachDirentAndClose(readFd, take); });
}

bool ReadFolderNames(int readFd, FolderNames& names) {
    return ForEachDirentAndClose(readFd, [&names](const dirent64& entry) {
        AppendName(names, entry.d_name, entry.d_type);
        return true;
    });
}

namespace {

constexpr long kExt4Magic = 0xEF53;
// An indexed ext4 folder's read positions are its names' hashes, below
// 2^63; the parts split the upper half of that range, the major hash.
constexpr std::uint64_t kHashPositions = std::uint64_t{1} << 31;
constexpr int kHashShift = 32;
// A folder is read in parts only from this many bytes of entries a part
// (some 2,000 names), so that a part's own opening and reading pays.
constexpr off_t kBytesPerPart = 64 * 1024;

}  // namespace

std::vector<std::uint64_t> FolderPartBounds(int readFd, std::size_t parts) {
    struct stat st {};
    if (parts < 2 || fstat(readFd, &st) != 0)
        return {};
    return FolderPartBounds(readFd, st.st_size, parts);
}

std::vector<std::uint64_t> FolderPartBounds(int readFd, off_t folderBytes, std::size_t parts) {
    parts =
        std::min(parts, static_cast<std::size_t>(std::max<off_t>(folderBytes, 0) / kBytesPerPart));
    struct statfs fs {};
    int flags = 0;
    if (parts < 2 || fstatfs(readFd, &fs) != 0 || fs.f_type != kExt4Magic ||
        ioctl(readFd, FS_IOC_GETFLAGS, &flags) != 0 || (flags & FS_INDEX_FL) == 0)
        return {};
    std::vector<std::uint64_t> bounds;
    for (std::size_t part = 0; part < parts; ++part)
        bounds.push_back((kHashPositions * part / parts) << kHashShift);
    bounds.push_back(UINT64_MAX);
    return bounds;
}

bool ReadFolderPart(int readFd, std::uint64_t from, std::uint64_t to, FolderNames& names) {
    if (lseek(readFd, static_cast<off_t>(from), SEEK_SET) < 0)
        return false;
    bool partEnded = false;
    const bool complete = ForEachRecord(readFd, [&](const dirent64& entry) {
        if (!IsDotOrDotDot(entry.d_name))
            AppendName(names, entry.d_name, entry.d_type);
        // The entry's successor lies beyond the part: the next part begins
        // with it. "." and ".." count here too, as any entry.
        partEnded = static_cast<std::uint64_t>(entry.d_off) >= to;
        return !partEnded;
    });
    return complete || partEnded;
}

void AppendFolderNames(FolderNames& names, const FolderNames& part) {
    const auto offset = static_cast<std::uint32_t>(names.bytes.size());
    names.bytes += part.bytes;
    for (const std::uint32_t start : part.starts)
        names.starts.push_back(start + offset);
    names.types.insert(names.types.end(), part.types.begin(), part.types.end());
}

void ExamineNames(int examineFd, const FolderNames& names, std::size_t begin, std::size_t end,
                  std::vector<EntryFacts>& entries) {
    FindRecord record;
    MountMarks mounts(examineFd);
    for (std::size_t i = begin; i < end; ++i) {
        if (!ExamineEntry(examineFd, names.View(i), names.types[i], record))
            continue;
        mounts.Mark(record);
        entries.push_back({static_cast<std::uint32_t>(i), record.attributes, record.size,
                           record.lastWriteTime, record.isLink, record.otherDevice,
                           record.systemMount, -1, record.device, record.inode});
    }
}

void FillRecord(const FolderNames& names, const EntryFacts& facts, FindRecord& record) {
    const char* start = names.bytes.data() + names.starts[facts.name];
    const qsizetype length = names.Length(facts.name);
    // The record is filled again for each entry: its name's bytes reuse
    // their buffer unless a caller kept them.
    if (record.rawName.isDetached()) {
        record.rawName.resize(length);
        std::memcpy(record.rawName.data(), start, static_cast<std::size_t>(length));
    } else {
        record.rawName = QByteArray(start, length);
    }
    record.name = DecodeUtf8(start, length);
    record.attributes = facts.attributes;
    record.size = facts.size;
    record.lastWriteTime = facts.lastWriteTime;
    record.isLink = facts.isLink;
    record.otherDevice = facts.otherDevice;
    record.systemMount = facts.systemMount;
    record.rank = facts.rank;
    record.device = facts.device;
    record.inode = facts.inode;
}

std::size_t FolderDescriptorBudget(unsigned long long openLimit) {
    return static_cast<std::size_t>(
        std::clamp<unsigned long long>(openLimit / 4, kSmallestBudget, kLargestBudget));
}

std::size_t ProcessFolderDescriptorBudget() {
    return FolderDescriptorBudget(CurrentOpenLimit());
}

PosixDirectoryReader::PosixDirectoryReader() : openBudget_(ProcessFolderDescriptorBudget()) {}

PosixDirectoryReader::PosixDirectoryReader(std::size_t openBudget)
    : openBudget_(std::max(openBudget, kSmallestBudget)) {}

bool PosixDirectoryReader::CurrentIdentity(unsigned long long& device,
                                           unsigned long long& inode) const {
    if (levels_.empty())
        return false;
    device = levels_.back().device;
    inode = levels_.back().inode;
    return true;
}

PosixDirectoryReader::~PosixDirectoryReader() {
    CloseAll();
}

void PosixDirectoryReader::CloseLevel(Level& level) {
    if (level.fd < 0)
        return;
    close(level.fd);
    level.fd = -1;
    level.read = false;
    --openCount_;
}

void PosixDirectoryReader::CloseAll() {
    for (Level& level : levels_)
        CloseLevel(level);
    levels_.clear();
    openCount_ = 0;
}

// Closes every descriptor of the chain but keptFd; false when there was
// none to close.
bool PosixDirectoryReader::ReleaseAllBut(int keptFd) {
    const std::size_t before = openCount_;
    for (Level& level : levels_) {
        if (level.fd != keptFd)
            CloseLevel(level);
    }
    return openCount_ < before;
}

// openat, which on a descriptor shortage releases what the chain can do
// without (all but parentFd) and tries once more. A shortage that remains
// is remembered, so that it is not taken for an unreadable folder.
int PosixDirectoryReader::OpenAt(int parentFd, const char* name, int flags) {
    int fd = openat(parentFd, name, flags);
    if (fd < 0 && IsDescriptorShortage(errno) && ReleaseAllBut(parentFd))
        fd = openat(parentFd, name, flags);
    if (fd < 0 && IsDescriptorShortage(errno))
        outOfDescriptors_ = true;
    return fd;
}

bool PosixDirectoryReader::OpenRoot(const QString& path) {
    CloseAll();
    outOfDescriptors_ = false;
    const QByteArray encoded = PathBytes(path);
    // The listed folder itself may be reached through a link.
    return Push(encoded, OpenAt(AT_FDCWD, encoded.constData(), kRootOpenFlags));
}

bool PosixDirectoryReader::Enter(const QByteArray& rawName) {
    outOfDescriptors_ = false;
    const int parentFd = CurrentFd();
    if (parentFd < 0)
        return false;
    if (!Push(rawName, OpenAt(parentFd, rawName.constData(), kFolderOpenFlags)))
        return false;
    CloseSurplus();
    return true;
}

void PosixDirectoryReader::EnterKnown(const QByteArray& rawName, unsigned long long device,
                                      unsigned long long inode) {
    outOfDescriptors_ = false;
    levels_.push_back({rawName, -1, device, inode});
}

// Adds the folder just opened as fd (or not: fd < 0) as the deepest level,
// with its identity for later checks.
bool PosixDirectoryReader::Push(const QByteArray& name, int fd) {
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    levels_.push_back({name, fd, st.st_dev, st.st_ino});
    ++openCount_;
    return true;
}

void PosixDirectoryReader::Leave() {
    if (levels_.empty())
        return;
    CloseLevel(levels_.back());
    levels_.pop_back();
}

// Keeps the root and the deepest levels open; closes the shallowest other
// one while the budget is exceeded.
void PosixDirectoryReader::CloseSurplus() {
    for (std::size_t i = 1; openCount_ > openBudget_ && i + 1 < levels_.size(); ++i)
        CloseLevel(levels_[i]);
}

int PosixDirectoryReader::CurrentFd() {
    if (levels_.empty())
        return -1;
    const std::size_t last = levels_.size() - 1;
    if (levels_[last].fd < 0 && !Reopen(last))
        return -1;
    return levels_[last].fd;
}

// Opens levels_[index] again from its nearest open ancestor, checking that
// each folder reached is the one entered before (it may have been renamed
// or replaced meanwhile).
bool PosixDirectoryReader::Reopen(std::size_t index) {
    std::size_t open = index;
    while (open > 0 && levels_[open].fd < 0)
        --open;
    // The listed folder too may have been released on a descriptor shortage.
    std::size_t first = open + 1;
    if (levels_[open].fd < 0)
        first = open;
    for (std::size_t i = first; i <= index; ++i) {
        Level& level = levels_[i];
        const int fd = i == 0 ? OpenAt(AT_FDCWD, level.name.constData(), kRootOpenFlags)
                              : OpenAt(levels_[i - 1].fd, level.name.constData(), kFolderOpenFlags);
        if (fd < 0)
            return false;
        if (!SameFolder(fd, level.device, level.inode)) {
            close(fd);
            return false;
        }
        level.fd = fd;
        ++openCount_;
    }
    CloseSurplus();
    return levels_[index].fd >= 0;
}

int PosixDirectoryReader::OpenForReading(int& examineFd) {
    outOfDescriptors_ = false;
    examineFd = CurrentFd();
    if (examineFd < 0)
        return -1;
    // Opening "." needs search permission, so a folder whose names could be
    // read but whose entries could not be examined counts as unreadable,
    // like one without read permission.
    return OpenAt(examineFd, ".", kFolderOpenFlags);
}

// The folder is read through the chain's own descriptor, from its start:
// no second descriptor to open and close for each folder.
bool PosixDirectoryReader::ReadEntries(const std::function<void(FindRecord&)>& visit) {
    outOfDescriptors_ = false;
    const int fd = CurrentFd();
    // Its entries are examined by name in it, which needs search permission
    // (as the opening of "." for a reader of its own would): a folder whose
    // names could be read but not examined counts as unreadable.
    if (fd < 0 || faccessat(fd, ".", X_OK, 0) != 0)
        return false;
    Level& level = levels_.back();
    if (level.read && lseek(fd, 0, SEEK_SET) != 0)
        return false;
    level.read = true;
    return EnumerateEntries(
        fd,
        [&visit](FindRecord& record) {
            visit(record);
            return true;
        },
        [fd](auto take) { return ForEachDirent(fd, take); });
}

}  // namespace zorvel
