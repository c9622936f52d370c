// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

namespace {

// Answers questions about paths by asking the system, turning each path back into its raw bytes
// first so that names that are not valid UTF-8 still work. FileExists settles a name without
// wildcards with one check through IsPlainFile; otherwise it reads the folder and tries each entry
// with MatchesWildcard until one passes. No state is kept between calls, and only OpenForReading
// leaves a descriptor open, owned by the caller's QFile.
bool HasWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// The folder part of a path whose last component is searched; "." for a
// bare name, "/" for a name directly under the root.
QString SearchFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(kPathSeparator);
    if (slash < 0) {
        return QStringLiteral(".");
    }
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool IsRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(PathBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenForReading(QFile& file, const QString& path, QString* reason) {
    const int fd = ::open(PathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason != nullptr)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // AutoCloseHandle makes the QFile the owner of fd, but only once this open succeeds; on
    // failure fd is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (reason != nullptr)
            *reason = file.errorString();
        return false;
    }
    return true;
}

QString CurrentFolder() {
    // Given a null buffer, glibc's getcwd allocates one with malloc, hence std::free as the
    // deleter. It returns null when the folder has been removed, for example.
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? PathFromBytes(QByteArray(folder.get())) : QStringLiteral("/");
}

bool IsPlainFile(const QString& path) {
    const QString name = FileNamePart(path);
    return !name.isEmpty() && !name.startsWith(u'.') && IsRegularFile(path);
}

bool FileExists(const QString& path) {
    // Without a separator lastIndexOf gives -1, so mid(0) takes the whole path as the name.
    const QString pattern = path.mid(path.lastIndexOf(kPathSeparator) + 1);
    if (!HasWildcard(pattern)) {
        return IsPlainFile(path);
    }
    const QString folder = SearchFolder(path);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(PathBytes(folder).constData()));
    if (!dir) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const QString name = PathFromBytes(entry->d_name);
        // The text match comes first, so only matching names cost a stat. IsPlainFile also drops
        // "." and "..", as it does hidden names.
        if (MatchesWildcard(pattern, name) && IsPlainFile(AddSeparator(folder) + name)) {
            return true;
        }
    }
    return false;
}

bool MatchesWildcard(const QString& pattern, const QString& name) {
    // Greedy matching with one backtrack point: linear in practice, never
    // exponential however many stars the pattern holds.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        // A star is a star even where the name holds a "*" itself.
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Let the last star take one more character and retry: "*ab" on "aab" fails at the
            // second "a", then matches with the star holding the first.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    // "*.*" on "README" ends with ".*" unmatched and passes; "a.b.*" on "a.b" fails because the
    // name has a dot.
    const bool onlyEmptyExtensionLeft =
        QStringView(pattern).mid(p) == u".*" && !name.contains(u'.');
    return p == pattern.size() || onlyEmptyExtensionLeft;
}

bool FreeDescriptorsAtLeast(int count) {
    // The descriptors are held together, since closing each at once would only free the same slot
    // again.
    std::vector<int> opened;
    while (static_cast<int>(opened.size()) < count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        opened.push_back(fd);
    }
    const bool enough = static_cast<int>(opened.size()) == count;
    for (const int fd : opened)
        ::close(fd);
    return enough;
}

}  // namespace zorvel
