#pragma once
// Reading folders from the file system with worker threads that open, read
// and examine the folders the walk will enter next, and the folders found
// below them down to the walk's level limit, while the walk itself
// goes on in its own order on its own thread. The walk sees exactly what a
// PosixDirectoryReader would show it: a folder read ahead is used only when
// it is the very folder the walk entered (same device and inode), and
// anything a worker could not read is read again by the walk itself, so
// failures are found and reported as without workers.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/directory_reader.h"
#include "scan/find_record.h"
#include "scan/posix_directory_reader.h"

namespace zorvel {

// How many threads read folders for a ReadThreads setting: at most
// kMostReadThreads; 0 is the hardware's concurrency, but no more than
// kMostAutomaticReadThreads, beyond which the workers' hand-over to the walk
// costs more than they save.
inline constexpr int kMostReadThreads = 16;
inline constexpr int kMostAutomaticReadThreads = 4;
int ReadThreadCount(int setting);

// The reader for a run with that many reading threads: a plain
// PosixDirectoryReader for one.
std::unique_ptr<DirectoryReader> MakeFolderReader(int readThreads);

// How far the workers may read ahead of the walk.
struct ReadAheadLimits {
    std::size_t folders = 1024;
    std::size_t bytes = std::size_t{64} << 20;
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
    bool OutOfDescriptors() const override { return chain_.OutOfDescriptors(); }

    std::size_t Workers() const { return workers_.size(); }

  private:
    struct Job;
    struct Level {
        QByteArray name;
        std::shared_ptr<Job> own;                    // this folder read ahead, if it was
        std::vector<std::shared_ptr<Job>> children;  // the subfolders to be entered
        std::size_t nextToTake = 0;                  // the next child a worker may read
        std::size_t nextToUse = 0;                   // the next child the walk may enter
        std::vector<std::shared_ptr<Job>> found;     // subfolders a worker found ahead
    };

    void Work();
    std::shared_ptr<Job> NextQueued();
    bool HasRoom() const;
    void Drop(Job& job);
    void DropChildren(Level& level, std::size_t end);
    void DropLevel(Level& level);
    void FindSubfolders(Job& job, const QByteArray& path);
    std::shared_ptr<Job> TakeOwnResult();
    QByteArray CurrentPath() const;

    PosixDirectoryReader chain_;
    ReadAheadLimits limits_;
    std::vector<Level> levels_;  // guarded by mutex_
    std::size_t held_ = 0;       // jobs running or done and not yet used
    std::size_t heldBytes_ = 0;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
};

}  // namespace zorvel
