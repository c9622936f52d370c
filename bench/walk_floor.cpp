// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a parallel walk: threads that only open every folder, read
// its entries with getdents64 and fstatat each of them (a large folder's in
// pieces shared by every thread), and do nothing else. No listing can be made faster than this on
// the same tree; the other benchmarks compare the program with it.
//
// Usage: walk_floor [--threads N] DIR
// Prints the entries examined and the wall time; N defaults to 8.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A folder read, its descriptor open until the last of its names is
// examined.
struct ReadFolder {
    std::string path;
    int fd = -1;
    std::vector<std::string> names;
    ~ReadFolder() {
        if (fd >= 0)
            close(fd);
    }
};

// A piece of work: a folder to read, or names of a folder read to examine
// (a large folder is cut into pieces, so that every thread examines it).
struct Task {
    std::string folder;
    std::shared_ptr<ReadFolder> read;
    std::size_t first = 0;
    std::size_t last = 0;
};

constexpr std::size_t kNamesPerTask = 512;

// Tasks still to do, and how many threads are doing one: the walk is over
// when both are none.
class TaskQueue {
  public:
    void Push(Task task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    // The next task, or false once every task is done.
    bool Take(Task& task) {
        std::unique_lock lock(mutex_);
        --busy_;
        if (busy_ == 0 && tasks_.empty())
            wake_.notify_all();
        wake_.wait(lock, [this] { return !tasks_.empty() || busy_ == 0; });
        if (tasks_.empty())
            return false;
        task = std::move(tasks_.back());
        tasks_.pop_back();
        ++busy_;
        return true;
    }

    void SetBusy(int threads) { busy_ = threads; }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> tasks_;
    int busy_ = 0;
};

struct linux_dirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Examines names [first, last) of a folder read; queues its subfolders.
long Examine(const ReadFolder& read, std::size_t first, std::size_t last, TaskQueue& queue) {
    long entries = 0;
    for (std::size_t i = first; i < last; ++i) {
        struct stat st {};
        if (fstatat(read.fd, read.names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        ++entries;
        if (S_ISDIR(st.st_mode)) {
            Task task;
            task.folder = read.path;
            task.folder += '/';
            task.folder += read.names[i];
            queue.Push(std::move(task));
        }
    }
    return entries;
}

// Opens and reads a folder, queues all but the first piece of its names
// and examines that one.
long Read(const std::string& path, TaskQueue& queue, std::vector<char>& buffer) {
    auto read = std::make_shared<ReadFolder>();
    read->path = path;
    read->fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (read->fd < 0)
        return 0;
    for (;;) {
        const long got = syscall(SYS_getdents64, read->fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const linux_dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            if (!IsDotOrDotDot(entry->d_name))
                read->names.emplace_back(entry->d_name);
        }
    }
    const std::size_t count = read->names.size();
    for (std::size_t first = kNamesPerTask; first < count; first += kNamesPerTask)
        queue.Push({{}, read, first, std::min(count, first + kNamesPerTask)});
    return Examine(*read, 0, std::min(count, kNamesPerTask), queue);
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 8;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else
            root = argv[i];
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: walk_floor [--threads N] DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    TaskQueue queue;
    queue.SetBusy(threads);
    queue.Push({root, {}, 0, 0});
    std::atomic<long> entries{0};
    std::vector<std::thread> team;
    for (int t = 0; t < threads; ++t) {
        team.emplace_back([&queue, &entries] {
            std::vector<char> buffer(64 * 1024);
            Task task;
            long mine = 0;
            while (queue.Take(task)) {
                if (task.read)
                    mine += Examine(*task.read, task.first, task.last, queue);
                else
                    mine += Read(task.folder, queue, buffer);
                task = {};
            }
            entries += mine;
        });
    }
    for (std::thread& thread : team)
        thread.join();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld entries, %d threads, %.1f ms\n", entries.load(), threads, ms);
    return 0;
}
