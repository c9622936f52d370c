// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/memory_directory_reader.h"

#include <QMimeDatabase>
#include <utility>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

// Serves a tree of MemoryEntry values through the calls a walk makes on a folder tree. OpenRoot
// puts the root on chain_, Enter and Leave push and pop one folder, and ReadEntries lists the last
// folder of that chain. The chain holds pointers into the tree itself; an entry is copied only
// when it becomes a FindRecord. Root paths are compared with closing separators cut off, though
// "/" alone stays whole.
QString WithoutClosingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

}  // namespace

MemoryEntry MemoryFile(const QString& name, std::uint64_t size, std::int64_t lastWriteTime,
                       std::uint32_t attributes) {
    MemoryEntry entry;
    entry.rawName = name.toUtf8();
    // The directory bit is cleared, so the result is not taken for a folder whatever attributes
    // come in.
    entry.attributes = attributes & ~std::uint32_t{kAttrBitDirectory};
    entry.size = size;
    entry.lastWriteTime = lastWriteTime;
    return entry;
}

MemoryEntry MemoryFolder(const QString& name, std::int64_t lastWriteTime,
                         std::vector<MemoryEntry> entries) {
    MemoryEntry entry;
    entry.rawName = name.toUtf8();
    entry.attributes = kAttrBitDirectory;
    entry.lastWriteTime = lastWriteTime;
    entry.entries = std::move(entries);
    return entry;
}

MemoryDirectoryReader::MemoryDirectoryReader(const MemoryEntry& root, QString rootPath)
    : root_(root), rootPath_(WithoutClosingSeparator(std::move(rootPath))) {}

bool MemoryDirectoryReader::OpenRoot(const QString& path) {
    // Clearing first means that a refused path leaves no folder open, and Enter and ReadEntries
    // then fail until a root opens.
    chain_.clear();
    if (!root_.IsFolder() || WithoutClosingSeparator(path) != rootPath_)
        return false;
    chain_.push_back(&root_);
    return true;
}

bool MemoryDirectoryReader::Enter(const QByteArray& rawName) {
    if (chain_.empty())
        return false;
    // The first entry with exactly these bytes decides: if it is a file or a link, later ones of
    // the same name are not tried.
    for (const MemoryEntry& entry : chain_.back()->entries) {
        if (entry.rawName == rawName) {
            if (!entry.IsFolder() || entry.isLink)
                return false;
            chain_.push_back(&entry);
            return true;
        }
    }
    return false;
}

void MemoryDirectoryReader::Leave() {
    if (!chain_.empty())
        chain_.pop_back();
}

bool MemoryDirectoryReader::ReadEntries(const std::function<void(FindRecord&)>& visit) {
    // This is checked before any visit, so false means that no entry was handed out; an empty
    // folder gives true with no visits.
    if (chain_.empty() || !chain_.back()->readable)
        return false;
    for (const MemoryEntry& entry : chain_.back()->entries) {
        FindRecord record;
        record.rawName = entry.rawName;
        record.name = DecodeUtf8(entry.rawName);
        record.attributes = entry.attributes;
        record.size = entry.size;
        record.lastWriteTime = entry.lastWriteTime;
        record.isLink = entry.isLink;
        visit(record);
    }
    return true;
}

std::optional<MoreFacts> MemoryDirectoryReader::ExamineMore(const FindRecord& entry,
                                                            MoreFactsReader&) {
    constexpr std::uint32_t kUserId = 1000;
    MoreFacts facts;
    facts.examined = true;
    facts.uid = kUserId;
    facts.gid = kUserId;
    facts.owner = QStringLiteral("anna");
    facts.group = QStringLiteral("anna");
    const bool readOnly = (entry.attributes & kAttrBitReadOnly) != 0;
    facts.mode = entry.IsFolder() ? 0755U : readOnly ? 0444U : 0644U;
    facts.hasBirthTime = true;
    facts.birthTime = entry.lastWriteTime;
    facts.accessTime = entry.lastWriteTime;
    facts.changeTime = entry.lastWriteTime;
    if (entry.IsFolder()) {
        facts.contentType = QStringLiteral("inode/directory");
    } else {
        // Only the name is looked at, since the entry has no content to read.
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile(entry.name, QMimeDatabase::MatchExtension);
        facts.contentType = type.isDefault() ? QStringLiteral("text/plain") : type.name();
    }
    return facts;
}

}  // namespace zorvel
