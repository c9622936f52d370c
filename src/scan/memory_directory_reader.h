// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder tree held in memory and a reader that serves it to a walk as if
// it were on disk: the format previews list a made-up folder this way, and
// tests describe the trees whose walk they check.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "scan/directory_reader.h"
#include "scan/find_record.h"

namespace zorvel {

// One entry of a tree in memory; its facts are handed to the walk as they
// stand. A folder (kAttrBitDirectory) holds its entries below it.
struct MemoryEntry {
    QByteArray rawName;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t lastWriteTime = 0;  // seconds since 1970-01-01 00:00 UTC
    bool isLink = false;             // a link is listed but never entered
    bool readable = true;            // false: a folder whose entries cannot be read
    std::vector<MemoryEntry> entries;

    bool IsFolder() const { return (attributes & kAttrBitDirectory) != 0; }
};

MemoryEntry MemoryFile(const QString& name, std::uint64_t size, std::int64_t lastWriteTime,
                       std::uint32_t attributes = 0);
MemoryEntry MemoryFolder(const QString& name, std::int64_t lastWriteTime,
                         std::vector<MemoryEntry> entries = {});

// Serves the folder root under the path rootPath. The tree must outlive the
// reader and stay unchanged while a walk reads it.
class MemoryDirectoryReader final : public DirectoryReader {
  public:
    MemoryDirectoryReader(const MemoryEntry& root, QString rootPath);

    // Only rootPath itself opens, with or without a closing separator.
    bool OpenRoot(const QString& path) override;
    bool Enter(const QByteArray& rawName) override;
    void Leave() override;
    // Entries come in the order the tree holds them.
    bool ReadEntries(const std::function<void(FindRecord&)>& visit) override;
    // Made-up facts that look like a user's own files: the previews show
    // the more columns filled.
    std::optional<MoreFacts> ExamineMore(const FindRecord& entry, MoreFactsReader& facts) override;

    // How many folders are open, from the listed one down.
    std::size_t Depth() const { return chain_.size(); }

  private:
    const MemoryEntry& root_;
    QString rootPath_;
    std::vector<const MemoryEntry*> chain_;
};

}  // namespace zorvel
