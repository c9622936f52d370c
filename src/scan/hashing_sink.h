// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listing with a checksum column: the walk's output goes through this
// sink, which hashes each listed file on threads of its own while the walk
// reads on, and hands the listing to the run's writer once every checksum
// is known, in the walk's order, with the files of equal checksums marked
// as duplicates. The checksums and the marks are the same at any number of
// threads: each file is read once, by whichever thread is free, and its
// result goes into its own record.
//
// The whole listing is held until its last file is hashed: a duplicate mark
// on a file depends on files found after it, and hashing is slower than
// holding the records by far.
//
// Threads: the hashing threads belong to the sink's ThreadTeam; the owner
// (the walk's thread) starts them with the listing, and they end, and are
// joined, once the listing is finished, cancelled or abandoned, or the sink
// is destroyed. With no threads (ReadThreads 1, or none started) the walk's
// thread hashes the files itself once the walk is done.
//
// Locking: mutex_ guards the jobs, the next job to take, the counts and the
// stop and close flags; a job's record is written by the thread that took
// it, without the lock, and read by the owner only once the job is marked
// done under the lock. The events are the owner's alone.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "scan/output_sink.h"
#include "scan/progress_view.h"
#include "util/checksum.h"
#include "util/file_hashing.h"
#include "util/thread_team.h"

namespace zorvel {

// Why a run with checksums stops early: not at all, at the user's Cancel
// (what was listed is kept), or for a failure (nothing is kept).
enum class HashingStop { None, Cancel, Abandon };

class HashingSink final : public OutputSink {
  public:
    // threads: hashing threads to start (0: the walk's thread hashes).
    // stopRequested is asked on the owning thread while the sink waits.
    HashingSink(OutputSink& writer, ChecksumKind kind, std::size_t threads, ProgressView& progress,
                std::function<HashingStop()> stopRequested);
    ~HashingSink() override;
    HashingSink(const HashingSink&) = delete;
    HashingSink& operator=(const HashingSink&) = delete;

    // After the walk: waits until every file is hashed (or hashes them),
    // showing the progress and letting a Cancel in. False when stopped
    // early; a failure a hashing thread kept is thrown here.
    bool Finish();
    // Bytes read and hashed so far.
    std::uint64_t BytesHashed() const { return hashed_.load(std::memory_order_relaxed); }
    // The files that could not be read, by path, in the listing's order.
    std::vector<QString> UnreadableFiles() EXCLUDES(mutex_);

    void BeginListing() override;
    void BeginRoot(std::int32_t position, const QString& rootPath) override;
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order, const QString& summaryLine) override;
    void HandOverFolderBlock(const QString& folderPath, std::vector<FileRecord>&& entries,
                             std::vector<std::int32_t>&& order,
                             const QString& summaryLine) override;
    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;
    // Hands over the whole listing, every checksum known.
    void EndListing() override;
    // Hands over the listing as far as its checksums are known.
    void CancelListing() override;
    void AbandonListing() override;
    const OutputStatus& Status() const override { return writer_.Status(); }

  private:
    enum class EventKind { Root, Block, Heading, Line };
    struct Event {
        EventKind kind = EventKind::Block;
        QString path;
        std::vector<FileRecord> entries;
        std::vector<std::int32_t> order;
        QString summary;
        std::int32_t position = 0;  // of a root
        // The jobs of this event's files: [firstJob, endJob).
        std::size_t endJob = 0;
    };
    struct Job {
        QByteArray path;
        FileRecord* record = nullptr;
        HashOutcome outcome = HashOutcome::Stopped;
        bool done = false;
    };

    Event& AddPlainEvent(EventKind kind, const QString& path);
    void AddJobs(Event& event, const QByteArray& folder);
    void AddJob(FileRecord& record, QByteArray path) EXCLUDES(mutex_);
    void Work() EXCLUDES(mutex_);
    // Takes the next job; false when there is none to take now.
    bool TakeJob(std::size_t& index, QByteArray& path, FileRecord*& record) REQUIRES(mutex_);
    void RunJob(std::size_t index, const QByteArray& path, FileRecord& record,
                std::span<char> buffer, const std::function<void(std::uint64_t)>& progressed)
        EXCLUDES(mutex_);
    bool HashOnOwner() EXCLUDES(mutex_);
    void StopThreads() EXCLUDES(mutex_);
    // Shows the progress when a while has passed; true when the run asks
    // to stop.
    bool LookIn();
    void MarkDuplicates(std::size_t events);
    void HandOver(std::size_t events);
    // How many events from the first have all their files hashed.
    std::size_t EventsHashed() EXCLUDES(mutex_);
    QByteArray TreeFolderBytes(std::int32_t level) const;

    OutputSink& writer_;
    ChecksumKind kind_;
    std::size_t threadCount_;
    ProgressView& progress_;
    std::function<HashingStop()> stopRequested_;
    HashingStop stopped_ = HashingStop::None;

    std::deque<Event> events_;
    // Tree-style: the listed folder's bytes and the folders on the branch.
    QByteArray treeRoot_;
    std::vector<QByteArray> treeFolders_;

    Mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_ GUARDED_BY(mutex_);
    std::size_t nextJob_ GUARDED_BY(mutex_) = 0;
    std::size_t jobsDone_ GUARDED_BY(mutex_) = 0;
    // Every job before this one is done.
    std::size_t firstOpen_ GUARDED_BY(mutex_) = 0;
    bool closed_ GUARDED_BY(mutex_) = false;
    std::atomic<bool> stop_ = false;
    std::atomic<std::uint64_t> hashed_ = 0;
    std::uint64_t toHash_ GUARDED_BY(mutex_) = 0;
    bool walkDone_ = false;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceShown_;
    ThreadTeam team_;
};

}  // namespace zorvel
