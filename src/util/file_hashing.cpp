// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/file_hashing.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace zorvel {

namespace {

// Bytes read between two hand-backs of pages to the system.
constexpr off_t kDropStride = off_t{8} << 20;
// Bytes of the file whose residency is asked at a time.
constexpr off_t kProbeWindow = off_t{64} << 20;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The byte ranges of the file in the page cache before it is read, as
// [begin, end) pairs; nullopt-like "unknown" when the system cannot say,
// in which case no page is given back.
struct Residency {
    bool known = false;
    std::vector<std::pair<off_t, off_t>> ranges;
};

void ProbeWindow(int fd, off_t begin, off_t length, off_t page, Residency& residency,
                 std::vector<unsigned char>& pages) {
    void* map = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd, begin);
    if (map == MAP_FAILED) {
        residency.known = false;
        return;
    }
    pages.resize(static_cast<std::size_t>((length + page - 1) / page));
    const bool probed = ::mincore(map, static_cast<std::size_t>(length), pages.data()) == 0;
    ::munmap(map, static_cast<std::size_t>(length));
    if (!probed) {
        residency.known = false;
        return;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if ((pages[i] & 1) == 0)
            continue;
        const off_t from = begin + static_cast<off_t>(i) * page;
        const off_t to = std::min(from + page, begin + length);
        if (!residency.ranges.empty() && residency.ranges.back().second == from)
            residency.ranges.back().second = to;
        else
            residency.ranges.emplace_back(from, to);
    }
}

Residency ProbeResidency(int fd, off_t size) {
    Residency residency;
    residency.known = true;
    const off_t page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages;
    for (off_t begin = 0; begin < size && residency.known; begin += kProbeWindow)
        ProbeWindow(fd, begin, std::min(kProbeWindow, size - begin), page, residency, pages);
    return residency;
}

// Gives back the pages of [begin, end) that were not cached before.
void DropRange(int fd, const Residency& residency, off_t begin, off_t end) {
    if (!residency.known || end <= begin)
        return;
    off_t from = begin;
    for (const auto& [cachedFrom, cachedTo] : residency.ranges) {
        if (cachedTo <= from)
            continue;
        if (cachedFrom >= end)
            break;
        if (cachedFrom > from)
            ::posix_fadvise(fd, from, cachedFrom - from, POSIX_FADV_DONTNEED);
        from = std::max(from, cachedTo);
    }
    if (from < end)
        ::posix_fadvise(fd, from, end - from, POSIX_FADV_DONTNEED);
}

// Reads one block at offset; the count, or -1 with errno.
ssize_t ReadBlock(int fd, std::span<char> buffer, off_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

}  // namespace

FileHash HashFile(const QByteArray& path, ChecksumKind kind, std::span<char> buffer,
                  const std::atomic<bool>& stop,
                  const std::function<void(std::uint64_t)>& progressed) {
    FileHash result;
    // O_NONBLOCK: a FIFO found where a file was listed must not hold the
    // thread; it is refused below, once fstat tells what was opened.
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat facts {};
    if (file.Get() < 0 || ::fstat(file.Get(), &facts) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(facts.st_mode)) {
        result.error = EINVAL;
        return result;
    }
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const Residency residency = ProbeResidency(file.Get(), facts.st_size);
    const std::unique_ptr<Digest> digest = MakeDigest(kind);
    off_t offset = 0;
    off_t dropped = 0;
    for (;;) {
        if (stop.load(std::memory_order_relaxed)) {
            DropRange(file.Get(), residency, dropped, offset);
            result.outcome = HashOutcome::Stopped;
            return result;
        }
        const ssize_t got = ReadBlock(file.Get(), buffer, offset);
        if (got < 0) {
            result.error = errno;
            DropRange(file.Get(), residency, dropped, offset);
            return result;
        }
        if (got == 0)
            break;
        digest->Add(buffer.data(), static_cast<std::size_t>(got));
        offset += got;
        if (progressed)
            progressed(static_cast<std::uint64_t>(got));
        if (offset - dropped >= kDropStride) {
            DropRange(file.Get(), residency, dropped, offset);
            dropped = offset;
        }
    }
    // The read-ahead past the last block read goes back too.
    DropRange(file.Get(), residency, dropped, std::max<off_t>(offset, facts.st_size) + kDropStride);
    result.outcome = HashOutcome::Done;
    result.hex = digest->FinishHex();
    return result;
}

}  // namespace zorvel
