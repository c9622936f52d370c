#include "scan/prefetching_directory_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <QHash>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
// A worker holds at most this many descriptors at a time.
constexpr std::size_t kDescriptorsPerWorker = 2;
constexpr std::size_t kChainLeast = 2;

// Roughly what one entry read ahead costs in memory.
std::size_t EntryBytes(const FindRecord& record) {
    return sizeof(FindRecord) + 64 + static_cast<std::size_t>(record.rawName.size()) +
           2 * static_cast<std::size_t>(record.name.size());
}

std::size_t AffordableWorkers(std::size_t wanted) {
    const std::size_t budget = ProcessFolderDescriptorBudget();
    const std::size_t spare = budget > kChainLeast ? budget - kChainLeast : 0;
    return std::min(wanted, spare / kDescriptorsPerWorker);
}

}  // namespace

int ReadThreadCount(int setting) {
    if (setting > 0)
        return std::min(setting, kMostReadThreads);
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, kMostAutomaticReadThreads);
}

std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads) {
    const int threads = ReadThreadCount(readThreads);
    if (threads <= 1 || AffordableWorkers(static_cast<std::size_t>(threads - 1)) == 0)
        return std::make_unique<PosixDirectoryReader>();
    return std::make_unique<PrefetchingDirectoryReader>(static_cast<std::size_t>(threads - 1));
}

struct PrefetchingDirectoryReader::Job {
    enum class State { Queued, Running, Done, Dropped };

    QByteArray name;
    QByteArray path;  // from the listed folder's path; emptied once taken
    State state = State::Queued;
    bool complete = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::vector<FindRecord> entries;
    std::size_t bytes = 0;
    std::int32_t levelsBelow = 0;  // of the walk below this folder
    std::vector<std::shared_ptr<Job>> found;
};

namespace {

// What PosixDirectoryReader::ReadEntries would find in the folder at path,
// opened without following a link at its end. A folder without search
// permission fails here as there: its entries cannot be examined.
bool ReadFolderAhead(const QByteArray& path, const std::atomic<bool>& stop,
                     std::vector<FindRecord>& entries, std::size_t& bytes,
                     unsigned long long& device, unsigned long long& inode) {
    const int fd = open(path.constData(), kFolderOpenFlags);
    if (fd < 0)
        return false;
    struct stat st {};
    const int readFd = fstat(fd, &st) == 0 ? openat(fd, ".", kFolderOpenFlags) : -1;
    close(fd);
    if (readFd < 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    // The entries are examined in the folder being read, as the walk would.
    return EnumerateFolder(readFd, readFd, [&](FindRecord& record) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        bytes += EntryBytes(record);
        entries.push_back(record);
        return true;
    });
}

}  // namespace

PrefetchingDirectoryReader::PrefetchingDirectoryReader(std::size_t workers, ReadAheadLimits limits)
    : chain_(ProcessFolderDescriptorBudget() - kDescriptorsPerWorker * AffordableWorkers(workers)),
      limits_(limits) {
    const std::size_t count = AffordableWorkers(workers);
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers_.emplace_back(&PrefetchingDirectoryReader::Work, this);
}

PrefetchingDirectoryReader::~PrefetchingDirectoryReader() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

bool PrefetchingDirectoryReader::HasRoom() const {
    return held_ < limits_.folders && heldBytes_ < limits_.bytes;
}

// The next folder in the walk's own order that no worker has taken: the
// deepest folder's subfolders first, each followed by what was found below
// it, then the levels above. Only so many folders are looked at, so that
// the lock is held briefly.
std::shared_ptr<PrefetchingDirectoryReader::Job> PrefetchingDirectoryReader::NextQueued() {
    constexpr std::size_t kMostLookedAt = 512;
    std::size_t lookedAt = 0;
    std::vector<const std::shared_ptr<Job>*> below;
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
        auto& children = level->children;
        while (level->nextToTake < children.size() && !children[level->nextToTake])
            ++level->nextToTake;
        for (std::size_t i = level->nextToTake; i < children.size(); ++i) {
            if (!children[i])
                continue;
            below.assign(1, &children[i]);
            while (!below.empty()) {
                const std::shared_ptr<Job>& job = *below.back();
                below.pop_back();
                if (job->state == Job::State::Queued)
                    return job;
                if (++lookedAt >= kMostLookedAt)
                    return nullptr;
                for (auto child = job->found.rbegin(); child != job->found.rend(); ++child)
                    below.push_back(&*child);
            }
        }
    }
    return nullptr;
}

// The walkable subfolders of a folder read ahead, as jobs of their own when
// the walk goes below it.
void PrefetchingDirectoryReader::FindSubfolders(Job& job, const QByteArray& path) {
    if (job.levelsBelow <= 0 || path.size() + 256 >= PATH_MAX)
        return;
    for (const FindRecord& entry : job.entries) {
        if (!entry.IsWalkable())
            continue;
        auto child = std::make_shared<Job>();
        child->name = entry.rawName;
        child->path = path + '/' + entry.rawName;
        child->levelsBelow = job.levelsBelow - 1;
        job.bytes += sizeof(Job) + static_cast<std::size_t>(child->path.size());
        job.found.push_back(std::move(child));
    }
}

void PrefetchingDirectoryReader::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::shared_ptr<Job> job;
        work_.wait(lock, [&] {
            if (stop_)
                return true;
            if (HasRoom())
                job = NextQueued();
            return job != nullptr;
        });
        if (stop_)
            return;
        job->state = Job::State::Running;
        ++held_;
        const QByteArray path = std::move(job->path);
        lock.unlock();
        std::vector<FindRecord> entries;
        std::size_t bytes = 0;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        const bool complete = ReadFolderAhead(path, stop_, entries, bytes, device, inode);
        lock.lock();
        if (job->state == Job::State::Dropped) {
            --held_;
            continue;
        }
        job->state = Job::State::Done;
        job->complete = complete;
        job->device = device;
        job->inode = inode;
        if (complete) {
            job->entries = std::move(entries);
            job->bytes = bytes;
            FindSubfolders(*job, path);
            heldBytes_ += job->bytes;
        }
        done_.notify_all();
        if (!job->found.empty())
            for (std::size_t i = 0; i < std::min(job->found.size(), workers_.size()); ++i)
                work_.notify_one();
    }
}

// Gives back what a job holds; a running one is left to its worker, which
// sees that it is no longer wanted.
void PrefetchingDirectoryReader::Drop(Job& first) {
    std::vector<std::shared_ptr<Job>> below = std::move(first.found);
    const auto dropOne = [this, &below](Job& job) {
        if (job.state == Job::State::Done) {
            --held_;
            heldBytes_ -= job.bytes;
            job.entries = {};
            job.bytes = 0;
        }
        job.state = Job::State::Dropped;
        for (std::shared_ptr<Job>& child : job.found)
            below.push_back(std::move(child));
        job.found = {};
    };
    dropOne(first);
    while (!below.empty()) {
        const std::shared_ptr<Job> job = std::move(below.back());
        below.pop_back();
        dropOne(*job);
    }
}

void PrefetchingDirectoryReader::DropLevel(Level& level) {
    DropChildren(level, level.children.size());
    if (level.own)
        Drop(*level.own);
    for (const std::shared_ptr<Job>& job : level.found)
        Drop(*job);
    level.found = {};
}

void PrefetchingDirectoryReader::DropChildren(Level& level, std::size_t end) {
    for (std::size_t i = level.nextToUse; i < end; ++i) {
        if (level.children[i]) {
            Drop(*level.children[i]);
            level.children[i] = nullptr;
        }
    }
    level.nextToUse = std::max(level.nextToUse, end);
    level.nextToTake = std::max(level.nextToTake, level.nextToUse);
}

QByteArray PrefetchingDirectoryReader::CurrentPath() const {
    QByteArray path;
    for (const Level& level : levels_) {
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        path += level.name;
    }
    return path;
}

bool PrefetchingDirectoryReader::OpenRoot(const QString& path) {
    {
        const std::lock_guard lock(mutex_);
        while (!levels_.empty()) {
            DropLevel(levels_.back());
            levels_.pop_back();
        }
    }
    if (!chain_.OpenRoot(path))
        return false;
    const std::lock_guard lock(mutex_);
    levels_.push_back({PathBytes(path), nullptr, {}, 0, 0, {}});
    return true;
}

bool PrefetchingDirectoryReader::Enter(const QByteArray& rawName) {
    if (!chain_.Enter(rawName))
        return false;
    const std::lock_guard lock(mutex_);
    Level& parent = levels_.back();
    std::shared_ptr<Job> own;
    for (std::size_t i = parent.nextToUse; i < parent.children.size(); ++i) {
        if (parent.children[i] && parent.children[i]->name == rawName) {
            own = std::move(parent.children[i]);
            DropChildren(parent, i + 1);
            break;
        }
    }
    levels_.push_back({rawName, std::move(own), {}, 0, 0, {}});
    return true;
}

void PrefetchingDirectoryReader::Leave() {
    bool freed = false;
    {
        const std::lock_guard lock(mutex_);
        if (levels_.empty())
            return;
        Level& level = levels_.back();
        const std::size_t held = held_;
        DropLevel(level);
        levels_.pop_back();
        freed = held_ < held;
    }
    // Waking idle workers for nothing would only contend for the lock.
    if (freed)
        work_.notify_all();
    chain_.Leave();
}

void PrefetchingDirectoryReader::WillEnter(const std::vector<QByteArray>& rawNames,
                                           std::int32_t levelsBelow) {
    if (workers_.empty())
        return;
    const std::lock_guard lock(mutex_);
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    DropChildren(level, level.children.size());
    level.children.clear();
    level.nextToTake = 0;
    level.nextToUse = 0;
    // What a worker found here ahead serves where the walk agrees.
    QHash<QByteArray, std::shared_ptr<Job>> found;
    for (std::shared_ptr<Job>& job : level.found)
        found.insert(job->name, std::move(job));
    level.found = {};
    // A path the system cannot open whole is left to the walk's chain.
    const QByteArray base = CurrentPath() + '/';
    const bool openable = base.size() + 256 < PATH_MAX;
    level.children.reserve(rawNames.size());
    for (const QByteArray& name : rawNames) {
        std::shared_ptr<Job> job = found.take(name);
        if (!job && openable) {
            job = std::make_shared<Job>();
            job->name = name;
            job->path = base + name;
        }
        if (job)
            job->levelsBelow = levelsBelow;
        level.children.push_back(std::move(job));
    }
    for (const std::shared_ptr<Job>& job : found)
        Drop(*job);
    for (std::size_t i = 0; i < std::min(rawNames.size(), workers_.size()); ++i)
        work_.notify_one();
}

// The current folder's job once its worker is done with it, or none when
// no worker has started it (then the walk reads the folder itself).
std::shared_ptr<PrefetchingDirectoryReader::Job> PrefetchingDirectoryReader::TakeOwnResult() {
    std::unique_lock lock(mutex_);
    if (levels_.empty() || !levels_.back().own)
        return nullptr;
    std::shared_ptr<Job> job = std::move(levels_.back().own);
    if (job->state == Job::State::Queued) {
        job->state = Job::State::Dropped;
        return nullptr;
    }
    done_.wait(lock, [&] { return job->state != Job::State::Running; });
    if (job->state != Job::State::Done)
        return nullptr;
    --held_;
    heldBytes_ -= job->bytes;
    job->state = Job::State::Dropped;
    levels_.back().found = std::move(job->found);
    lock.unlock();
    work_.notify_one();
    return job;
}

bool PrefetchingDirectoryReader::ReadEntries(const std::function<void(FindRecord&)>& visit) {
    const std::shared_ptr<Job> job = TakeOwnResult();
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!job || !job->complete || !chain_.CurrentIdentity(device, inode) || device != job->device ||
        inode != job->inode) {
        return chain_.ReadEntries(visit);
    }
    for (FindRecord& entry : job->entries)
        visit(entry);
    return true;
}

}  // namespace zorvel
