// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading folders from the file system with worker threads that open, read
// and examine the folders the walk will enter next, and the folders found
// below them down to the walk's level limit, while the walk itself
// goes on in its own order on its own thread. The entries of a large folder
// are examined in slices by every thread that is free, and come out in the
// order one thread would have given them. The walk sees exactly what a
// PosixDirectoryReader would show it: a folder read ahead is used only when
// it is the very folder the walk entered (same device and inode), and
// anything a worker could not read is read again by the walk itself, so
// failures are found and reported as without workers.

#include <pthread.h>
#include <QByteArray>
#include <QString>
#include <atomic>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "scan/directory_reader.h"
#include "scan/find_record.h"
#include "scan/posix_directory_reader.h"
#include "util/shared_items.h"
#include "util/thread_safety.h"
#include "util/thread_team.h"

namespace zorvel {

// How many threads read folders for a ReadThreads setting: at most
// kMostReadThreads; 0 is the number of processors the calling thread may
// run on.
inline constexpr int kMostReadThreads = 16;
int ReadThreadCount(int setting);

// The reader for a run with that many reading threads: a plain
// PosixDirectoryReader for one.
std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads);

// How far the workers may read ahead of the walk. A thousand folders keep
// every worker busy on a warm tree; more only add to the peak, which comes
// while the walk holds a large folder and the workers fill the window.
struct ReadAheadLimits {
    std::size_t folders = 1024;
    std::size_t bytes = std::size_t{64} << 20;
    // Called on a reading thread before it reads a folder ahead: a test's
    // way to make a reading thread fail.
    std::function<void(const QByteArray& name)> beforeReading;
};

// A mutex that spins a little before it sleeps: the reader's lock is held
// only briefly, and a thread put to sleep and woken again for it costs more
// than the work done under it.
class CAPABILITY("mutex") ShortHoldMutex {
  public:
    ShortHoldMutex();
    ~ShortHoldMutex() { pthread_mutex_destroy(&mutex_); }
    ShortHoldMutex(const ShortHoldMutex&) = delete;
    ShortHoldMutex& operator=(const ShortHoldMutex&) = delete;
    void lock() ACQUIRE() { pthread_mutex_lock(&mutex_); }
    void unlock() RELEASE() { pthread_mutex_unlock(&mutex_); }

  private:
    pthread_mutex_t mutex_;
};

class PrefetchingDirectoryReader final : public DirectoryReader {
  public:
    // workers threads beside the walk's own, fewer when the descriptor
    // budget cannot give each of them two descriptors and leave the walk's
    // chain at least two.
    explicit PrefetchingDirectoryReader(std::size_t workers, ReadAheadLimits limits = {});
    ~PrefetchingDirectoryReader() override;
    PrefetchingDirectoryReader(const PrefetchingDirectoryReader&) = delete;
    PrefetchingDirectoryReader& operator=(const PrefetchingDirectoryReader&) = delete;

    bool OpenRoot(const QString& path) override;
    bool Enter(const QByteArray& rawName) override;
    void Leave() override;
    bool ReadEntries(const std::function<void(FindRecord&)>& visit) override;
    void WillEnter(const std::vector<QByteArray>& rawNames, std::int32_t levelsBelow) override;
    void RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) override;
    bool OutOfDescriptors() const override { return chain_.OutOfDescriptors(); }

    std::size_t Workers() const { return team_.Size(); }

  private:
    struct Job;
    struct SliceSet;
    struct PartReadSet;
    struct Level {
        QByteArray name;
        std::shared_ptr<Job> own;                    // this folder read ahead, if it was
        std::vector<std::shared_ptr<Job>> children;  // the subfolders to be entered
        std::size_t nextToTake = 0;                  // the next child a worker may read
        std::size_t nextToUse = 0;                   // the next child the walk may enter
        std::vector<std::shared_ptr<Job>> found;     // subfolders a worker found ahead
    };

    void Work(std::size_t self);
    std::shared_ptr<Job> NextQueued(bool onlyNext);
    bool HasRoomForNext() const;
    std::shared_ptr<SliceSet> SlicesToHelpWith() const;
    std::shared_ptr<PartReadSet> PartsToHelpWith() const;
    // Reads the names of the folder readFd (taken over and closed), as
    // ReadFolderNames does; a large folder in parts, by this thread and
    // idle workers at once. folderBytes is the folder's size from its stat,
    // when the caller has it (negative when not).
    bool ReadNames(int readFd, FolderNames& names, off_t folderBytes = -1);
    void ForgetFound();
    bool HasRoom() const;
    bool HasRoomToRefill() const;
    void Wake(std::vector<std::size_t>& idle, std::size_t count);
    std::size_t Busy() const;
    void WakeForRoom();
    void WakeWalk();
    void WakeHelpers(std::size_t helpers);
    // One thread's key maker, made again when the walk asks for another.
    struct KeySlot {
        std::uint64_t generation = 0;
        EntryKeyMaker maker;
        bool foldersOnly = false;
    };
    // Brings slot up to date with the walk's key makers. Entered with the
    // lock held, left with it released: a new key maker is made outside it.
    void UpdateKeysAndUnlock(std::unique_lock<ShortHoldMutex>& lock, KeySlot& slot);
    // The same, taking the lock for it.
    void UpdateKeys(KeySlot& slot);
    void WorkOnce(std::unique_lock<ShortHoldMutex>& lock, std::size_t self, KeySlot& keys);
    // Whether the folder was read whole; ranked tells whether its entries
    // came out ranked.
    bool ReadAhead(Job& job, const QByteArray& path, FolderNames& names,
                   std::vector<EntryFacts>& entries, KeySlot& keys, bool& ranked);
    void RunJob(std::unique_lock<ShortHoldMutex>& lock, const std::shared_ptr<Job>& job,
                KeySlot& keys);
    void FinishJob(Job& job, std::vector<std::shared_ptr<Job>> found, bool complete,
                   FolderNames& names, std::vector<EntryFacts>& entries, std::size_t bytes);
    void Publish(Job& job, bool complete, FolderNames& names, std::vector<EntryFacts>& entries,
                 std::size_t bytes);
    // The entries of names in the folder examineFd, in their order, handed
    // to take a run at a time; shared out in slices when there are many,
    // whose examiners then make their entries' keys too, so that the entries
    // come out ranked (true). keys is the calling thread's.
    bool ExamineAll(int examineFd, const FolderNames& names, KeySlot& keys,
                    const std::function<void(std::vector<EntryFacts>&)>& take);
    bool ExamineOneSlice(SliceSet& set, const KeySlot& keys);
    void ExamineSlice(SliceSet& set, std::size_t index, const KeySlot& keys);
    void RankSlices(SliceSet& set, const KeySlot& keys);
    // With the lock held on entry and exit: examines the slices of set that
    // are left, with slot's keys brought up to date, and merges the ranking
    // parts that are left.
    void HelpWithSlices(std::unique_lock<ShortHoldMutex>& lock, SliceSet& set, KeySlot& slot);
    bool ReadHere(const std::function<void(FindRecord&)>& visit);
    void Drop(Job& job);
    void DropChildren(Level& level, std::size_t end);
    void DropLevel(Level& level);
    static std::vector<std::shared_ptr<Job>> FindSubfolders(std::int32_t levelsBelow,
                                                            const FolderNames& names,
                                                            const std::vector<EntryFacts>& entries,
                                                            const QByteArray& path,
                                                            std::size_t& bytes);
    std::shared_ptr<Job> TakeOwnResult();
    QByteArray CurrentPath() const;
    void Retire(std::shared_ptr<Job> job);

    PosixDirectoryReader chain_;
    ReadAheadLimits limits_;
    bool walkReadsAhead_;
    std::vector<Level> levels_;  // guarded by mutex_
    std::size_t held_ = 0;       // jobs running or done and not yet used
    std::size_t queued_ = 0;     // jobs no worker has taken yet
    EntryKeyMakers keyMakers_;   // how folders read ahead are ranked, if they are
    bool rankFoldersOnly_ = false;
    std::uint64_t keyGeneration_ = 1;
    KeySlot walkKeys_;  // the walk's own, used only on its thread
    std::size_t heldBytes_ = 0;
    std::atomic<bool> stop_ = false;
    ShortHoldMutex mutex_;
    // Workers with nothing to do, waiting on their own semaphore, so that
    // work added wakes as many as it needs and no more: those that found no
    // folder to read, and those that found no room in the window.
    std::vector<std::size_t> idleForWork_;
    std::vector<std::size_t> idleForRoom_;
    std::vector<std::unique_ptr<std::counting_semaphore<>>> wake_;
    std::vector<std::shared_ptr<SliceSet>> sliced_;        // large folders being examined
    std::vector<std::shared_ptr<PartReadSet>> partReads_;  // large folders being read
    std::atomic<std::size_t> published_ = 0;               // folders and slices handed over so far
    bool walkWaiting_ = false;  // for a folder being read, or slices to help with
    // Counting: a failing worker wakes the walk too, whether it waits or not.
    std::counting_semaphore<> walkWake_{0};
    // Jobs the walk is done with, freed by a worker: their memory comes
    // mostly from the workers' heaps, and freeing it on the walk's thread
    // would wait for the workers' allocation locks. The walk gathers them
    // (retiring_, its own) and hands them over in batches (retired_,
    // guarded by mutex_).
    std::vector<std::shared_ptr<Job>> retiring_;
    std::size_t retiringBytes_ = 0;
    std::vector<std::shared_ptr<Job>> retired_;
    std::size_t retiredBytes_ = 0;
    std::size_t workerCount_ = 0;  // started; set before any worker runs
    ThreadTeam team_;              // last: its threads end before the rest goes
};

}  // namespace zorvel
