// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_place.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <utility>

namespace zorvel {

namespace {

// As many links as the kernel follows on one path before it gives up.
constexpr int kMaxLinkHops = 40;
// The file system of /proc, whose links to pipes and sockets name no path.
constexpr long kProcSuperMagic = 0x9fa0;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::deque<QByteArray> Components(const QByteArray& path) {
    std::deque<QByteArray> parts;
    for (const QByteArray& part : path.split('/')) {
        if (!part.isEmpty() && part != ".")
            parts.push_back(part);
    }
    return parts;
}

// The kernel's guard against planted links, which not every system turns on
// (fs.protected_symlinks): in a folder that everyone may write to and that
// has the sticky bit (such as /tmp), a link is followed only by its owner,
// or when it belongs to the folder's owner.
bool PlantedLink(int folder, const struct stat& link) {
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return false;
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != info.st_uid;
}

std::optional<QByteArray> LinkTarget(int folder, const QByteArray& name) {
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), target.size());
    if (length < 0)
        return std::nullopt;
    if (length >= target.size()) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    target.truncate(length);
    return target;
}

// A link of /proc to a pipe, socket or deleted file ("pipe:[1234]"): no
// path leads where it points, only the kernel's own following.
bool KernelOnlyLink(int folder, const QByteArray& target) {
    struct statfs system {};
    struct stat info {};
    return !target.startsWith('/') && ::fstatfs(folder, &system) == 0 &&
           system.f_type == kProcSuperMagic &&
           ::fstatat(folder, target.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0;
}

}  // namespace

OutputPlace::~OutputPlace() {
    if (folder_ >= 0)
        ::close(folder_);
}

OutputPlace::OutputPlace(OutputPlace&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      exists_(other.exists_),
      info_(other.info_),
      error_(other.error_) {}

OutputPlace& OutputPlace::operator=(OutputPlace&& other) noexcept {
    if (this != &other) {
        if (folder_ >= 0)
            ::close(folder_);
        folder_ = std::exchange(other.folder_, -1);
        name_ = std::move(other.name_);
        exists_ = other.exists_;
        info_ = other.info_;
        error_ = other.error_;
    }
    return *this;
}

PlaceOutcome OutputPlace::Fail(int error) {
    error_ = error == 0 ? EIO : error;
    return PlaceOutcome::Failed;
}

bool OutputPlace::EnterFolder(int next) {
    if (next < 0)
        return false;
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = next;
    return true;
}

PlaceOutcome OutputPlace::Find(const QByteArray& path, bool followLinks) {
    *this = OutputPlace();
    if (path.isEmpty())
        return Fail(ENOENT);
    // A name that ends in a slash can only be a folder, as for the kernel.
    if (path.endsWith('/'))
        return Fail(EISDIR);
    if (!EnterFolder(::open(path.startsWith('/') ? "/" : ".", kFolderFlags)))
        return Fail(errno);
    std::deque<QByteArray> rest = Components(path);
    int hops = 0;
    while (!rest.empty()) {
        const QByteArray part = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        if (part == "..") {
            if (last)
                return Fail(EISDIR);
            if (!EnterFolder(::openat(folder_, "..", kFolderFlags)))
                return Fail(errno);
            continue;
        }
        struct stat info {};
        if (::fstatat(folder_, part.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last)
                return Fail(errno);
            name_ = part;
            return PlaceOutcome::Found;
        }
        if (S_ISLNK(info.st_mode)) {
            if (PlantedLink(folder_, info))
                return PlaceOutcome::Planted;
            if ((last && !followLinks) || ++hops > kMaxLinkHops)
                return Fail(ELOOP);
            const std::optional<QByteArray> target = LinkTarget(folder_, part);
            if (!target)
                return Fail(errno);
            if (KernelOnlyLink(folder_, *target)) {
                if (!last)
                    return Fail(ENOTDIR);
                name_ = part;
                exists_ = true;
                info_ = info;
                return PlaceOutcome::KernelLink;
            }
            if (target->startsWith('/') && !EnterFolder(::open("/", kFolderFlags)))
                return Fail(errno);
            const std::deque<QByteArray> more = Components(*target);
            if (more.empty() && last)
                return Fail(EISDIR);
            rest.insert(rest.begin(), more.begin(), more.end());
            continue;
        }
        if (last) {
            name_ = part;
            exists_ = true;
            info_ = info;
            return PlaceOutcome::Found;
        }
        if (!S_ISDIR(info.st_mode))
            return Fail(ENOTDIR);
        const int next = ::openat(folder_, part.constData(), kFolderFlags | O_NOFOLLOW);
        if (next < 0 && (errno == ENOTDIR || errno == ELOOP) && ++hops <= kMaxLinkHops) {
            // Swapped for a link since it was looked at: looked at again.
            rest.push_front(part);
            continue;
        }
        if (!EnterFolder(next))
            return Fail(errno);
    }
    // The path names a folder ("/", ".").
    return Fail(EISDIR);
}

}  // namespace zorvel
