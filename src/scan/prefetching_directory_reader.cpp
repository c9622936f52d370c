// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/prefetching_directory_reader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <numeric>

#include <QHash>

#include "scan/sort.h"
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
    return std::clamp(UsableProcessors(), 1, kMostReadThreads);
}

std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads) {
    const int threads = ReadThreadCount(readThreads);
    if (threads <= 1 || AffordableWorkers(static_cast<std::size_t>(threads - 1)) == 0)
        return std::make_unique<PosixDirectoryReader>();
    return std::make_unique<PrefetchingDirectoryReader>(static_cast<std::size_t>(threads - 1));
}

ShortHoldMutex::ShortHoldMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

struct PrefetchingDirectoryReader::Job {
    enum class State { Queued, Running, Done, Dropped };

    QByteArray name;
    // The path of the folder it is in, shared by every job found there:
    // a job holds its own name only, so that a deep branch read ahead
    // holds each path once, not once for every folder below it.
    std::shared_ptr<const QByteArray> parentPath;
    State state = State::Queued;
    bool complete = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // What the parent's entry was examined to be, when a worker found this
    // folder in a parent the walk can trust: a folder read ahead that is
    // still that one needs no opening by the walk.
    bool identityKnown = false;
    unsigned long long expectedDevice = 0;
    unsigned long long expectedInode = 0;
    FolderNames names;
    std::vector<EntryFacts> entries;
    std::size_t bytes = 0;
    std::int32_t levelsBelow = 0;  // of the walk below this folder
    std::vector<std::shared_ptr<Job>> found;
    // The job whose found list holds this one (none for a level's child),
    // and how many jobs from this one down are still queued, so that the
    // search for the next folder to read skips what is all taken.
    Job* parent = nullptr;
    std::size_t queuedBelow = 1;

    void AddQueuedBelow(std::size_t added, std::size_t removed) {
        for (Job* job = this; job != nullptr; job = job->parent)
            job->queuedBelow = job->queuedBelow + added - removed;
    }
};

namespace {

// A folder of more than twice this many entries is examined in slices of
// this many.
constexpr std::size_t kSliceEntries = 256;

// The keys of a large folder are ranked in parts of about this many, with
// the parts' bounds chosen among this many keys of each slice.
constexpr std::size_t kKeysPerPart = 4096;
constexpr std::size_t kSamplesPerSlice = 4;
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

// Whether a folder is examined in slices.
bool IsSliced(const FolderNames& names) {
    return names.size() > 2 * kSliceEntries;
}

// Whether entry gets a rank: every entry, or with foldersOnly the folders
// the walk goes into.
bool GetsRank(const EntryFacts& entry, bool foldersOnly) {
    return !foldersOnly || ((entry.attributes & kAttrBitDirectory) != 0 && !entry.isLink);
}

// Each entry's rank among the keys maker makes of them (equal keys, equal
// ranks), so that the walk orders the folder without making a key.
void RankEntries(const EntryKeyMaker& maker, bool foldersOnly, const FolderNames& names,
                 std::vector<EntryFacts>& entries) {
    std::vector<QCollatorSortKey> keys;
    std::vector<EntryFacts*> ranked;
    keys.reserve(entries.size());
    FindRecord record;
    for (EntryFacts& entry : entries) {
        if (!GetsRank(entry, foldersOnly))
            continue;
        FillRecord(names, entry, record);
        keys.push_back(maker(record));
        ranked.push_back(&entry);
    }
    const std::vector<std::int32_t> ranks = DenseRanks(keys);
    for (std::size_t i = 0; i < ranked.size(); ++i)
        ranked[i]->rank = ranks[i];
}

// How long the walk spins for a folder a worker is reading before it sleeps:
// some tens of microseconds.
constexpr int kWalkSpins = 1000;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

// The slices of one large folder: any thread claims the next one and
// examines it; the thread reading the folder takes them in order.
// A ranked folder's slices carry their entries' keys as well, made by
// their examiners; the thread reading the folder merges them into ranks.
struct PrefetchingDirectoryReader::SliceSet {
    struct Slice {
        std::vector<EntryFacts> entries;
        // The keys of the entries that get a rank, the keys in their order,
        // and in that order where their entries are in entries; the ranks
        // of the entries, given by the thread that merges the slices.
        std::vector<QCollatorSortKey> keys;
        std::vector<std::uint32_t> order;
        std::vector<std::uint32_t> sortedEntries;
        std::vector<std::int32_t> ranks;
        bool keysMade = false;

        void MakeKeys(const EntryKeyMaker& maker, bool foldersOnly, const FolderNames& names) {
            FindRecord record;
            std::vector<std::uint32_t> keyed;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const EntryFacts& entry = entries[i];
                if (!GetsRank(entry, foldersOnly))
                    continue;
                FillRecord(names, entry, record);
                keys.push_back(maker(record));
                keyed.push_back(static_cast<std::uint32_t>(i));
            }
            order.resize(keys.size());
            std::iota(order.begin(), order.end(), 0U);
            std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
                return keys[a].compare(keys[b]) < 0;
            });
            sortedEntries.resize(order.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                sortedEntries[i] = keyed[order[i]];
            keysMade = true;
        }
    };

    SliceSet(int fd, const FolderNames& folderNames, const KeySlot& keys, std::size_t mostParts)
        : examineFd(fd),
          names(folderNames),
          count((folderNames.size() + kSliceEntries - 1) / kSliceEntries),
          ranked(static_cast<bool>(keys.maker)),
          generation(keys.generation),
          foldersOnly(keys.foldersOnly),
          slices(std::make_unique<Slice[]>(count)),
          examine(count),
          merge(std::max<std::size_t>(mostParts, 1)) {}

    // A stretch of one slice's keys, in key order, for a merge.
    struct Run {
        Slice* slice;
        std::size_t next;
        std::size_t end;
    };

    // Where the first of slice's keys in key order is that is not before key.
    static std::size_t LowerBound(const Slice& slice, const QCollatorSortKey& key) {
        const auto at = std::partition_point(
            slice.order.begin(), slice.order.end(),
            [&](std::uint32_t index) { return slice.keys[index].compare(key) < 0; });
        return static_cast<std::size_t>(at - slice.order.begin());
    }

    // Ranks are given in parts that cover key ranges, merged on several
    // threads at once: the parts' bounds are keys sampled from the slices,
    // so that equal keys always fall in one part. Up to most parts of
    // about kKeysPerPart keys.
    void PrepareParts() {
        const std::size_t most = merge.Count();
        std::size_t total = 0;
        for (std::size_t i = 0; i < count; ++i) {
            slices[i].ranks.assign(slices[i].entries.size(), -1);
            total += slices[i].order.size();
        }
        partCount = std::clamp<std::size_t>(total / kKeysPerPart, 1, most);
        if (partCount == 1)
            return;
        std::vector<const QCollatorSortKey*> samples;
        for (std::size_t i = 0; i < count; ++i) {
            const Slice& slice = slices[i];
            for (std::size_t j = 0; j < kSamplesPerSlice && !slice.order.empty(); ++j)
                samples.push_back(
                    &slice.keys[slice.order[j * slice.order.size() / kSamplesPerSlice]]);
        }
        std::sort(samples.begin(), samples.end(),
                  [](const QCollatorSortKey* a, const QCollatorSortKey* b) {
                      return a->compare(*b) < 0;
                  });
        for (std::size_t part = 1; part < partCount; ++part)
            bounds.push_back(samples[part * samples.size() / partCount]);
    }

    // Claims the next part once the parts are prepared and merges it; false
    // when there is none to claim.
    bool MergeOnePart() {
        return partsReady.load(std::memory_order_acquire) &&
               merge.DoNext([this](std::size_t part) { MergeIfPart(part); });
    }

    // Merges the parts that are left and waits for those of others.
    void MergeAllParts() {
        merge.WaitForAll([this](std::size_t part) { MergeIfPart(part); });
        merge.RethrowIfFailed();
    }

    // The items of merge beyond partCount have no work.
    void MergeIfPart(std::size_t part) {
        if (part < partCount)
            MergePart(part);
    }

    // The keys from the part's lower bound (or the first) up to its upper
    // bound (or the last); each gets the count of keys before the part plus
    // its dense rank within it, so that ranks rise with the keys across all
    // parts and equal keys share one.
    void MergePart(std::size_t part) {
        const QCollatorSortKey* low = part > 0 ? bounds[part - 1] : nullptr;
        const QCollatorSortKey* high = part + 1 < partCount ? bounds[part] : nullptr;
        std::vector<Run> runs;
        std::size_t before = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Slice& slice = slices[i];
            if (slice.order.empty())
                continue;
            const std::size_t from = low != nullptr ? LowerBound(slice, *low) : 0;
            const std::size_t to = high != nullptr ? LowerBound(slice, *high) : slice.order.size();
            before += from;
            if (from < to)
                runs.push_back({&slice, from, to});
        }
        MergeRuns(runs, static_cast<std::int32_t>(before));
    }

    // Merges runs through a tournament of losers: each key takes about
    // log2(runs) comparisons, all among the runs' heads. The merge reads each
    // slice in key order and writes ranks into memory of its own: the
    // entries, made on other threads, are touched only by ApplyRanks.
    static void MergeRuns(std::vector<Run>& runs, std::int32_t base) {
        const std::size_t width = runs.size();
        // Each run's current key, none once the run is at its end.
        std::vector<const QCollatorSortKey*> heads(width);
        const auto advance = [&](std::size_t run) {
            const Run& r = runs[run];
            heads[run] = r.next < r.end ? &r.slice->keys[r.slice->order[r.next]] : nullptr;
        };
        for (std::size_t run = 0; run < width; ++run)
            advance(run);
        // Whether run a's head goes before run b's; a run at its end goes last.
        const auto first = [&heads](std::size_t a, std::size_t b) {
            const QCollatorSortKey* keyA = heads[a];
            const QCollatorSortKey* keyB = heads[b];
            if (keyA == nullptr || keyB == nullptr)
                return keyB == nullptr && keyA != nullptr;
            const int order = keyA->compare(*keyB);
            return order != 0 ? order < 0 : a < b;
        };
        // losers[node] for the inner nodes 1 .. width - 1; leaf i is node
        // width + i; the overall winner is kept apart.
        std::vector<std::size_t> losers(std::max<std::size_t>(width, 1), 0);
        const std::function<std::size_t(std::size_t)> play = [&](std::size_t node) {
            if (node >= width)
                return node - width;
            const std::size_t left = play(2 * node);
            const std::size_t right = play(2 * node + 1);
            const bool leftWins = first(left, right);
            losers[node] = leftWins ? right : left;
            return leftWins ? left : right;
        };
        std::size_t winner = width > 1 ? play(1) : 0;
        std::int32_t rank = base - 1;
        const QCollatorSortKey* previous = nullptr;
        while (width > 0 && heads[winner] != nullptr) {
            Run& run = runs[winner];
            const QCollatorSortKey& key = *heads[winner];
            if (previous == nullptr || previous->compare(key) != 0)
                ++rank;
            previous = &key;
            run.slice->ranks[run.slice->sortedEntries[run.next]] = rank;
            ++run.next;
            advance(winner);
            for (std::size_t node = (winner + width) / 2; node >= 1; node /= 2) {
                if (first(losers[node], winner))
                    std::swap(losers[node], winner);
            }
        }
    }

    // Frees the keys of the slices this thread claims once every part is
    // merged. A large folder's keys are freed by every idle thread at once:
    // one thread alone would spend longer on them than on the merge. Each
    // thread hands its allocator cache back before the slices count as
    // freed, so that the pages the keys held can go back to the system.
    void FreeClaimedSlices() {
        if (!freeReady.load(std::memory_order_acquire))
            return;
        std::size_t freed = 0;
        for (std::size_t i = nextToFree.fetch_add(1, std::memory_order_relaxed); i < count;
             i = nextToFree.fetch_add(1, std::memory_order_relaxed)) {
            slices[i].keys = {};
            slices[i].order = {};
            slices[i].sortedEntries = {};
            ++freed;
        }
        if (freed == 0)
            return;
        FlushThreadCache();
        if (slicesFreed.fetch_add(freed, std::memory_order_acq_rel) + freed == count)
            slicesFreed.notify_all();
    }

    bool HasSlicesToFree() const {
        return freeReady.load(std::memory_order_acquire) &&
               nextToFree.load(std::memory_order_relaxed) < count;
    }

    void WaitForFreedSlices() {
        for (std::size_t freed = slicesFreed.load(std::memory_order_acquire); freed < count;
             freed = slicesFreed.load(std::memory_order_acquire)) {
            slicesFreed.wait(freed, std::memory_order_acquire);
        }
    }

    // Gives the entries of slice i the ranks the parts found for them.
    void ApplyRanks(std::size_t i) {
        Slice& slice = slices[i];
        for (std::size_t j = 0; j < slice.entries.size(); ++j)
            slice.entries[j].rank = slice.ranks[j];
        slice.ranks = {};
    }

    const int examineFd;       // open until every slice is done
    const FolderNames& names;  // likewise
    const std::size_t count;
    // Whether the slices' keys are made, by key makers of this generation.
    const bool ranked;
    const std::uint64_t generation;
    const bool foldersOnly;
    std::unique_ptr<Slice[]> slices;
    // The examining of the slices, each written by its examiner and read
    // by others once it is done.
    SharedItems examine;
    // The ranking parts: their bounds and count are set before partsReady;
    // merge has room for the most parts there may be.
    std::vector<const QCollatorSortKey*> bounds;
    std::size_t partCount = 0;
    std::atomic<bool> partsReady = false;
    SharedItems merge;
    // The freeing of the keys, once every part is merged.
    std::atomic<bool> freeReady = false;
    std::atomic<std::size_t> nextToFree = 0;
    std::atomic<std::size_t> slicesFreed = 0;
};

// The workers start under the lock and wait for it: they see how many of
// them the system let start.
PrefetchingDirectoryReader::PrefetchingDirectoryReader(std::size_t workers, ReadAheadLimits limits)
    : chain_(ChainBudget(AffordableWorkers(workers))),
      limits_(std::move(limits)),
      walkReadsAhead_(WalkCanReadAhead(AffordableWorkers(workers))),
      team_([this] { walkWake_.release(); }) {
    const std::size_t count = AffordableWorkers(workers);
    for (std::size_t i = 0; i < count; ++i)
        wake_.push_back(std::make_unique<std::counting_semaphore<>>(0));
    const std::lock_guard lock(mutex_);
    workerCount_ = team_.Start(count, [this](std::size_t self) { Work(self); });
}

PrefetchingDirectoryReader::~PrefetchingDirectoryReader() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    for (const auto& wake : wake_)
        wake->release();
    team_.JoinAll();
}

bool PrefetchingDirectoryReader::HasRoom() const {
    return held_ < limits_.folders && heldBytes_ < limits_.bytes;
}

// Workers that stopped for want of room start again only once an eighth of
// the window is free, not each time the walk takes one folder.
bool PrefetchingDirectoryReader::HasRoomToRefill() const {
    return held_ + limits_.folders / 8 < limits_.folders &&
           heldBytes_ + limits_.bytes / 8 < limits_.bytes;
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
    if (Busy() == 0 && HasRoomToRefill())
        Wake(idleForRoom_, 1);
}

// Beyond the window, by a quarter of it, only for the subfolders of the
// folder the walk is in, which it enters next: a window full of folders
// far ahead must not leave the walk to read those itself.
bool PrefetchingDirectoryReader::HasRoomForNext() const {
    return held_ < limits_.folders + limits_.folders / 4 &&
           heldBytes_ < limits_.bytes + limits_.bytes / 4;
}

// The next folder in the walk's own order that no worker has taken: the
// deepest folder's subfolders first, each followed by what was found below
// it, then the levels above (unless onlyNext).
std::shared_ptr<PrefetchingDirectoryReader::Job> PrefetchingDirectoryReader::NextQueued(
    bool onlyNext) {
    const auto end = onlyNext && !levels_.empty() ? levels_.rbegin() + 1 : levels_.rend();
    for (auto level = levels_.rbegin(); level != end; ++level) {
        auto& children = level->children;
        while (level->nextToTake < children.size() && !children[level->nextToTake])
            ++level->nextToTake;
        for (std::size_t i = level->nextToTake; i < children.size(); ++i) {
            const std::shared_ptr<Job>* job = &children[i];
            if (!*job || (*job)->queuedBelow == 0)
                continue;
            while ((*job)->state != Job::State::Queued) {
                const auto& found = (*job)->found;
                const auto next = std::find_if(found.begin(), found.end(), [](const auto& child) {
                    return child->queuedBelow > 0;
                });
                if (next == found.end())
                    return nullptr;
                job = &*next;
            }
            return *job;
        }
    }
    return nullptr;
}

std::shared_ptr<PrefetchingDirectoryReader::SliceSet> PrefetchingDirectoryReader::SlicesToHelpWith()
    const {
    for (const std::shared_ptr<SliceSet>& set : sliced_) {
        if (set->examine.HasUnclaimed())
            return set;
        if (set->partsReady.load(std::memory_order_acquire) && set->merge.HasUnclaimed())
            return set;
        if (set->HasSlicesToFree())
            return set;
    }
    return nullptr;
}

// The walkable subfolders of a folder read ahead, as jobs of their own when
// the walk goes below it.
std::vector<std::shared_ptr<PrefetchingDirectoryReader::Job>>
PrefetchingDirectoryReader::FindSubfolders(std::int32_t levelsBelow, const FolderNames& names,
                                           const std::vector<EntryFacts>& entries,
                                           const QByteArray& path, std::size_t& bytes) {
    std::vector<std::shared_ptr<Job>> found;
    if (levelsBelow <= 0 || path.size() + 256 >= PATH_MAX)
        return found;
    // In the walk's order where the entries were ranked, so that the folders
    // the walk enters first are read first.
    std::vector<const EntryFacts*> folders;
    for (const EntryFacts& entry : entries) {
        if ((entry.attributes & kAttrBitDirectory) != 0 && !entry.isLink)
            folders.push_back(&entry);
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const EntryFacts* a, const EntryFacts* b) { return a->rank < b->rank; });
    if (folders.empty())
        return found;
    const auto parentPath = std::make_shared<const QByteArray>(path);
    bytes += static_cast<std::size_t>(path.size());
    for (const EntryFacts* folder : folders) {
        const EntryFacts& entry = *folder;
        auto child = std::make_shared<Job>();
        child->name = names.Name(entry.name);
        child->parentPath = parentPath;
        child->levelsBelow = levelsBelow - 1;
        child->identityKnown = true;
        child->expectedDevice = entry.device;
        child->expectedInode = entry.inode;
        bytes += sizeof(Job) + static_cast<std::size_t>(child->name.size());
        found.push_back(std::move(child));
    }
    return found;
}

// Claims the next slice of set, if one is left, and examines it; false when
// every slice was claimed.
bool PrefetchingDirectoryReader::ExamineOneSlice(SliceSet& set, const KeySlot& keys) {
    return set.examine.DoNext([&](std::size_t index) { ExamineSlice(set, index, keys); });
}

void PrefetchingDirectoryReader::ExamineSlice(SliceSet& set, std::size_t index,
                                              const KeySlot& keys) {
    if (stop_.load(std::memory_order_relaxed))
        return;
    SliceSet::Slice& slice = set.slices[index];
    const std::size_t begin = index * kSliceEntries;
    ExamineNames(set.examineFd, set.names, begin, std::min(begin + kSliceEntries, set.names.size()),
                 slice.entries);
    if (set.ranked && keys.maker && keys.generation == set.generation)
        slice.MakeKeys(keys.maker, set.foldersOnly, set.names);
}

// The ranks of a ranked folder's slices, merged in parts by this thread
// and whoever helps.
void PrefetchingDirectoryReader::RankSlices(SliceSet& set, const KeySlot& keys) {
    // A slice whose examiner had no key maker gets its keys here.
    for (std::size_t i = 0; i < set.count; ++i) {
        if (!set.slices[i].keysMade)
            set.slices[i].MakeKeys(keys.maker, set.foldersOnly, set.names);
    }
    set.PrepareParts();
    {
        const std::lock_guard lock(mutex_);
        set.partsReady.store(true, std::memory_order_release);
        WakeHelpers(set.partCount - 1);
    }
    set.MergeAllParts();
    {
        const std::lock_guard lock(mutex_);
        set.freeReady.store(true, std::memory_order_release);
        WakeHelpers(set.count - 1);
    }
    set.FreeClaimedSlices();
    set.WaitForFreedSlices();
    // The keys came from the examiners' heaps; their pages go back before
    // the reading thread builds the folder's records.
    if (set.names.size() >= kReturnKeysMemoryFrom)
        ReturnFreedMemory();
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
    const auto set = std::make_shared<SliceSet>(examineFd, names, keys, 2 * (workerCount_ + 1));
    const auto examine = [&](std::size_t index) { ExamineSlice(*set, index, keys); };
    {
        // However this is left, no helper is in a slice afterwards: the
        // slices read names and examineFd, which are the caller's.
        const PostedTask<SliceSet, ShortHoldMutex> posted(mutex_, sliced_, set,
                                                          {&set->examine, &set->merge});
        {
            const std::lock_guard lock(mutex_);
            WakeHelpers(set->count - 1);
        }
        for (std::size_t i = 0; i < set->count; ++i) {
            set->examine.WaitFor(i, examine);
            set->examine.RethrowIfFailed();
            if (set->ranked)
                continue;
            take(set->slices[i].entries);
            set->slices[i].entries = {};
        }
        if (set->ranked)
            RankSlices(*set, keys);
    }
    if (!set->ranked)
        return false;
    for (std::size_t i = 0; i < set->count; ++i) {
        set->ApplyRanks(i);
        take(set->slices[i].entries);
        set->slices[i].entries = {};
    }
    return true;
}

// The parts of one large folder's names, read at once: any thread claims
// the next part and reads it with a descriptor of its own; the thread
// reading the folder uses its own and joins the parts in order.
struct PrefetchingDirectoryReader::PartReadSet {
    struct Part {
        FolderNames names;
        bool complete = false;
    };

    PartReadSet(int fd, std::vector<std::uint64_t> partBounds)
        : readFd(fd),
          bounds(std::move(partBounds)),
          count(bounds.size() - 1),
          parts(std::make_unique<Part[]>(count)),
          items(count) {}

    // Claims the next part and reads it; false when none was left. readFd
    // is used only for a claimed part, which the reading thread waits for.
    bool ReadOnePart(bool byReadingThread) {
        return items.DoNext(
            [this, byReadingThread](std::size_t index) { ReadPart(index, byReadingThread); });
    }

    void ReadPart(std::size_t index, bool byReadingThread) {
        Part& part = parts[index];
        const int fd = byReadingThread ? readFd : openat(readFd, ".", kFolderOpenFlags);
        part.complete = fd >= 0 && ReadFolderPart(fd, bounds[index], bounds[index + 1], part.names);
        // Held until every part is read: without the room their growth left.
        part.names.bytes.shrink_to_fit();
        part.names.starts.shrink_to_fit();
        part.names.types.shrink_to_fit();
        if (!byReadingThread && fd >= 0)
            close(fd);
    }

    // Reads the parts that are left on the reading thread and waits for
    // the others; whether every part was read whole.
    bool ReadAllParts() {
        items.WaitForAll([this](std::size_t index) { ReadPart(index, true); });
        items.RethrowIfFailed();
        return std::all_of(parts.get(), parts.get() + count,
                           [](const Part& part) { return part.complete; });
    }

    void JoinInto(FolderNames& names) const {
        std::size_t bytes = 0;
        std::size_t entries = 0;
        for (std::size_t i = 0; i < count; ++i) {
            bytes += parts[i].names.bytes.size();
            entries += parts[i].names.size();
        }
        names.bytes.reserve(bytes);
        names.starts.reserve(entries);
        names.types.reserve(entries);
        for (std::size_t i = 0; i < count; ++i)
            AppendFolderNames(names, parts[i].names);
    }

    const int readFd;
    const std::vector<std::uint64_t> bounds;
    const std::size_t count;
    std::unique_ptr<Part[]> parts;
    SharedItems items;
};

std::shared_ptr<PrefetchingDirectoryReader::PartReadSet>
PrefetchingDirectoryReader::PartsToHelpWith() const {
    for (const std::shared_ptr<PartReadSet>& set : partReads_) {
        if (set->items.HasUnclaimed())
            return set;
    }
    return nullptr;
}

bool PrefetchingDirectoryReader::ReadNames(int readFd, FolderNames& names, off_t folderBytes) {
    const std::size_t readers = workerCount_ + 1;
    std::vector<std::uint64_t> bounds;
    std::shared_ptr<PartReadSet> set;
    try {
        if (workerCount_ > 0) {
            bounds = folderBytes >= 0 ? FolderPartBounds(readFd, folderBytes, readers)
                                      : FolderPartBounds(readFd, readers);
        }
        if (!bounds.empty())
            set = std::make_shared<PartReadSet>(readFd, std::move(bounds));
    } catch (...) {
        close(readFd);
        throw;
    }
    if (!set)
        return ReadFolderNames(readFd, names);
    bool complete = false;
    try {
        // However this is left, no helper reads a part afterwards.
        const PostedTask<PartReadSet, ShortHoldMutex> posted(mutex_, partReads_, set,
                                                             {&set->items});
        {
            const std::lock_guard lock(mutex_);
            WakeHelpers(set->count - 1);
        }
        complete = set->ReadAllParts();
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
    set->parts.reset();
    if (names.size() >= kReturnKeysMemoryFrom)
        ReturnFreedMemory();
    return true;
}

// What PosixDirectoryReader::ReadEntries would find in the folder at path,
// opened without following a link at its end. A folder without search
// permission fails here as there: its entries cannot be examined. A large
// folder is not read (false): the walk reads it when it gets there.
bool PrefetchingDirectoryReader::ReadAhead(Job& job, const QByteArray& path, FolderNames& names,
                                           std::vector<EntryFacts>& entries, KeySlot& keys,
                                           bool& ranked) {
    ranked = false;
    if (limits_.beforeReading)
        limits_.beforeReading(job.name);
    const int fd = open(path.constData(), kFolderOpenFlags);
    if (fd < 0)
        return false;
    struct stat st {};
    const int readFd =
        fstat(fd, &st) == 0 && st.st_size < kWalkReadsFrom ? openat(fd, ".", kFolderOpenFlags) : -1;
    if (readFd < 0) {
        close(fd);
        return false;
    }
    job.device = st.st_dev;
    job.inode = st.st_ino;
    const bool complete = ReadNames(readFd, names, st.st_size);
    if (complete) {
        ranked = ExamineAll(fd, names, keys, [&entries](std::vector<EntryFacts>& run) {
            if (entries.empty())
                entries = std::move(run);
            else
                entries.insert(entries.end(), run.begin(), run.end());
        });
    }
    close(fd);
    return complete && !stop_.load(std::memory_order_relaxed);
}

void PrefetchingDirectoryReader::Publish(Job& job, bool complete, FolderNames& names,
                                         std::vector<EntryFacts>& entries, std::size_t bytes) {
    job.state = Job::State::Done;
    job.complete = complete;
    if (complete) {
        job.names = std::move(names);
        job.entries = std::move(entries);
        job.bytes = bytes;
        heldBytes_ += bytes;
    }
    WakeWalk();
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
    std::unique_lock lock(mutex_);
    while (!stop_) {
        try {
            WorkOnce(lock, self, keys);
        } catch (...) {
            if (lock.owns_lock())
                lock.unlock();
            team_.Keep(std::current_exception());
            lock.lock();
        }
    }
}

// One turn of a worker, with the lock held on entry and on a normal exit.
void PrefetchingDirectoryReader::WorkOnce(std::unique_lock<ShortHoldMutex>& lock, std::size_t self,
                                          KeySlot& keys) {
    {
        if (const std::shared_ptr<PartReadSet> set = PartsToHelpWith()) {
            lock.unlock();
            while (set->ReadOnePart(false)) {
            }
            lock.lock();
            return;
        }
        if (const std::shared_ptr<SliceSet> set = SlicesToHelpWith()) {
            HelpWithSlices(lock, *set, keys);
            return;
        }
        const bool room = HasRoom();
        const std::shared_ptr<Job> job =
            room ? NextQueued(false) : (HasRoomForNext() ? NextQueued(true) : nullptr);
        if (!job) {
            (room ? idleForWork_ : idleForRoom_).push_back(self);
            lock.unlock();
            wake_[self]->acquire();
            lock.lock();
            return;
        }
        if (queued_ > 1)
            Wake(idleForWork_, 1);
        if (HasRoomToRefill() || (!room && HasRoomForNext()))
            Wake(idleForRoom_, 1);
        RunJob(lock, job, keys);
    }
}

// Reads the folder of a queued job, with the lock held on entry and exit
// but not while reading. A job that fails is handed over as not read, so
// that nobody waits for it, and the failure goes on to the caller.
void PrefetchingDirectoryReader::RunJob(std::unique_lock<ShortHoldMutex>& lock,
                                        const std::shared_ptr<Job>& job, KeySlot& keys) {
    const QByteArray path = *job->parentPath + '/' + job->name;
    job->parentPath.reset();
    job->state = Job::State::Running;
    job->AddQueuedBelow(0, 1);
    --queued_;
    ++held_;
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
        UpdateKeysAndUnlock(lock, keys);
        retired = {};
        bool ranked = false;
        complete = ReadAhead(*job, path, names, entries, keys, ranked);
        if (complete && keys.maker && !ranked)
            RankEntries(keys.maker, keys.foldersOnly, names, entries);
        bytes = FolderBytes(names, entries);
        if (complete)
            found = FindSubfolders(levelsBelow, names, entries, path, bytes);
    } catch (...) {
        if (!lock.owns_lock())
            lock.lock();
        FinishJob(*job, {}, false, names, entries, 0);
        throw;
    }
    lock.lock();
    FinishJob(*job, std::move(found), complete, names, entries, bytes);
}

void PrefetchingDirectoryReader::FinishJob(Job& job, std::vector<std::shared_ptr<Job>> found,
                                           bool complete, FolderNames& names,
                                           std::vector<EntryFacts>& entries, std::size_t bytes) {
    if (job.state == Job::State::Dropped) {
        --held_;
        WakeForRoom();
        return;
    }
    for (const std::shared_ptr<Job>& child : found)
        child->parent = &job;
    job.AddQueuedBelow(found.size(), 0);
    queued_ += found.size();
    job.found = std::move(found);
    Publish(job, complete, names, entries, bytes);
}

void PrefetchingDirectoryReader::UpdateKeysAndUnlock(std::unique_lock<ShortHoldMutex>& lock,
                                                     KeySlot& slot) {
    if (slot.generation == keyGeneration_) {
        lock.unlock();
        return;
    }
    slot.generation = keyGeneration_;
    slot.foldersOnly = rankFoldersOnly_;
    const EntryKeyMakers makers = keyMakers_;
    lock.unlock();
    slot.maker = makers ? makers() : EntryKeyMaker();
}

void PrefetchingDirectoryReader::UpdateKeys(KeySlot& slot) {
    std::unique_lock lock(mutex_);
    UpdateKeysAndUnlock(lock, slot);
}

void PrefetchingDirectoryReader::HelpWithSlices(std::unique_lock<ShortHoldMutex>& lock,
                                                SliceSet& set, KeySlot& slot) {
    UpdateKeysAndUnlock(lock, slot);
    while (ExamineOneSlice(set, slot)) {
    }
    while (set.MergeOnePart()) {
    }
    set.FreeClaimedSlices();
    lock.lock();
}

void PrefetchingDirectoryReader::RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) {
    const std::lock_guard lock(mutex_);
    keyMakers_ = std::move(makers);
    rankFoldersOnly_ = foldersOnly;
    ++keyGeneration_;
}

// Gives back what a job holds; a running one is left to its worker, which
// sees that it is no longer wanted.
void PrefetchingDirectoryReader::Drop(Job& first) {
    std::vector<std::shared_ptr<Job>> below = std::move(first.found);
    const auto dropOne = [this, &below](Job& job) {
        if (job.state == Job::State::Done) {
            --held_;
            heldBytes_ -= job.bytes;
            job.names = {};
            job.entries = {};
            job.bytes = 0;
        }
        if (job.state == Job::State::Queued)
            --queued_;
        job.state = Job::State::Dropped;
        job.parent = nullptr;
        job.queuedBelow = 0;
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

// A folder a worker has read whole, found by its trusted parent's entry and
// still that very folder, is entered without the walk opening it: its
// entries come from the worker, and the chain opens it only if it needs it.
bool PrefetchingDirectoryReader::Enter(const QByteArray& rawName) {
    std::unique_lock lock(mutex_);
    Level& parent = levels_.back();
    std::size_t index = parent.children.size();
    for (std::size_t i = parent.nextToUse; i < parent.children.size(); ++i) {
        if (parent.children[i] && parent.children[i]->name == rawName) {
            index = i;
            break;
        }
    }
    const Job* found = index < parent.children.size() ? parent.children[index].get() : nullptr;
    if (found != nullptr && found->state == Job::State::Done && found->complete &&
        found->identityKnown && found->device == found->expectedDevice &&
        found->inode == found->expectedInode) {
        chain_.EnterKnown(rawName, found->device, found->inode);
    } else {
        // Only the walk's thread changes the levels: the children stay put.
        lock.unlock();
        if (!chain_.Enter(rawName))
            return false;
        lock.lock();
    }
    std::shared_ptr<Job> own;
    if (index < parent.children.size()) {
        own = std::move(parent.children[index]);
        DropChildren(parent, index + 1);
    }
    levels_.push_back({rawName, std::move(own), {}, 0, 0, {}});
    return true;
}

void PrefetchingDirectoryReader::Leave() {
    {
        const std::lock_guard lock(mutex_);
        if (levels_.empty())
            return;
        Level& level = levels_.back();
        const std::size_t held = held_;
        DropLevel(level);
        levels_.pop_back();
        if (held_ < held)
            WakeForRoom();
    }
    chain_.Leave();
}

void PrefetchingDirectoryReader::WillEnter(const std::vector<QByteArray>& rawNames,
                                           std::int32_t levelsBelow) {
    if (workerCount_ == 0)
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
    const auto base = std::make_shared<const QByteArray>(CurrentPath());
    const bool openable = base->size() + 257 < PATH_MAX;
    level.children.reserve(rawNames.size());
    for (const QByteArray& name : rawNames) {
        std::shared_ptr<Job> job = found.take(name);
        if (!job && openable) {
            ++queued_;
            job = std::make_shared<Job>();
            job->name = name;
            job->parentPath = base;
        }
        if (job)
            job->levelsBelow = levelsBelow;
        level.children.push_back(std::move(job));
    }
    for (const std::shared_ptr<Job>& job : found)
        Drop(*job);
    if (Busy() == 0)
        Wake(idleForWork_.empty() && HasRoomForNext() ? idleForRoom_ : idleForWork_, 1);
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
        --queued_;
        return nullptr;
    }
    // Waiting, the walk helps with a large folder's slices, and reads a
    // folder of its own when it has descriptors to spare for it.
    while (job->state == Job::State::Running && !team_.Failed()) {
        if (const std::shared_ptr<SliceSet> set = SlicesToHelpWith()) {
            HelpWithSlices(lock, *set, walkKeys_);
            continue;
        }
        if (walkReadsAhead_ && HasRoom()) {
            if (const std::shared_ptr<Job> other = NextQueued(false)) {
                RunJob(lock, other, walkKeys_);
                continue;
            }
        }
        // A folder is read in microseconds: a short spin for the worker to
        // finish it costs less than sleeping and being woken.
        const std::size_t seen = published_.load(std::memory_order_relaxed);
        lock.unlock();
        for (int spin = 0; spin < kWalkSpins && published_.load(std::memory_order_relaxed) == seen;
             ++spin) {
            CpuRelax();
        }
        lock.lock();
        if (published_.load(std::memory_order_relaxed) != seen)
            continue;
        walkWaiting_ = true;
        lock.unlock();
        walkWake_.acquire();
        lock.lock();
    }
    if (job->state != Job::State::Done)
        return nullptr;
    --held_;
    heldBytes_ -= job->bytes;
    job->state = Job::State::Dropped;
    for (const std::shared_ptr<Job>& child : job->found)
        child->parent = nullptr;
    levels_.back().found = std::move(job->found);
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
        ForgetFound();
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
        const std::lock_guard lock(mutex_);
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

void PrefetchingDirectoryReader::ForgetFound() {
    const std::lock_guard lock(mutex_);
    Level& level = levels_.back();
    for (const std::shared_ptr<Job>& job : level.found)
        Drop(*job);
    level.found = {};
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
