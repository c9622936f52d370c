// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/prefetching_directory_reader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "scan/sort.h"
#include "util/file_system_kind.h"
#include "util/heap.h"
#include "util/path_bytes.h"

namespace zorvel {

namespace {

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
// A worker holds at most this many descriptors at a time.
constexpr std::size_t kDescriptorsPerWorker = 2;
constexpr std::size_t kChainLeast = 2;

// Roughly what one entry read ahead costs in memory.
std::size_t FolderBytes(const FolderNames& names, const std::vector<EntryFacts>& entries) {
    return names.bytes.capacity() + names.size() * (sizeof(std::uint32_t) + 1) +
           entries.capacity() * sizeof(EntryFacts);
}

std::size_t AffordableWorkers(std::size_t wanted) {
    const std::size_t budget = ProcessFolderDescriptorBudget();
    const std::size_t spare = budget > kChainLeast ? budget - kChainLeast : 0;
    return std::min(wanted, spare / kDescriptorsPerWorker);
}

// Whether the walk, beside its one worker, can hold a worker's
// descriptors too, to read ahead while it would otherwise wait.
bool WalkCanReadAhead(std::size_t workers) {
    return workers == 1 &&
           ProcessFolderDescriptorBudget() >= kChainLeast + kDescriptorsPerWorker * (workers + 1);
}

std::size_t ChainBudget(std::size_t workers) {
    const std::size_t readers = workers + (WalkCanReadAhead(workers) ? 1 : 0);
    return ProcessFolderDescriptorBudget() - kDescriptorsPerWorker * readers;
}

// The processors this thread may run on: fewer than the machine has when a
// container or taskset holds the program to some of them.
int UsableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return CPU_COUNT(&allowed);
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int ReadThreadCount(int setting) {
    if (setting > 0)
        return std::min(setting, kMostReadThreads);
    return std::clamp(UsableProcessors(), 1, kMostLocalReadThreads);
}

int ReadThreadCount(int setting, const QString& folder) {
    return ReadThreadCount(setting, QStringList{folder});
}

int ReadThreadCount(int setting, const QStringList& folders) {
    if (setting <= 0 && std::any_of(folders.begin(), folders.end(), OnLatencyBoundFileSystem))
        return kShareReadThreads;
    return ReadThreadCount(setting);
}

std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads, const QString& folder) {
    return MakeFolderReader(readThreads, QStringList{folder});
}

std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads, const QStringList& folders) {
    const int threads = ReadThreadCount(readThreads, folders);
    if (threads <= 1 || AffordableWorkers(static_cast<std::size_t>(threads - 1)) == 0)
        return std::make_unique<PosixDirectoryReader>();
    return std::make_unique<PrefetchingDirectoryReader>(static_cast<std::size_t>(threads - 1));
}

namespace {

// A folder of this many entries or more has its keys' memory given back to
// the system once they are ranked.
constexpr std::size_t kReturnKeysMemoryFrom = 16384;

// A folder whose entries take this many bytes or more (some 16,000 names on
// ext4) is not read ahead but left to the walk, which reads it with every
// thread that is free and makes its records slice by slice as they come.
// Read ahead, its names and facts would be held whole while the walk made
// its records from them, and a worker that happened to reach a large folder
// first would raise the run's peak by their size.
constexpr off_t kWalkReadsFrom = 512 * 1024;

// Jobs the walk is done with go to the workers this many at a time (or
// fewer, holding a sixteenth of the window's bytes); when the workers leave
// more than a few batches or a quarter of the window's bytes unfreed (they
// have nothing left to read), the walk frees them itself.
constexpr std::size_t kRetiredBatch = 64;
constexpr std::size_t kRetiredMost = 4 * kRetiredBatch;

// How long the walk spins for a folder a worker is reading before it sleeps:
// some tens of microseconds.
constexpr int kWalkSpins = 1000;

// A descriptor closed when it goes, unless released.
class FolderDescriptor {
  public:
    explicit FolderDescriptor(int fd) : fd_(fd) {}
    ~FolderDescriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(FolderDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

void PrefetchingDirectoryReader::HeldFolder::Close() {
    if (fd >= 0)
        close(fd);
    fd = -1;
    path.reset();
}

// The workers start under the lock and wait for it: they see how many of
// them the system let start.
PrefetchingDirectoryReader::PrefetchingDirectoryReader(std::size_t workers, ReadAheadLimits limits)
    : chain_(ChainBudget(AffordableWorkers(workers))),
      limits_(std::move(limits)),
      walkReadsAhead_(WalkCanReadAhead(AffordableWorkers(workers))),
      tree_(limits_.folders, limits_.bytes),
      team_([this] { walkWake_.release(); }) {
    const std::size_t count = AffordableWorkers(workers);
    for (std::size_t i = 0; i < count; ++i)
        wake_.push_back(std::make_unique<WakeSignal>());
    const ShortHoldLock lock(mutex_);
    workerCount_ = team_.Start(count, [this](std::size_t self) { Work(self); });
}

PrefetchingDirectoryReader::~PrefetchingDirectoryReader() {
    StopWorkers();
}

void PrefetchingDirectoryReader::StopWorkers() {
    {
        const ShortHoldLock lock(mutex_);
        stop_ = true;
    }
    for (const auto& wake : wake_)
        wake->release();
    team_.JoinAll();
}

// A worker that failed while reading ahead a folder the walk then read
// itself would otherwise leave its failure unseen.
void PrefetchingDirectoryReader::FinishWalk() {
    StopWorkers();
    team_.RethrowIfFailed();
}

// The walk wakes a worker only when none is busy; a worker that takes a
// folder while more are queued (or room was made) wakes the next idle one,
// so that the walk's own thread makes few wake-up calls and the chain stops
// where the work or the room does.
//
// A failure on a worker (memory, say) is kept for the walk, which ends the
// run with it at its next folder; the worker goes on.
void PrefetchingDirectoryReader::Work(std::size_t self) {
    KeySlot keys;
    HeldFolder held;
    const ShortHoldLock lock(mutex_);
    while (!stop_) {
        try {
            WorkOnce(self, keys, held);
        } catch (...) {
            const ShortHoldUnlock unlocked(mutex_);
            team_.Keep(std::current_exception());
        }
    }
}

// One turn of a worker: helps with a large folder, reads the next folder,
// or sleeps until there is work or room.
void PrefetchingDirectoryReader::WorkOnce(std::size_t self, KeySlot& keys, HeldFolder& held) {
    if (const std::shared_ptr<FolderParts> set = PartsToHelpWith()) {
        const ShortHoldUnlock unlocked(mutex_);
        while (set->ReadOne()) {
        }
        return;
    }
    if (const std::shared_ptr<FolderSlices> set = SlicesToHelpWith()) {
        HelpWithSlices(*set, keys);
        return;
    }
    const bool room = tree_.HasRoom();
    const std::shared_ptr<Job> job =
        room ? tree_.NextQueued(false)
             : (tree_.HasRoomForNext() ? tree_.NextQueued(true) : nullptr);
    if (!job) {
        (room ? idleForWork_ : idleForRoom_).push_back(self);
        const ShortHoldUnlock unlocked(mutex_);
        wake_[self]->acquire();
        return;
    }
    if (tree_.Queued() > 1)
        Wake(idleForWork_, 1);
    if (tree_.HasRoomToRefill() || (!room && tree_.HasRoomForNext()))
        Wake(idleForRoom_, 1);
    RunJob(job, keys, held);
}

// A job that fails is handed over as not read, so that nobody waits for
// it, and the failure goes on to the caller.
void PrefetchingDirectoryReader::RunJob(const std::shared_ptr<Job>& job, KeySlot& keys,
                                        HeldFolder& held) {
    const std::shared_ptr<const QByteArray> parent = job->parentPath;
    const QByteArray path = tree_.Start(*job);
    const std::int32_t levelsBelow = job->levelsBelow;
    std::vector<std::shared_ptr<Job>> retired = std::move(retired_);
    retired_ = {};
    retiredBytes_ = 0;
    FolderNames names;
    std::vector<EntryFacts> entries;
    std::vector<std::shared_ptr<Job>> found;
    bool complete = false;
    std::size_t bytes = 0;
    try {
        EntryKeyMakers makers;
        const bool keysBehind = KeysBehind(keys, makers);
        const std::shared_ptr<const WalkRules> rules = rules_;
        const ShortHoldUnlock unlocked(mutex_);
        if (keysBehind)
            keys.maker = makers ? makers() : EntryKeyMaker();
        retired = {};
        bool ranked = false;
        int folderFd = -1;
        complete = ReadAhead(*job, path, parent, held, folderFd, names, entries, keys, ranked);
        FolderDescriptor folder(folderFd);
        if (complete && keys.maker && !ranked)
            RankEntries(keys.maker, keys.foldersOnly, names, entries);
        bytes = FolderBytes(names, entries);
        if (complete)
            found = JobTree::FindSubfolders(*rules, levelsBelow, names, entries, path, bytes);
        if (!found.empty()) {
            held.path = found.front()->parentPath;
            held.fd = folder.Release();
        }
    } catch (...) {
        FinishJob(*job, {}, false, names, entries, 0);
        throw;
    }
    FinishJob(*job, std::move(found), complete, names, entries, bytes);
}

void PrefetchingDirectoryReader::FinishJob(Job& job, std::vector<std::shared_ptr<Job>> found,
                                           bool complete, FolderNames& names,
                                           std::vector<EntryFacts>& entries, std::size_t bytes) {
    if (tree_.Finish(job, std::move(found), complete, names, entries, bytes))
        WakeWalk();
    else
        WakeForRoom();
}

bool PrefetchingDirectoryReader::KeysBehind(KeySlot& slot, EntryKeyMakers& makers) {
    if (slot.generation == keyGeneration_)
        return false;
    slot.generation = keyGeneration_;
    slot.foldersOnly = rankFoldersOnly_;
    makers = keyMakers_;
    return true;
}

void PrefetchingDirectoryReader::UpdateKeys(KeySlot& slot) {
    EntryKeyMakers makers;
    {
        const ShortHoldLock lock(mutex_);
        if (!KeysBehind(slot, makers))
            return;
    }
    slot.maker = makers ? makers() : EntryKeyMaker();
}

void PrefetchingDirectoryReader::HelpWithSlices(FolderSlices& set, KeySlot& slot) {
    EntryKeyMakers makers;
    const bool keysBehind = KeysBehind(slot, makers);
    const ShortHoldUnlock unlocked(mutex_);
    if (keysBehind)
        slot.maker = makers ? makers() : EntryKeyMaker();
    while (set.ExamineOne(slot)) {
    }
    while (set.Merge().MergeOnePart()) {
    }
    set.Merge().FreeClaimedSlices();
}

std::shared_ptr<FolderSlices> PrefetchingDirectoryReader::SlicesToHelpWith() const {
    for (const std::shared_ptr<FolderSlices>& set : sliced_) {
        if (set->HasWorkToShare())
            return set;
    }
    return nullptr;
}

std::shared_ptr<FolderParts> PrefetchingDirectoryReader::PartsToHelpWith() const {
    for (const std::shared_ptr<FolderParts>& set : partReads_) {
        if (set->HasUnclaimed())
            return set;
    }
    return nullptr;
}

void PrefetchingDirectoryReader::RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) {
    const ShortHoldLock lock(mutex_);
    keyMakers_ = std::move(makers);
    rankFoldersOnly_ = foldersOnly;
    ++keyGeneration_;
}

bool PrefetchingDirectoryReader::ReadNames(int readFd, FolderNames& names, off_t folderBytes) {
    const std::size_t readers = workerCount_ + 1;
    std::vector<std::uint64_t> bounds;
    std::shared_ptr<FolderParts> set;
    try {
        if (workerCount_ > 0) {
            bounds = folderBytes >= 0 ? FolderPartBounds(readFd, folderBytes, readers)
                                      : FolderPartBounds(readFd, readers);
        }
        if (!bounds.empty())
            set = std::make_shared<FolderParts>(readFd, std::move(bounds));
    } catch (...) {
        close(readFd);
        throw;
    }
    if (!set)
        return ReadFolderNames(readFd, names);
    bool complete = false;
    try {
        // However this is left, no helper reads a part afterwards.
        const PostedTask<FolderParts, ShortHoldMutex> posted(mutex_, PartBoard(), set,
                                                             set->Items());
        {
            const ShortHoldLock lock(mutex_);
            WakeHelpers(set->Count() - 1);
        }
        complete = set->ReadAll();
    } catch (...) {
        close(readFd);
        throw;
    }
    if (!complete) {
        // A part that could not be read (no descriptor to spare, say): the
        // folder is read in one after all, with what that read reports.
        if (lseek(readFd, 0, SEEK_SET) == 0)
            return ReadFolderNames(readFd, names);
        close(readFd);
        return false;
    }
    set->JoinInto(names);
    close(readFd);
    // The parts were read into the heaps of the threads that read them:
    // their pages go back once they are joined, before the folder's entries
    // and keys are made.
    set->Free();
    if (names.size() >= kReturnKeysMemoryFrom)
        ReturnFreedMemory();
    return true;
}

bool PrefetchingDirectoryReader::ExamineAll(
    int examineFd, const FolderNames& names, KeySlot& keys,
    const std::function<void(std::vector<EntryFacts>&)>& take) {
    if (!IsSliced(names) || workerCount_ == 0) {
        std::vector<EntryFacts> entries;
        ExamineNames(examineFd, names, 0, names.size(), entries);
        take(entries);
        return false;
    }
    const auto set =
        std::make_shared<FolderSlices>(examineFd, names, keys, 2 * (workerCount_ + 1), stop_);
    {
        // However this is left, no helper is in a slice afterwards: the
        // slices read names and examineFd, which are the caller's.
        const PostedTask<FolderSlices, ShortHoldMutex> posted(mutex_, SliceBoard(), set,
                                                              set->Items());
        {
            const ShortHoldLock lock(mutex_);
            WakeHelpers(set->Count() - 1);
        }
        for (std::size_t i = 0; i < set->Count(); ++i) {
            set->WaitForSlice(i, keys);
            if (set->Ranked())
                continue;
            take(set->Entries(i));
            FreeVector(set->Entries(i));
        }
        if (set->Ranked())
            RankSlices(*set, keys);
    }
    if (!set->Ranked())
        return false;
    for (std::size_t i = 0; i < set->Count(); ++i) {
        set->ApplyRanks(i);
        take(set->Entries(i));
        FreeVector(set->Entries(i));
    }
    return true;
}

// The ranks of a ranked folder's slices, merged in parts by this thread
// and whoever helps.
void PrefetchingDirectoryReader::RankSlices(FolderSlices& set, const KeySlot& keys) {
    set.PrepareRanking(keys);
    KeyMerge& merge = set.Merge();
    {
        const ShortHoldLock lock(mutex_);
        merge.MarkPartsReady();
        WakeHelpers(merge.PartCount() - 1);
    }
    merge.MergeAllParts();
    {
        const ShortHoldLock lock(mutex_);
        merge.MarkFreeReady();
        WakeHelpers(set.Count() - 1);
    }
    merge.FreeClaimedSlices();
    merge.WaitForFreedSlices();
    // The keys came from the examiners' heaps; their pages go back before
    // the reading thread builds the folder's records.
    if (set.Names().size() >= kReturnKeysMemoryFrom)
        ReturnFreedMemory();
}

// What PosixDirectoryReader::ReadEntries would find in the folder at path,
// opened without following a link at its end. A folder without search
// permission fails here as there: its entries cannot be examined. A large
// folder is not read (false): the walk reads it when it gets there.
bool PrefetchingDirectoryReader::ReadAhead(Job& job, const QByteArray& path,
                                           const std::shared_ptr<const QByteArray>& parent,
                                           HeldFolder& held, int& folderFd, FolderNames& names,
                                           std::vector<EntryFacts>& entries, KeySlot& keys,
                                           bool& ranked) {
    ranked = false;
    folderFd = -1;
    if (limits_.beforeReading)
        limits_.beforeReading(job.name);
    const bool relative = held.fd >= 0 && held.path == parent;
    FolderDescriptor fd(relative ? openat(held.fd, job.name.constData(), kFolderOpenFlags) : -1);
    held.Close();
    if (!relative)
        fd = FolderDescriptor(open(path.constData(), kFolderOpenFlags));
    if (fd.Get() < 0)
        return false;
    // The names are read through a copy of the descriptor (the reading
    // closes it): the folder stays open to examine its entries and open its
    // subfolders relative to it, which its position does not matter to, and
    // a copy costs no second open (on a share, no second call to the
    // server). Its entries are examined by name in it, which needs search
    // permission: a folder without it counts as unreadable, as for the walk.
    struct stat st {};
    const int readFd = fstat(fd.Get(), &st) == 0 && st.st_size < kWalkReadsFrom &&
                               faccessat(fd.Get(), ".", X_OK, 0) == 0
                           ? fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0)
                           : -1;
    if (readFd < 0)
        return false;
    job.device = st.st_dev;
    job.inode = st.st_ino;
    const bool complete = ReadNames(readFd, names, st.st_size);
    if (complete) {
        ranked = ExamineAll(fd.Get(), names, keys, [&entries](std::vector<EntryFacts>& run) {
            if (entries.empty())
                entries = std::move(run);
            else
                entries.insert(entries.end(), run.begin(), run.end());
        });
    }
    if (!complete || stop_.load(std::memory_order_relaxed))
        return false;
    folderFd = fd.Release();
    return true;
}

void PrefetchingDirectoryReader::Wake(std::vector<std::size_t>& idle, std::size_t count) {
    for (; count > 0 && !idle.empty(); --count) {
        wake_[idle.back()]->release();
        idle.pop_back();
    }
}

// Up to helpers idle workers, those idle for want of work first, and the
// walk if it waits, to help with a large folder.
void PrefetchingDirectoryReader::WakeHelpers(std::size_t helpers) {
    const std::size_t forWork = std::min(helpers, idleForWork_.size());
    Wake(idleForWork_, forWork);
    Wake(idleForRoom_, helpers - forWork);
    WakeWalk();
}

void PrefetchingDirectoryReader::WakeWalk() {
    published_.fetch_add(1, std::memory_order_relaxed);
    if (walkWaiting_) {
        walkWaiting_ = false;
        walkWake_.release();
    }
}

std::size_t PrefetchingDirectoryReader::Busy() const {
    return workerCount_ - idleForWork_.size() - idleForRoom_.size();
}

// Only when no worker is busy: a busy one wakes the next when it takes a
// folder.
void PrefetchingDirectoryReader::WakeForRoom() {
    if (Busy() == 0 && tree_.HasRoomToRefill())
        Wake(idleForRoom_, 1);
}

bool PrefetchingDirectoryReader::OpenRoot(const QString& path) {
    {
        const ShortHoldLock lock(mutex_);
        tree_.Clear();
    }
    if (!chain_.OpenRoot(path))
        return false;
    const ShortHoldLock lock(mutex_);
    tree_.PushRoot(PathBytes(path));
    return true;
}

// A folder a worker has read whole, found by its trusted parent's entry and
// still that very folder, is entered without the walk opening it: its
// entries come from the worker, and the chain opens it only if it needs it.
bool PrefetchingDirectoryReader::Enter(const QByteArray& rawName) {
    const ShortHoldLock lock(mutex_);
    std::size_t index = 0;
    const Job* found = tree_.ChildToEnter(rawName, index);
    if (found != nullptr && found->ReadAsKnown()) {
        chain_.EnterKnown(rawName, found->device, found->inode);
    } else {
        // Only the walk's thread changes the levels: the children stay put.
        bool entered = false;
        {
            const ShortHoldUnlock unlocked(mutex_);
            entered = chain_.Enter(rawName);
        }
        if (!entered)
            return false;
    }
    tree_.Push(rawName, index);
    return true;
}

void PrefetchingDirectoryReader::Leave() {
    {
        const ShortHoldLock lock(mutex_);
        if (tree_.Empty())
            return;
        if (tree_.Pop())
            WakeForRoom();
    }
    chain_.Leave();
}

void PrefetchingDirectoryReader::WalkBy(const WalkRules& rules) {
    auto copy = std::make_shared<const WalkRules>(rules);
    const ShortHoldLock lock(mutex_);
    rules_ = std::move(copy);
}

void PrefetchingDirectoryReader::WillEnter(const std::vector<QByteArray>& rawNames,
                                           std::int32_t levelsBelow) {
    if (workerCount_ == 0)
        return;
    const ShortHoldLock lock(mutex_);
    if (tree_.Empty())
        return;
    tree_.PlanChildren(rawNames, levelsBelow);
    if (Busy() == 0)
        Wake(idleForWork_.empty() && tree_.HasRoomForNext() ? idleForRoom_ : idleForWork_, 1);
}

// The current folder's job once its worker is done with it, or none when
// no worker has started it (then the walk reads the folder itself).
std::shared_ptr<ReadAheadJob> PrefetchingDirectoryReader::TakeOwnResult() {
    const ShortHoldLock lock(mutex_);
    std::shared_ptr<Job> job = tree_.TakeOwn();
    if (!job)
        return nullptr;
    // Waiting, the walk helps with a large folder's slices, and reads a
    // folder of its own when it has descriptors to spare for it.
    while (job->state == Job::State::Running && !team_.Failed()) {
        if (const std::shared_ptr<FolderSlices> set = SlicesToHelpWith()) {
            HelpWithSlices(*set, walkKeys_);
            continue;
        }
        if (walkReadsAhead_ && tree_.HasRoom()) {
            if (const std::shared_ptr<Job> other = tree_.NextQueued(false)) {
                RunJob(other, walkKeys_, walkHeld_);
                continue;
            }
        }
        // A folder is read in microseconds: a short spin for the worker to
        // finish it costs less than sleeping and being woken.
        const std::size_t seen = published_.load(std::memory_order_relaxed);
        {
            const ShortHoldUnlock unlocked(mutex_);
            for (int spin = 0;
                 spin < kWalkSpins && published_.load(std::memory_order_relaxed) == seen; ++spin) {
                CpuRelax();
            }
        }
        if (published_.load(std::memory_order_relaxed) != seen)
            continue;
        walkWaiting_ = true;
        const ShortHoldUnlock unlocked(mutex_);
        walkWake_.acquire();
    }
    if (job->state != Job::State::Done)
        return nullptr;
    tree_.Use(*job);
    WakeForRoom();
    return job;
}

bool PrefetchingDirectoryReader::ReadEntries(const std::function<void(FindRecord&)>& visit) {
    team_.RethrowIfFailed();
    std::shared_ptr<Job> job = TakeOwnResult();
    team_.RethrowIfFailed();
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!job || !job->complete || !chain_.CurrentIdentity(device, inode) || device != job->device ||
        inode != job->inode) {
        // What the worker found below a folder that is not the one entered
        // cannot be trusted either.
        {
            const ShortHoldLock lock(mutex_);
            tree_.ForgetFound();
        }
        return ReadHere(visit);
    }
    FindRecord record;
    record.folderEntries = job->entries.size();
    for (const EntryFacts& entry : job->entries) {
        FillRecord(job->names, entry, record);
        visit(record);
    }
    Retire(std::move(job));
    return true;
}

void PrefetchingDirectoryReader::Retire(std::shared_ptr<Job> job) {
    // A large folder is a few large blocks, given back to the system at once.
    if (job->bytes >= limits_.bytes / 64)
        return;
    retiringBytes_ += job->bytes;
    retiring_.push_back(std::move(job));
    if (retiring_.size() < kRetiredBatch && retiringBytes_ < limits_.bytes / 16)
        return;
    std::vector<std::shared_ptr<Job>> unfreed;
    {
        const ShortHoldLock lock(mutex_);
        if (retired_.size() >= kRetiredMost || retiredBytes_ >= limits_.bytes / 4) {
            unfreed.swap(retired_);
            retiredBytes_ = 0;
        }
        retired_.insert(retired_.end(), std::make_move_iterator(retiring_.begin()),
                        std::make_move_iterator(retiring_.end()));
        retiredBytes_ += retiringBytes_;
    }
    retiring_.clear();
    retiringBytes_ = 0;
}

// The current folder read by the walk itself, as its chain would read it,
// with the workers examining its entries when it is large.
bool PrefetchingDirectoryReader::ReadHere(const std::function<void(FindRecord&)>& visit) {
    int examineFd = -1;
    const int readFd = chain_.OpenForReading(examineFd);
    if (readFd < 0)
        return false;
    FolderNames names;
    const bool complete = ReadNames(readFd, names);
    if (IsSliced(names))
        UpdateKeys(walkKeys_);
    FindRecord record;
    record.folderEntries = names.size();
    ExamineAll(examineFd, names, walkKeys_, [&](std::vector<EntryFacts>& run) {
        for (const EntryFacts& entry : run) {
            FillRecord(names, entry, record);
            visit(record);
        }
    });
    return complete;
}

}  // namespace zorvel
