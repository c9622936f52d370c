// SPDX-License-Identifier: GPL-3.0-or-later
// Each kind of checksum of a file is what the system's own tool prints for
// it; a file is read once and a stop request ends the reading within a
// block; what cannot be read gives no value.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_files.h"
#include "util/file_hashing.h"

namespace zorvel::test {
namespace {

// The hex the tool prints for path: the first run of hex digits of its
// length, whatever the tool's line looks like around it.
QByteArray ToolHex(const QString& program, QStringList arguments, const QString& path,
                   int hexLength) {
    QProcess tool;
    arguments.append(path);
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return "tool failed: " + program.toUtf8();
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QRegularExpression hex(QStringLiteral("\\b[0-9a-f]{%1}\\b").arg(hexLength));
    return hex.match(out).captured().toUtf8();
}

FileHash Hash(const QString& path, ChecksumKind kind, const std::atomic<bool>& stop,
              std::uint64_t* read = nullptr) {
    std::vector<char> block(kHashBlockBytes);
    return HashFile(QFile::encodeName(path), kind, block, stop, [read](std::uint64_t bytes) {
        if (read != nullptr)
            *read += bytes;
    });
}

struct Tool {
    ChecksumKind kind;
    const char* program;
    QStringList arguments;
};

TEST(FileHashingTest, EveryKindIsWhatTheSystemToolPrints) {
    const TempFolder folder;
    // Empty, shorter than a block, and longer than two blocks with an odd
    // tail, so that every block edge is crossed.
    QByteArray large;
    for (int i = 0; large.size() < int(2 * kHashBlockBytes + 4093); ++i)
        large.append(QByteArray::number(i * 7919) + ' ');
    const std::vector<QString> files = {folder.Write(QStringLiteral("empty"), {}),
                                        folder.Write(QStringLiteral("small"), "zorvel\n"),
                                        folder.Write(QStringLiteral("large"), large)};
    const std::vector<Tool> tools = {
        {ChecksumKind::Sha256, "sha256sum", {}},
        {ChecksumKind::Sha1, "sha1sum", {}},
        {ChecksumKind::Md5, "md5sum", {}},
        {ChecksumKind::Blake2b256, "b2sum", {QStringLiteral("-l"), QStringLiteral("256")}},
        {ChecksumKind::Xxh3, "xxhsum", {QStringLiteral("-H3")}},
    };
    const std::atomic<bool> stop = false;
    for (const Tool& tool : tools) {
        for (const QString& file : files) {
            std::uint64_t read = 0;
            const FileHash hash = Hash(file, tool.kind, stop, &read);
            EXPECT_EQ(hash.outcome, HashOutcome::Done) << tool.program << ' ' << file.toStdString();
            EXPECT_EQ(hash.hex, ToolHex(QString::fromLatin1(tool.program), tool.arguments, file,
                                        ChecksumHexLength(tool.kind)))
                << tool.program << ' ' << file.toStdString();
            EXPECT_EQ(read, static_cast<std::uint64_t>(QFileInfo(file).size()));
        }
    }
}

TEST(FileHashingTest, KindsGoByTheirStoredNames) {
    for (std::size_t i = 0; i < kChecksumKindCount; ++i) {
        const auto kind = static_cast<ChecksumKind>(i);
        EXPECT_EQ(ChecksumKindFromId(ChecksumKindId(kind)), kind);
    }
    EXPECT_EQ(ChecksumKindFromId(u"SHA256"), ChecksumKind::Sha256);
    EXPECT_EQ(ChecksumKindFromId(u"sha-256"), std::nullopt);
    EXPECT_EQ(ChecksumKindFromId(u""), std::nullopt);
}

TEST(FileHashingTest, AStopEndsTheReadingWithinABlock) {
    const TempFolder folder;
    const QString big = folder.file(QStringLiteral("big"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64{64} << 20));
    }
    std::atomic<bool> stop = false;
    std::vector<char> block(kHashBlockBytes);
    std::uint64_t read = 0;
    const FileHash hash =
        HashFile(QFile::encodeName(big), ChecksumKind::Sha256, block, stop, [&](std::uint64_t n) {
            read += n;
            if (read >= 3 * kHashBlockBytes)
                stop = true;
        });
    EXPECT_EQ(hash.outcome, HashOutcome::Stopped);
    EXPECT_TRUE(hash.hex.isEmpty());
    EXPECT_EQ(read, 3 * kHashBlockBytes);
}

// A FIFO is never opened for reading (it would hold the thread until a
// writer came); a file whose reading fails, here the process's own memory
// file at an address nothing is mapped at, gives no value, not the value of
// the bytes before the failure; so does a file gone since the walk.
TEST(FileHashingTest, WhatCannotBeReadGivesNoValue) {
    const TempFolder folder;
    const QString fifo = folder.file(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::atomic<bool> stop = false;
    const struct {
        QString path;
        int error;
    } cases[] = {
        {fifo, EINVAL},
        {QStringLiteral("/proc/self/mem"), EIO},
        {folder.file(QStringLiteral("gone")), ENOENT},
        {folder.path(), EINVAL},
    };
    for (const auto& item : cases) {
        const FileHash hash = Hash(item.path, ChecksumKind::Md5, stop);
        EXPECT_EQ(hash.outcome, HashOutcome::Unreadable) << item.path.toStdString();
        EXPECT_EQ(hash.error, item.error) << item.path.toStdString();
        EXPECT_TRUE(hash.hex.isEmpty());
    }
}

// The share of the file's pages in the page cache, as mincore tells it.
double CachedShare(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat facts {};
    if (fd < 0 || ::fstat(fd, &facts) != 0 || facts.st_size == 0)
        return -1;
    const auto length = static_cast<std::size_t>(facts.st_size);
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages((length + page - 1) / page);
    const bool probed = ::mincore(map, length, pages.data()) == 0;
    ::munmap(map, length);
    if (!probed)
        return -1;
    std::size_t cached = 0;
    for (const unsigned char flags : pages)
        cached += flags & 1;
    return static_cast<double>(cached) / static_cast<double>(pages.size());
}

// A file the hashing brought into the page cache leaves it again; a file
// that was there before stays. Where the file system keeps its files in
// memory (tmpfs) nothing can leave, and the first half is not checked.
TEST(FileHashingTest, TheHashingGivesBackOnlyThePagesItBroughtIn) {
    const TempFolder folder;
    const QString path = folder.Write(QStringLiteral("data"), QByteArray(32 << 20, 'z'));
    const std::atomic<bool> stop = false;
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fdatasync(fd), 0);
        ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
        ::close(fd);
    }
    if (CachedShare(path) < 0.05) {
        ASSERT_EQ(Hash(path, ChecksumKind::Xxh3, stop).outcome, HashOutcome::Done);
        EXPECT_LT(CachedShare(path), 0.05);
    }
    // Read whole first, as a user's program would.
    ASSERT_EQ(ReadBytes(path).size(), 32 << 20);
    ASSERT_GT(CachedShare(path), 0.95);
    ASSERT_EQ(Hash(path, ChecksumKind::Xxh3, stop).outcome, HashOutcome::Done);
    EXPECT_GT(CachedShare(path), 0.95);
}

}  // namespace
}  // namespace zorvel::test
