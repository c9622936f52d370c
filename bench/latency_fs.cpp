// SPDX-License-Identifier: GPL-3.0-or-later
// A file system that stands in for a network share: it shows a real folder
// as it is, read only, and waits a set time on every lookup, getattr,
// opendir, readdir and open, as a share waits one round trip to its server
// on each. The kernel keeps no attributes or entries between calls (like a
// share mounted with actimeo=0), and readdirplus is off, so every stat is
// a call that waits.
//
// Usage: latency_fs SOURCE MOUNTPOINT DELAY_US [fuse options...]
// It stays in the foreground until unmounted (fusermount3 -u MOUNTPOINT).
// Up to 256 requests wait at once, as many round trips to a server do.

#define FUSE_USE_VERSION 312

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int gSourceFd = -1;
long gDelayNs = 0;

// One round trip to the imagined server.
void Wait() {
    if (gDelayNs <= 0)
        return;
    timespec delay{gDelayNs / 1000000000L, gDelayNs % 1000000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &delay, &delay) == EINTR) {
    }
}

// The path of the mounted file system relative to the source folder.
const char* Relative(const char* path) {
    while (*path == '/')
        ++path;
    return *path == '\0' ? "." : path;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* /*file*/) {
    Wait();
    return fstatat(gSourceFd, Relative(path), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buffer, size_t size) {
    Wait();
    const ssize_t got = readlinkat(gSourceFd, Relative(path), buffer, size - 1);
    if (got < 0)
        return -errno;
    buffer[got] = '\0';
    return 0;
}

int OpenDir(const char* path, fuse_file_info* file) {
    Wait();
    const int fd = openat(gSourceFd, Relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        close(fd);
        return -error;
    }
    file->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

// The whole folder in one call (offsets of 0): libfuse hands it to the
// kernel in as many pieces as it asks for.
int ReadDir(const char* /*path*/, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
            fuse_file_info* file, fuse_readdir_flags /*flags*/) {
    Wait();
    DIR* dir = reinterpret_cast<DIR*>(file->fh);
    rewinddir(dir);
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

int ReleaseDir(const char* /*path*/, fuse_file_info* file) {
    closedir(reinterpret_cast<DIR*>(file->fh));
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    Wait();
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = openat(gSourceFd, Relative(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char* /*path*/, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    const ssize_t got = pread(static_cast<int>(file->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int Release(const char* /*path*/, fuse_file_info* file) {
    close(static_cast<int>(file->fh));
    return 0;
}

int StatFs(const char* /*path*/, struct statvfs* st) {
    return fstatvfs(gSourceFd, st) == 0 ? 0 : -errno;
}

void* Init(fuse_conn_info* connection, fuse_config* config) {
    // Nothing is kept by the kernel between calls: each one reaches us.
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    config->readdir_ino = 1;
    connection->want &= ~FUSE_CAP_READDIRPLUS;
    connection->want |= connection->capable & FUSE_CAP_PARALLEL_DIROPS;
    return nullptr;
}

fuse_operations Operations() {
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readlink = ReadLink;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    ops.statfs = StatFs;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = ReleaseDir;
    ops.init = Init;
    return ops;
}

// Mounts the file system and serves it with up to kMostThreads threads,
// until it is unmounted.
constexpr unsigned kMostThreads = 256;

int Serve(fuse_args& args, const char* mountPoint) {
    const fuse_operations ops = Operations();
    fuse* fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (fs == nullptr)
        return 1;
    int status = 1;
    if (fuse_mount(fs, mountPoint) == 0) {
        if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
            fuse_loop_config* config = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(config, kMostThreads);
            fuse_loop_cfg_set_idle_threads(config, kMostThreads);
            status = fuse_loop_mt(fs, config) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(config);
            fuse_remove_signal_handlers(fuse_get_session(fs));
        }
        fuse_unmount(fs);
    }
    fuse_destroy(fs);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: latency_fs SOURCE MOUNTPOINT DELAY_US [fuse options...]\n");
        return 2;
    }
    gSourceFd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (gSourceFd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    gDelayNs = std::atol(argv[3]) * 1000L;
    std::vector<char*> options = {argv[0], const_cast<char*>("-o"), const_cast<char*>("ro")};
    for (int i = 4; i < argc; ++i)
        options.push_back(argv[i]);
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(options.size()), options.data());
    const int status = Serve(args, argv[2]);
    fuse_opt_free_args(&args);
    return status;
}
