// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes and writes a listing's lines on a thread of their own while the walk
// reads on: the walk hands the writer's calls over in batches, and the writer
// gets them in the very order the walk made them, so the file is the same
// byte for byte. For file writers only: a printer or a PDF page draws on the
// thread that owns it. When the system starts no thread for it, the walk's
// thread writes the lines itself.
//
// Locking: the queue and its counts are guarded by mutex_; the batch being
// filled is the walk's alone, the writer is used by one thread at a time
// (the writing thread while it runs, else the walk's).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "output/output_context.h"
#include "scan/output_sink.h"
#include "util/thread_safety.h"
#include "util/thread_team.h"

namespace zorvel {

class BackgroundWriter final : public OutputSink {
  public:
    using MakeWriter = std::function<std::unique_ptr<OutputSink>(const OutputContext& context)>;

    // The writer is made by make from context; a keep-alive it asks for on
    // its own thread is owed to the run's view and given on the walk's
    // thread, so that the view sees as many as a one-thread run gives it.
    BackgroundWriter(const OutputContext& context, const MakeWriter& make);
    ~BackgroundWriter() override;

    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Opens the output on the calling thread (a FIFO's wait keeps the view
    // alive there), then starts the writing thread.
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
    // Both wait until everything handed over is written, then end the
    // listing on the calling thread.
    void EndListing() override;
    void CancelListing() override;
    void AbandonListing() override;
    // A failure of the writer is seen here soon after it happens; once the
    // thread has ended, the writer's own status.
    const OutputStatus& Status() const override;

  private:
    enum class StepKind : std::uint8_t { Block, Heading, Line, DirectoryLine, Root };
    struct Step {
        StepKind kind;
        std::int32_t index;  // into the batch's blocks, headings or lines; a row
    };
    struct Block {
        QString path;
        std::vector<FileRecord> entries;
        std::vector<std::int32_t> order;
        QString summary;
    };
    struct Root {
        std::int32_t position;
        QString path;
    };
    struct Batch {
        std::vector<Step> steps;
        std::vector<Block> blocks;
        std::vector<QString> headings;
        std::vector<Root> roots;
        std::vector<FileRecord> lines;
        std::size_t weight = 0;  // about how many lines it makes
        std::size_t bytes = 0;   // about how much memory it holds
    };

    bool Running() const { return running_; }
    void AddBlock(Block block);
    void Add(StepKind kind, std::int32_t index, std::size_t weight, std::size_t bytes);
    void HandOver();
    void Drain();
    void PayKeepAlives();
    void WriterThread();
    void WriteBatch(const Batch& batch);
    void FetchAhead(const Batch& batch, std::size_t at) const;
    void Publish(const QString& reason);

    KeepAliveCall keepAlive_;
    std::thread::id owner_;
    std::unique_ptr<OutputSink> writer_;
    QString outOfMemory_;

    Batch filling_;  // the walk's thread only
    Mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;
    std::deque<Batch> queue_ GUARDED_BY(mutex_);
    std::size_t queued_ GUARDED_BY(mutex_) = 0;       // weight handed over and not yet written
    std::size_t queuedBytes_ GUARDED_BY(mutex_) = 0;  // and the memory it holds
    bool finishing_ GUARDED_BY(mutex_) = false;
    bool running_ = false;  // the walk's thread only
    std::unique_ptr<ThreadTeam> team_;

    std::atomic<int> owedKeepAlives_{0};
    std::atomic<bool> failed_{false};
    // Set once, before failed_, by whichever thread saw the failure first.
    OutputStatus published_;
    OutputStatus fine_;
};

}  // namespace zorvel
