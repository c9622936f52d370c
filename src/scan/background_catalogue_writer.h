// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a listing being kept on a thread of its own while the walk reads
// on: the walk hands its entries over in batches, in the order it read
// them, and waits only while the batches queued hold more than
// kMostQueuedBytes. A failure of the store is thrown on the walk's thread
// at its next hand-over (or at the commit), as the store's own would have
// been, and ends the run the same way. When the system starts no thread for
// it, the walk's thread writes the entries itself.
//
// Locking: the queue, its bytes and the finishing flag are guarded by
// mutex_; the batch being filled is the walk's alone; the inner writer is
// used by one thread at a time (the writing thread while it runs, then the
// walk's for the commit).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "scan/catalogue_store.h"
#include "util/thread_team.h"

namespace zorvel {

class BackgroundCatalogueWriter final : public CatalogueWriter {
  public:
    // The memory the queued entries may hold before the walk waits.
    static constexpr std::size_t kMostQueuedBytes = std::size_t{4} << 20;

    explicit BackgroundCatalogueWriter(std::unique_ptr<CatalogueWriter> inner);
    // Ends the writing thread; whatever was not committed is dropped.
    ~BackgroundCatalogueWriter() override;
    BackgroundCatalogueWriter(const BackgroundCatalogueWriter&) = delete;
    BackgroundCatalogueWriter& operator=(const BackgroundCatalogueWriter&) = delete;

    void Add(const CatalogueEntry& entry) override;
    void SetFolderState(std::int64_t id, CatalogueFolderState state) override;
    // Waits until every entry handed over is written, then commits on the
    // calling thread.
    std::int64_t Commit(const CatalogueListing& info) override;

  private:
    struct Step {
        CatalogueEntry entry;  // a folder's state: only its id and state
        bool stateOnly = false;
    };
    struct Batch {
        std::vector<Step> steps;
        std::size_t bytes = 0;
    };

    void Queue(Step step, std::size_t bytes);
    void HandOver();
    void Finish();
    void WriterThread();
    void Write(const Batch& batch);

    std::unique_ptr<CatalogueWriter> inner_;
    Batch filling_;  // the walk's thread only
    Mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<Batch> queue_ GUARDED_BY(mutex_);
    std::size_t queuedBytes_ GUARDED_BY(mutex_) = 0;
    // Set while the thread writes a batch it took off the queue.
    bool writing_ GUARDED_BY(mutex_) = false;
    bool finishing_ GUARDED_BY(mutex_) = false;
    std::atomic<bool> failed_{false};
    bool running_ = false;  // the walk's thread only
    ThreadTeam team_;       // last: its thread ends before the rest goes
};

}  // namespace zorvel
