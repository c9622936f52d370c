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
//
// This file is the worker team: the workers' loop, how they sleep and are
// woken, and the walk's side. Its rooms: the jobs and their window
// (read_ahead_jobs.h), the slices of a large folder (folder_slices.h), the
// hash-range parts of a folder read at once (folder_parts.h), the ranking
// of entries by the walk's keys (key_ranking.h).
//
// Locking: one mutex, mutex_, guards the job tree, the idle lists, the task
// boards, the key makers and the retired jobs (each marked GUARDED_BY); a
// function marked REQUIRES(mutex_) is entered and left with it held and
// lets go of it only inside a ShortHoldUnlock. A job's results, a slice's
// and a part's are written without the lock by the thread doing them and
// read by others only once they are handed over as done.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scan/directory_reader.h"
#include "scan/find_record.h"
#include "scan/folder_parts.h"
#include "scan/folder_slices.h"
#include "scan/key_ranking.h"
#include "scan/posix_directory_reader.h"
#include "scan/read_ahead_jobs.h"
#include "util/shared_items.h"
#include "util/short_hold_mutex.h"
#include "util/thread_safety.h"
#include "util/thread_team.h"
#include "util/wake_signal.h"

namespace zorvel {

// How many threads read folders for a ReadThreads setting: at most
// kMostReadThreads; 0 is the number of processors the calling thread may
// run on, at most kMostLocalReadThreads.
inline constexpr int kMostReadThreads = 64;
inline constexpr int kMostLocalReadThreads = 16;
int ReadThreadCount(int setting);

// The same for a run that lists folder: with 0, a folder on a network share
// or a FUSE file system, where each call waits on a server, is read by
// kShareReadThreads, however few the processors (at 1 ms a call, 64 threads
// list 20,000 entries in 1.2 s, 32 in 1.9 s, 16 in 3.5 s); on a local disk,
// as above.
inline constexpr int kShareReadThreads = 64;
int ReadThreadCount(int setting, const QString& folder);
// For a run that lists several folders: the share's count when any is on one.
int ReadThreadCount(int setting, const QStringList& folders);

// The reader for a run with that many reading threads (a setting, as
// ReadThreadCount takes it, for the folder listed): a plain
// PosixDirectoryReader for one. The descriptor budget may leave it fewer.
std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads, const QString& folder = {});
std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads, const QStringList& folders);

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
    void FinishWalk() override;
    void WillEnter(const std::vector<QByteArray>& rawNames, std::int32_t levelsBelow) override;
    void RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) override;
    void WalkBy(const WalkRules& rules) override;
    bool OutOfDescriptors() const override { return chain_.OutOfDescriptors(); }
    int CurrentFolderDescriptor() override { return chain_.CurrentFolderDescriptor(); }

    std::size_t Workers() const { return team_.Size(); }

  private:
    // Tells the workers to stop and joins them; again, it does nothing.
    void StopWorkers();
    using Job = ReadAheadJob;

    // The folder a reading thread read last, kept open while subfolders
    // found in it wait to be read: a thread that takes one of them opens it
    // relative to this descriptor, not by its whole path. One per thread,
    // so that a thread holds at most two descriptors, as before.
    struct HeldFolder {
        std::shared_ptr<const QByteArray> path;  // as its subfolders' jobs hold it
        int fd = -1;
        HeldFolder() = default;
        HeldFolder(const HeldFolder&) = delete;
        HeldFolder& operator=(const HeldFolder&) = delete;
        ~HeldFolder() { Close(); }
        void Close();
    };

    // The workers' side.
    void Work(std::size_t self);
    void WorkOnce(std::size_t self, KeySlot& keys, HeldFolder& held) REQUIRES(mutex_);
    // Reads the folder of a queued job, letting go of the lock meanwhile.
    void RunJob(const std::shared_ptr<Job>& job, KeySlot& keys, HeldFolder& held) REQUIRES(mutex_);
    // Whether the folder was read whole; ranked tells whether its entries
    // came out ranked. The folder is opened relative to held when held is
    // the folder it was found in (parent), by path otherwise; held is let
    // go of either way, and folderFd is the folder's descriptor when it was
    // read whole (the caller's to close or hold), -1 otherwise.
    bool ReadAhead(Job& job, const QByteArray& path,
                   const std::shared_ptr<const QByteArray>& parent, HeldFolder& held, int& folderFd,
                   FolderNames& names, std::vector<EntryFacts>& entries, KeySlot& keys,
                   bool& ranked);
    void FinishJob(Job& job, std::vector<std::shared_ptr<Job>> found, bool complete,
                   FolderNames& names, std::vector<EntryFacts>& entries, std::size_t bytes)
        REQUIRES(mutex_);
    // Whether slot is behind the walk's key makers; if so it takes their
    // generation and makers is set to make its maker from, outside the lock.
    bool KeysBehind(KeySlot& slot, EntryKeyMakers& makers) REQUIRES(mutex_);
    // Brings slot up to date with the walk's key makers.
    void UpdateKeys(KeySlot& slot) EXCLUDES(mutex_);
    // Examines the slices of set that are left, with slot's keys brought up
    // to date, merges the ranking parts that are left and frees keys.
    void HelpWithSlices(FolderSlices& set, KeySlot& slot) REQUIRES(mutex_);
    std::shared_ptr<FolderSlices> SlicesToHelpWith() const REQUIRES(mutex_);
    std::shared_ptr<FolderParts> PartsToHelpWith() const REQUIRES(mutex_);

    // Shared work, on any reading thread (the walk's too).
    // Reads the names of the folder readFd (taken over and closed), as
    // ReadFolderNames does; a large folder in parts, by this thread and
    // idle workers at once. folderBytes is the folder's size from its stat,
    // when the caller has it (negative when not).
    bool ReadNames(int readFd, FolderNames& names, off_t folderBytes = -1) EXCLUDES(mutex_);
    // The entries of names in the folder examineFd, in their order, handed
    // to take a run at a time; shared out in slices when there are many,
    // whose examiners then make their entries' keys too, so that the entries
    // come out ranked (true). keys is the calling thread's.
    bool ExamineAll(int examineFd, const FolderNames& names, KeySlot& keys,
                    const std::function<void(std::vector<EntryFacts>&)>& take) EXCLUDES(mutex_);
    void RankSlices(FolderSlices& set, const KeySlot& keys) EXCLUDES(mutex_);
    // The boards, for PostedTask, which takes mutex_ itself to touch them.
    TaskBoard<FolderSlices>& SliceBoard() NO_THREAD_SAFETY_ANALYSIS { return sliced_; }
    TaskBoard<FolderParts>& PartBoard() NO_THREAD_SAFETY_ANALYSIS { return partReads_; }

    // Waking.
    void Wake(std::vector<std::size_t>& idle, std::size_t count) REQUIRES(mutex_);
    std::size_t Busy() const REQUIRES(mutex_);
    void WakeForRoom() REQUIRES(mutex_);
    void WakeWalk() REQUIRES(mutex_);
    void WakeHelpers(std::size_t helpers) REQUIRES(mutex_);

    // The walk's side.
    std::shared_ptr<Job> TakeOwnResult() EXCLUDES(mutex_);
    bool ReadHere(const std::function<void(FindRecord&)>& visit);
    void Retire(std::shared_ptr<Job> job) EXCLUDES(mutex_);

    PosixDirectoryReader chain_;
    ReadAheadLimits limits_;
    bool walkReadsAhead_;
    std::atomic<bool> stop_ = false;
    ShortHoldMutex mutex_;
    JobTree tree_ GUARDED_BY(mutex_);
    // How folders read ahead are ranked, if they are, and which time of asking.
    EntryKeyMakers keyMakers_ GUARDED_BY(mutex_);
    bool rankFoldersOnly_ GUARDED_BY(mutex_) = false;
    // Which folders found ahead are read ahead in turn: those the walk enters.
    std::shared_ptr<const WalkRules> rules_ GUARDED_BY(mutex_) = std::make_shared<WalkRules>();
    std::uint64_t keyGeneration_ GUARDED_BY(mutex_) = 1;
    KeySlot walkKeys_;     // the walk's own, used only on its thread
    HeldFolder walkHeld_;  // likewise
    // Workers with nothing to do, waiting on their own wake signal, so that
    // work added wakes as many as it needs and no more: those that found no
    // folder to read, and those that found no room in the window.
    std::vector<std::size_t> idleForWork_ GUARDED_BY(mutex_);
    std::vector<std::size_t> idleForRoom_ GUARDED_BY(mutex_);
    std::vector<std::unique_ptr<WakeSignal>> wake_;        // made before any worker
    TaskBoard<FolderSlices> sliced_ GUARDED_BY(mutex_);    // large folders being examined
    TaskBoard<FolderParts> partReads_ GUARDED_BY(mutex_);  // large folders being read
    std::atomic<std::size_t> published_ = 0;               // folders and slices handed over so far
    // Whether the walk sleeps for a folder being read or slices to help with.
    bool walkWaiting_ GUARDED_BY(mutex_) = false;
    // Counting: a failing worker wakes the walk too, whether it waits or not.
    WakeSignal walkWake_;
    // Jobs the walk is done with, freed by a worker: their memory comes
    // mostly from the workers' heaps, and freeing it on the walk's thread
    // would wait for the workers' allocation locks. The walk gathers them
    // (retiring_, its own) and hands them over in batches (retired_).
    std::vector<std::shared_ptr<Job>> retiring_;
    std::size_t retiringBytes_ = 0;
    std::vector<std::shared_ptr<Job>> retired_ GUARDED_BY(mutex_);
    std::size_t retiredBytes_ GUARDED_BY(mutex_) = 0;
    // Started; set under the lock before any worker runs, read-only after.
    std::size_t workerCount_ = 0;
    ThreadTeam team_;  // last: its threads end before the rest goes
};

}  // namespace zorvel
