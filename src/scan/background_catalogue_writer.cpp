// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/background_catalogue_writer.h"

#include <chrono>

namespace zorvel {

namespace {

// Entries gathered before they are handed over at once.
constexpr std::size_t kBatchBytes = std::size_t{256} << 10;
// How long a wait for the writing thread lasts before it looks again.
constexpr auto kWaitStep = std::chrono::milliseconds(50);

std::size_t StepBytes(const CatalogueEntry& entry) {
    return sizeof(CatalogueEntry) + static_cast<std::size_t>(entry.rawName.size()) +
           entry.more.HeapBytes() + static_cast<std::size_t>(entry.checksum.size()) +
           static_cast<std::size_t>(entry.checksumKind.size()) * sizeof(QChar);
}

}  // namespace

BackgroundCatalogueWriter::BackgroundCatalogueWriter(std::unique_ptr<CatalogueWriter> inner)
    : inner_(std::move(inner)), team_([this] {
          // A failure wakes the walk, should it wait for room.
          const MutexLock lock(mutex_);
          room_.notify_all();
      }) {
    running_ = team_.Start(1, [this](std::size_t) { WriterThread(); }) == 1;
}

BackgroundCatalogueWriter::~BackgroundCatalogueWriter() {
    {
        const MutexLock lock(mutex_);
        for (const Batch& batch : queue_)
            queuedBytes_ -= batch.bytes;
        queue_.clear();
        finishing_ = true;
    }
    work_.notify_one();
    team_.JoinAll();
}

void BackgroundCatalogueWriter::Add(const CatalogueEntry& entry) {
    Queue(Step{entry, false}, StepBytes(entry));
}

void BackgroundCatalogueWriter::SetFolderState(std::int64_t id, CatalogueFolderState state) {
    CatalogueEntry folder;
    folder.id = id;
    folder.state = state;
    Queue(Step{std::move(folder), true}, sizeof(Step));
}

std::int64_t BackgroundCatalogueWriter::Commit(const CatalogueListing& info) {
    Finish();
    return inner_->Commit(info);
}

void BackgroundCatalogueWriter::Queue(Step step, std::size_t bytes) {
    if (!running_) {
        if (step.stateOnly)
            inner_->SetFolderState(step.entry.id, step.entry.state);
        else
            inner_->Add(step.entry);
        return;
    }
    filling_.steps.push_back(std::move(step));
    filling_.bytes += bytes;
    if (filling_.bytes >= kBatchBytes)
        HandOver();
}

// Queues the batch being filled, waiting while the thread is far behind;
// throws the thread's failure, once it has one.
void BackgroundCatalogueWriter::HandOver() {
    team_.RethrowIfFailed();
    if (filling_.steps.empty())
        return;
    MutexLock lock(mutex_);
    while (!queue_.empty() && queuedBytes_ + filling_.bytes > kMostQueuedBytes &&
           !failed_.load(std::memory_order_acquire))
        room_.wait_for(lock.Native(), kWaitStep);
    queuedBytes_ += filling_.bytes;
    queue_.push_back(std::move(filling_));
    filling_ = Batch{};
    lock.Unlock();
    work_.notify_one();
    team_.RethrowIfFailed();
}

// Hands over what is left, waits until all of it is written and ends the
// writing thread; the inner writer is the calling thread's after it.
void BackgroundCatalogueWriter::Finish() {
    if (!running_)
        return;
    HandOver();
    {
        MutexLock lock(mutex_);
        while ((!queue_.empty() || writing_) && !failed_.load(std::memory_order_acquire))
            room_.wait_for(lock.Native(), kWaitStep);
        finishing_ = true;
    }
    work_.notify_one();
    team_.JoinAll();
    running_ = false;
    team_.RethrowIfFailed();
}

void BackgroundCatalogueWriter::WriterThread() {
    MutexLock lock(mutex_);
    for (;;) {
        while (queue_.empty() && !finishing_)
            work_.wait(lock.Native());
        if (queue_.empty())
            return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.Unlock();
        if (!failed_.load(std::memory_order_relaxed) && !team_.Guard([&] { Write(batch); }))
            failed_.store(true, std::memory_order_release);
        // Its names are freed here, outside the lock.
        const std::size_t bytes = batch.bytes;
        batch = Batch{};
        lock.Lock();
        writing_ = false;
        queuedBytes_ -= bytes;
        room_.notify_one();
    }
}

void BackgroundCatalogueWriter::Write(const Batch& batch) {
    for (const Step& step : batch.steps) {
        if (step.stateOnly)
            inner_->SetFolderState(step.entry.id, step.entry.state);
        else
            inner_->Add(step.entry);
    }
}

}  // namespace zorvel
