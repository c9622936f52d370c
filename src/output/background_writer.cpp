// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/background_writer.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "settings/message_ids.h"

namespace zorvel {

namespace {

// A batch goes over once it makes about this many lines: few enough
// hand-overs to cost nothing, small enough that the writer starts early.
constexpr std::size_t kBatchWeight = 1024;
// How far the walk may run ahead of the writer, in lines and in the memory
// the queued batches hold (a single folder larger than this still goes over
// whole). The bytes bound a deep branch, whose every folder carries its
// whole path: counted in lines, the queue held thousands of them.
constexpr std::size_t kMostQueuedWeight = 32768;
constexpr std::size_t kMostQueuedBytes = std::size_t{8} << 20;
// How often a waiting walk gives the view the keep-alives it is owed.
constexpr std::chrono::milliseconds kWaitStep{10};

// How many steps ahead of the one being written the writing thread fetches
// the records of a batch (folders, or lines of a tree), and their names
// half as far ahead: a name's place is known once its record is in.
constexpr std::size_t kFetchSteps = 2;
constexpr std::size_t kFetchLines = 8;
constexpr std::size_t kFetchBlockRecords = 64;

void FetchRecord(const FileRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    for (std::size_t line = 0; line < sizeof(FileRecord); line += 64)
        __builtin_prefetch(bytes + line);
}

void FetchName(const FileRecord& record) {
    __builtin_prefetch(record.Name.constData());
}

std::size_t TextBytes(const QString& text) {
    return static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
}

// About what a queued record holds, its texts included.
std::size_t RecordBytes(const FileRecord& record) {
    return sizeof(FileRecord) + TextBytes(record.Name) + record.ShortName.HeapBytes() +
           record.RawName.HeapBytes() + record.More.HeapBytes();
}

}  // namespace

BackgroundWriter::BackgroundWriter(const OutputContext& context, const MakeWriter& make)
    : keepAlive_(context.keepAlive),
      owner_(std::this_thread::get_id()),
      outOfMemory_(context.messages.msg(kMsgOutOfMemory)) {
    OutputContext writerContext = context;
    if (keepAlive_) {
        writerContext.keepAlive = [this] {
            if (std::this_thread::get_id() == owner_)
                keepAlive_();
            else
                owedKeepAlives_.fetch_add(1, std::memory_order_relaxed);
        };
    }
    writer_ = make(writerContext);
}

BackgroundWriter::~BackgroundWriter() {
    if (Running())
        Drain();
}

void BackgroundWriter::BeginListing() {
    if (Running())
        Drain();
    owner_ = std::this_thread::get_id();
    failed_.store(false, std::memory_order_relaxed);
    published_.Clear();
    writer_->BeginListing();
    if (writer_->Status().Failed())
        return;
    {
        const MutexLock lock(mutex_);
        finishing_ = false;
    }
    team_ = std::make_unique<ThreadTeam>();
    running_ = team_->Start(1, [this](std::size_t) { WriterThread(); }) == 1;
    if (!running_)
        team_.reset();
}

void BackgroundWriter::WriteFolderBlock(const QString& folderPath,
                                        std::span<const FileRecord> entries,
                                        std::span<const std::int32_t> order,
                                        const QString& summaryLine) {
    if (!Running()) {
        writer_->WriteFolderBlock(folderPath, entries, order, summaryLine);
        return;
    }
    AddBlock(Block{
        folderPath, {entries.begin(), entries.end()}, {order.begin(), order.end()}, summaryLine});
}

void BackgroundWriter::HandOverFolderBlock(const QString& folderPath,
                                           std::vector<FileRecord>&& entries,
                                           std::vector<std::int32_t>&& order,
                                           const QString& summaryLine) {
    if (!Running()) {
        writer_->WriteFolderBlock(folderPath, entries, order, summaryLine);
        return;
    }
    AddBlock(Block{folderPath, std::move(entries), std::move(order), summaryLine});
}

void BackgroundWriter::WriteFolderHeading(const QString& folderPath) {
    if (!Running()) {
        writer_->WriteFolderHeading(folderPath);
        return;
    }
    const auto index = static_cast<std::int32_t>(filling_.headings.size());
    filling_.headings.push_back(folderPath);
    Add(StepKind::Heading, index, 1, TextBytes(folderPath));
}

void BackgroundWriter::BeginRoot(std::int32_t position, const QString& rootPath) {
    if (!Running()) {
        writer_->BeginRoot(position, rootPath);
        return;
    }
    const auto index = static_cast<std::int32_t>(filling_.roots.size());
    filling_.roots.push_back(Root{position, rootPath});
    Add(StepKind::Root, index, 1, TextBytes(rootPath));
}

void BackgroundWriter::WriteFileLine(const FileRecord& entry) {
    if (!Running()) {
        writer_->WriteFileLine(entry);
        return;
    }
    const auto index = static_cast<std::int32_t>(filling_.lines.size());
    filling_.lines.push_back(entry);
    Add(StepKind::Line, index, 1, RecordBytes(entry));
}

void BackgroundWriter::WriteDirectoryLine(std::int32_t index) {
    if (!Running()) {
        writer_->WriteDirectoryLine(index);
        return;
    }
    Add(StepKind::DirectoryLine, index, 1, sizeof(Step));
}

void BackgroundWriter::EndListing() {
    if (Running())
        Drain();
    // A failure the walk had not seen yet ends the listing as the run driver
    // ends a failed one.
    if (failed_.load(std::memory_order_acquire))
        writer_->AbandonListing();
    else
        writer_->EndListing();
}

void BackgroundWriter::CancelListing() {
    if (Running())
        Drain();
    writer_->CancelListing();
}

void BackgroundWriter::AbandonListing() {
    if (Running())
        Drain();
    writer_->AbandonListing();
}

const OutputStatus& BackgroundWriter::Status() const {
    if (failed_.load(std::memory_order_acquire))
        return published_;
    return Running() ? fine_ : writer_->Status();
}

void BackgroundWriter::AddBlock(Block block) {
    const auto index = static_cast<std::int32_t>(filling_.blocks.size());
    const std::size_t weight = block.order.size() + 3;
    std::size_t bytes = sizeof(Block) + TextBytes(block.path) + TextBytes(block.summary) +
                        block.order.capacity() * sizeof(std::int32_t) +
                        (block.entries.capacity() - block.entries.size()) * sizeof(FileRecord);
    for (const FileRecord& record : block.entries)
        bytes += RecordBytes(record);
    filling_.blocks.push_back(std::move(block));
    Add(StepKind::Block, index, weight, bytes);
}

void BackgroundWriter::Add(StepKind kind, std::int32_t index, std::size_t weight,
                           std::size_t bytes) {
    filling_.steps.push_back(Step{kind, index});
    filling_.weight += weight;
    filling_.bytes += bytes + sizeof(Step);
    if (filling_.weight >= kBatchWeight || filling_.bytes >= kMostQueuedBytes / 8)
        HandOver();
}

// Queues the batch being filled; waits while the writer is far behind.
void BackgroundWriter::HandOver() {
    if (filling_.steps.empty())
        return;
    if (failed_.load(std::memory_order_acquire)) {
        filling_ = Batch{};
        return;
    }
    MutexLock lock(mutex_);
    while (queued_ > 0 && (queued_ + filling_.weight > kMostQueuedWeight ||
                           queuedBytes_ + filling_.bytes > kMostQueuedBytes)) {
        room_.wait_for(lock.Native(), kWaitStep);
        lock.Unlock();
        PayKeepAlives();
        lock.Lock();
    }
    queued_ += filling_.weight;
    queuedBytes_ += filling_.bytes;
    queue_.push_back(std::move(filling_));
    filling_ = Batch{};
    lock.Unlock();
    work_.notify_one();
    PayKeepAlives();
}

// Hands over what is left, waits until all of it is written and ends the
// writing thread.
void BackgroundWriter::Drain() {
    HandOver();
    MutexLock lock(mutex_);
    while (queued_ > 0) {
        room_.wait_for(lock.Native(), kWaitStep);
        lock.Unlock();
        PayKeepAlives();
        lock.Lock();
    }
    finishing_ = true;
    lock.Unlock();
    work_.notify_one();
    team_->JoinAll();
    team_.reset();
    running_ = false;
    PayKeepAlives();
}

void BackgroundWriter::PayKeepAlives() {
    for (int owed = owedKeepAlives_.exchange(0, std::memory_order_relaxed); owed > 0; --owed)
        keepAlive_();
}

void BackgroundWriter::WriterThread() {
    MutexLock lock(mutex_);
    for (;;) {
        while (queue_.empty() && !finishing_)
            work_.wait(lock.Native());
        if (queue_.empty())
            return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        lock.Unlock();
        if (!failed_.load(std::memory_order_relaxed))
            WriteBatch(batch);
        // Its records are freed here, outside the lock: the walk has enough
        // to do, and the allocator takes them back to its heap.
        const std::size_t weight = batch.weight;
        const std::size_t bytes = batch.bytes;
        batch = {};
        lock.Lock();
        queued_ -= weight;
        queuedBytes_ -= bytes;
        room_.notify_one();
    }
}

// The records of a batch were made on the walk's thread: the writing
// thread fetches those of the steps ahead while it writes one, instead of
// waiting on another processor's cache at the first touch of each record
// and of its name.
void BackgroundWriter::FetchAhead(const Batch& batch, std::size_t at) const {
    const auto fetch = [&batch](std::size_t index, void (*what)(const FileRecord&)) {
        if (index >= batch.steps.size())
            return;
        const Step& step = batch.steps[index];
        if (step.kind == StepKind::Block) {
            // A small folder's records whole; a larger one's first only,
            // which are in their order and lead the way for the rest.
            const std::vector<FileRecord>& entries =
                batch.blocks[static_cast<std::size_t>(step.index)].entries;
            const std::size_t count = std::min(entries.size(), kFetchBlockRecords);
            for (std::size_t i = 0; i < count; ++i)
                what(entries[i]);
        } else if (step.kind == StepKind::Line) {
            what(batch.lines[static_cast<std::size_t>(step.index)]);
        }
    };
    const bool lines = batch.steps[at].kind == StepKind::Line;
    const std::size_t ahead = lines ? kFetchLines : kFetchSteps;
    fetch(at + ahead, FetchRecord);
    fetch(at + ahead / 2, FetchName);
}

void BackgroundWriter::WriteBatch(const Batch& batch) {
    try {
        for (std::size_t at = 0; at < batch.steps.size(); ++at) {
            const Step& step = batch.steps[at];
            FetchAhead(batch, at);
            switch (step.kind) {
                case StepKind::Block: {
                    const Block& block = batch.blocks[static_cast<std::size_t>(step.index)];
                    writer_->WriteFolderBlock(block.path, block.entries, block.order,
                                              block.summary);
                    break;
                }
                case StepKind::Heading:
                    writer_->WriteFolderHeading(
                        batch.headings[static_cast<std::size_t>(step.index)]);
                    break;
                case StepKind::Line:
                    writer_->WriteFileLine(batch.lines[static_cast<std::size_t>(step.index)]);
                    break;
                case StepKind::DirectoryLine:
                    writer_->WriteDirectoryLine(step.index);
                    break;
                case StepKind::Root: {
                    const Root& root = batch.roots[static_cast<std::size_t>(step.index)];
                    writer_->BeginRoot(root.position, root.path);
                    break;
                }
            }
            if (writer_->Status().Failed()) {
                Publish(writer_->Status().Reason());
                return;
            }
        }
    } catch (...) {
        // Whatever failed (memory, a thread the line makers could not get),
        // the walk sees it as the output's failure and ends the run.
        Publish(FailureText(std::current_exception(), outOfMemory_));
    }
}

// Only the writing thread publishes, once; the walk reads published_ only
// after it has seen failed_.
void BackgroundWriter::Publish(const QString& reason) {
    published_.Fail(reason);
    failed_.store(true, std::memory_order_release);
}

}  // namespace zorvel
