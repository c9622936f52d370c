// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <string>
#include <vector>

namespace zorvel::test {

namespace {

// Removes every file of the open folder fd; the name of its first subfolder,
// or "" when it has none left.
std::string EmptyFilesOf(int fd) {
    // closedir closes the descriptor it works on, so it gets a copy and the caller keeps fd.
    DIR* dir = fdopendir(dup(fd));
    if (dir == nullptr)
        return {};
    std::string folder;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // Links are not followed: a link to a folder is unlinked like a file and its target stays
        // untouched.
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            folder = name;
        else
            unlinkat(fd, name.c_str(), 0);
    }
    closedir(dir);
    return folder;
}

// Empties a folder whatever the tests left in it: names that are not UTF-8
// (which QDir cannot name), folders without permissions, and chains deeper
// than any path, walked through one descriptor at a time.
void EmptyFolder(const QString& path) {
    int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    std::vector<std::string> below;
    while (fd >= 0) {
        const std::string folder = EmptyFilesOf(fd);
        if (!folder.empty()) {
            // A folder that keeps its mode is still emptied where it can be.
            (void)!fchmodat(fd, folder.c_str(), 0700, 0);
            const int child = openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (child >= 0) {
                close(fd);
                fd = child;
                below.push_back(folder);
                continue;
            }
            if (unlinkat(fd, folder.c_str(), AT_REMOVEDIR) == 0)
                continue;
            break;  // a folder that can be neither entered nor removed
        }
        if (below.empty())
            break;
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = parent;
        if (fd >= 0)
            unlinkat(fd, below.back().c_str(), AT_REMOVEDIR);
        below.pop_back();
    }
    if (fd >= 0)
        close(fd);
}

}  // namespace

TempFolder::TempFolder() {
    EXPECT_TRUE(dir_.isValid());
}

TempFolder::~TempFolder() {
    if (dir_.isValid())
        EmptyFolder(dir_.path());
}

QString TempFolder::file(const QString& name) const {
    return dir_.filePath(name);
}

QString TempFolder::Write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file is closed, and its buffer written, when out goes out of scope, before the caller
    // uses the path.
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(bytes);
    return path;
}

QString TempFolder::MakeFolder(const QString& name) const {
    const QString path = file(name);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

QByteArray ReadBytes(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    return in.readAll();
}

ScopedConfigHome::ScopedConfigHome()
    : previous_(qgetenv("XDG_CONFIG_HOME")),
      hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path()));
}

ScopedConfigHome::~ScopedConfigHome() {
    if (hadPrevious_) {
        qputenv("XDG_CONFIG_HOME", previous_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    // Makes the C library read TZ again.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadPrevious_) {
        qputenv("TZ", previous_);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

}  // namespace zorvel::test
