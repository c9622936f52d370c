// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the walk tests share: real folders and trees in memory with chosen
// sizes and times, a sink and a progress view that record what the walk does,
// and a scanner wired to them with the shipped English texts.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "scan/cancel_token.h"
#include "scan/display_format.h"
#include "scan/filter.h"
#include "scan/listing_data.h"
#include "scan/memory_directory_reader.h"
#include "scan/output_sink.h"
#include "scan/posix_directory_reader.h"
#include "scan/prefetching_directory_reader.h"
#include "scan/progress_view.h"
#include "scan/scanner.h"
#include "settings/language.h"
#include "settings/settings.h"
#include "support/test_files.h"

namespace zorvel {

inline void PrintTo(const RunTotals& totals, std::ostream* out) {
    *out << "{bytes " << ByteTotalDigits(totals.Bytes).toStdString() << ", files " << totals.Files
         << ", folders " << totals.Folders << "}";
}

}  // namespace zorvel

namespace zorvel::test {

// 2001-07-15 12:00:00 UTC: a summer day.
inline constexpr std::int64_t kSummerNoon = 995198400;

struct RecordedBlock {
    QString path;
    QStringList names;  // in listing order
    QString summary;
    std::vector<std::int32_t> levels;
};

class RecordingSink final : public OutputSink {
  public:
    void BeginListing() override { calls.append(QStringLiteral("begin")); }
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order,
                          const QString& summaryLine) override {
        RecordedBlock block{folderPath, {}, summaryLine, {}};
        for (const std::int32_t index : order) {
            block.names.append(entries[index].Name);
            block.levels.push_back(entries[index].Level);
            records.push_back(entries[index]);
        }
        blocks.push_back(block);
        calls.append(QStringLiteral("block ") + folderPath);
    }
    void WriteFolderHeading(const QString& folderPath) override {
        calls.append(QStringLiteral("heading ") + folderPath);
    }
    void WriteFileLine(const FileRecord& entry) override {
        calls.append(QStringLiteral("line ") + entry.Name);
        lines.append(QString(3 * entry.Level, u' ') + entry.Name);
    }
    void WriteDirectoryLine(std::int32_t index) override {
        calls.append(QStringLiteral("row ") + QString::number(index));
    }
    void EndListing() override { calls.append(QStringLiteral("end")); }
    void CancelListing() override { calls.append(QStringLiteral("cancel")); }
    void AbandonListing() override { calls.append(QStringLiteral("abandon")); }
    const OutputStatus& Status() const override { return status; }

    const RecordedBlock* Block(const QString& path) const {
        for (const RecordedBlock& block : blocks) {
            if (block.path == path)
                return &block;
        }
        return nullptr;
    }

    QStringList calls;
    std::vector<RecordedBlock> blocks;
    std::vector<FileRecord> records;
    // The tree style's lines, indented by level.
    QStringList lines;
    OutputStatus status;
};

class RecordingProgress final : public ProgressView {
  public:
    void ShowFolder(const QString& path) override { folders.append(path); }
    void SetProgress(std::int32_t units) override {
        shares.push_back(units);
        total += units;
    }
    void ProcessEvents() override {
        ++eventRounds;
        if (onEvents)
            onEvents(eventRounds);
    }
    void KeepAlive() override { ++keepAlives; }
    void ShowWithinFolder(std::int32_t units) override { withinFolder.push_back(units); }

    QStringList folders;
    std::vector<std::int32_t> shares;
    std::vector<std::int32_t> withinFolder;
    std::int64_t total = 0;
    int eventRounds = 0;
    int keepAlives = 0;
    std::function<void(int)> onEvents;
};

// A real folder tree made by the test.
class Tree {
  public:
    QString root() const { return folder_.path(); }
    QString Path(const QString& relative) const {
        return relative.isEmpty() ? root() : root() + u'/' + relative;
    }

    QString Folder(const QString& relative) const { return folder_.MakeFolder(relative); }

    // A file of size bytes (sparse: no data written) last written at time.
    QString File(const QString& relative, std::int64_t size = 0,
                 std::int64_t time = kSummerNoon) const {
        const QString path = folder_.Write(relative, {});
        const QByteArray name = QFile::encodeName(path);
        if (size > 0) {
            const int fd = open(name.constData(), O_WRONLY);
            EXPECT_EQ(ftruncate(fd, size), 0);
            close(fd);
        }
        SetTime(path, time);
        return path;
    }

    static void SetTime(const QString& path, std::int64_t time) {
        const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
        EXPECT_EQ(
            utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
    }

    void Link(const QString& relative, const QString& target) const {
        EXPECT_EQ(symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(Path(relative)).constData()),
                  0);
    }

    void Fifo(const QString& relative) const {
        EXPECT_EQ(mkfifo(QFile::encodeName(Path(relative)).constData(), 0644), 0);
    }

    // A bound UNIX socket; the descriptor stays open for the tree's lifetime.
    void Socket(const QString& relative) {
        const QByteArray name = QFile::encodeName(Path(relative));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        sockets_.push_back(fd);
    }

    ~Tree() {
        for (const int fd : sockets_)
            close(fd);
    }

  private:
    TempFolder folder_;
    std::vector<int> sockets_;
};

// A folder tree in memory, built by relative paths like a real Tree; the
// folders on the way are made as needed. The entry returned stays valid
// until the tree is changed again.
class MemoryTree {
  public:
    QString root() const { return QStringLiteral("/memory/listed"); }
    QString Path(const QString& relative) const {
        return relative.isEmpty() ? root() : root() + u'/' + relative;
    }
    const MemoryEntry& Entry() const { return root_; }

    MemoryEntry& Folder(const QString& relative) {
        MemoryEntry* folder = &root_;
        for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts))
            folder = &Child(*folder, name);
        return *folder;
    }

    MemoryEntry& File(const QString& relative, std::uint64_t size = 0,
                      std::int64_t time = kSummerNoon) {
        const qsizetype slash = relative.lastIndexOf(u'/');
        MemoryEntry& folder = Folder(slash < 0 ? QString() : relative.left(slash));
        folder.entries.push_back(MemoryFile(relative.mid(slash + 1), size, time));
        return folder.entries.back();
    }

  private:
    static MemoryEntry& Child(MemoryEntry& folder, const QString& name) {
        for (MemoryEntry& entry : folder.entries) {
            if (entry.IsFolder() && entry.rawName == name.toUtf8())
                return entry;
        }
        folder.entries.push_back(MemoryFolder(name, kSummerNoon));
        return folder.entries.back();
    }

    MemoryEntry root_ = MemoryFolder(QStringLiteral("listed"), kSummerNoon);
};

// Settings, texts, listing data, sink, progress and cancel request of one
// test run.
struct ScanRig {
    ScanRig() {
        Settings languageSettings;
        messages = LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
        run.DatePattern = *DatePatternFor(settings.DateFormat);
    }

    Scanner MakeScanner(DirectoryReader& reader) {
        BuildNamePatterns(settings, run);
        return Scanner(settings, messages, run, reader, sink, progress, cancel, locale);
    }

    // The file walk from the listed folder, as a run starts it.
    bool Walk(const QString& root) {
        const std::unique_ptr<DirectoryReader> reader = MakeFolderReader(readThreads, root);
        return MakeScanner(*reader).ScanFolder(root, 0, 100);
    }
    bool Walk(const MemoryTree& tree) {
        MemoryDirectoryReader reader(tree.Entry(), tree.root());
        const bool outcome = MakeScanner(reader).ScanFolder(tree.root(), 0, 100);
        depthAfterWalk = reader.Depth();
        return outcome;
    }

    // The directory view from the listed folder, as a run seeds it.
    void WalkDirectories(const QString& root) {
        const std::unique_ptr<DirectoryReader> reader = MakeFolderReader(readThreads, root);
        run.DirRecords = {DirRecord{root, 0, 0, 0, 0, 0}};
        MakeScanner(*reader).ScanDirTree(0, 100);
    }
    void WalkDirectories(const MemoryTree& tree) {
        MemoryDirectoryReader reader(tree.Entry(), tree.root());
        run.DirRecords = {DirRecord{tree.root(), 0, 0, 0, 0, 0}};
        MakeScanner(reader).ScanDirTree(0, 100);
        depthAfterWalk = reader.Depth();
    }

    void UseFormat(ListFormat format) { settings.Format = format; }

    // The user presses Cancel while the walk lets events run for the
    // round-th time (round 1 is the listed folder).
    void CancelAtEventRound(int round) {
        progress.onEvents = [this, round](int current) {
            if (current == round)
                cancel.Request();
        };
    }

    QStringList BlockPaths() const {
        QStringList paths;
        for (const RecordedBlock& block : sink.blocks)
            paths.append(block.path);
        return paths;
    }

    QStringList TreeLines() const { return sink.lines; }

    QStringList DirectoryRows() const {
        QStringList rows;
        for (const DirRecord& record : run.DirRecords) {
            rows.append(QStringLiteral("%1%2 %3/%4 %5/%6")
                            .arg(QString(3 * record.Level, u' '), record.Name)
                            .arg(record.Files)
                            .arg(record.TotalFiles)
                            .arg(ByteTotalDigits(record.Size), ByteTotalDigits(record.TotalSize)));
        }
        return rows;
    }

    QLocale locale{QLocale::English, QLocale::UnitedStates};
    Settings settings;
    MessageTable messages;
    ListingData run;
    RecordingSink sink;
    RecordingProgress progress;
    CancelToken cancel;
    int readThreads = 1;  // the walks of real folders, as the ReadThreads setting
    // How many folders a memory reader still held open after the last walk:
    // one, the listed folder, when every folder entered was left again.
    std::size_t depthAfterWalk = 0;
};

}  // namespace zorvel::test
