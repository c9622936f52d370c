// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/catalogue_readers.h"

#include <QFile>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

// Keeps a walk in a catalogue, and plays a kept listing back as if it were a disk. The keeping
// reader numbers entries in reading order and holds a chain of open folders, the last of which is
// the parent of new entries. With a checksum kind set, entries that are not folders wait in held_
// until TakeChecksum or WriteHeld writes them, which has to happen before the listing is
// committed. The playing reader has a like chain, loaded from the store. In both, visiting_ ties
// ExamineMore to the entry whose visit is running.
QString WithoutClosingSeparator(const QString& path) {
    QString result = path;
    while (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

}  // namespace

KeepingDirectoryReader::KeepingDirectoryReader(DirectoryReader& inner, CatalogueWriter& writer)
    : inner_(inner), writer_(writer) {}

// May be called again for a further folder: nextId_ runs on, so each root gets an id of its own,
// and parent -1 marks it as a root. When inner cannot open the path, nothing is written and the
// chain stays as it was.
bool KeepingDirectoryReader::OpenRoot(const QString& path) {
    if (!inner_.OpenRoot(path))
        return false;
    chain_.clear();
    chain_.push_back(OpenFolder{nextId_, false, PathBytes(path), {}});
    CatalogueEntry root;
    root.id = nextId_++;
    root.parent = -1;
    root.rawName = QFile::encodeName(path);
    root.attributes = kAttrBitDirectory;
    writer_.Add(root);
    return true;
}

bool KeepingDirectoryReader::Enter(const QByteArray& rawName) {
    if (!inner_.Enter(rawName))
        return false;
    // An id of -1 marks a folder whose entry was not kept. Its folders map then stays empty, so
    // whatever is entered below it gets -1 too and the whole subtree passes through unkept.
    std::int64_t id = -1;
    QByteArray path;
    if (!chain_.empty()) {
        const auto found = chain_.back().folders.find(rawName);
        if (found != chain_.back().folders.end())
            id = found->second;
        path = JoinedPathBytes(chain_.back().path, rawName);
    }
    chain_.push_back(OpenFolder{id, false, std::move(path), {}});
    return true;
}

void KeepingDirectoryReader::Leave() {
    inner_.Leave();
    if (!chain_.empty())
        chain_.pop_back();
}

bool KeepingDirectoryReader::ReadEntries(const std::function<void(FindRecord&)>& visit) {
    // A folder read twice, or one the keeping never saw, is kept once.
    OpenFolder* folder = chain_.empty() ? nullptr : &chain_.back();
    // folder points into chain_, so visit must not call Enter, Leave or OpenRoot on this reader
    // while the entries are being read.
    const bool keep = folder != nullptr && folder->id >= 0 && !folder->read;
    const bool readable = inner_.ReadEntries([&](FindRecord& record) {
        if (!keep) {
            visit(record);
            return;
        }
        CatalogueEntry entry;
        // The facts are copied before the visit, which gets the record by a non-const reference
        // and may change it.
        entry.id = nextId_++;
        entry.parent = folder->id;
        entry.rawName = record.rawName;
        entry.attributes = record.attributes;
        entry.size = record.size;
        entry.lastWriteTime = record.lastWriteTime;
        entry.isLink = record.isLink;
        if (record.IsWalkable())
            folder->folders.emplace(record.rawName, entry.id);
        // The visit may examine the entry's more facts, which go with it.
        visiting_ = &entry;
        // visiting_ points at a local, so it is cleared on the way out of an exception too; the
        // entry then goes unwritten.
        try {
            visit(record);
        } catch (...) {
            visiting_ = nullptr;
            throw;
        }
        visiting_ = nullptr;
        // Only entries without the directory bit wait for a checksum. Folders are written at once,
        // so a folder's entry reaches the writer ahead of those below it.
        if (!checksumKind_.isEmpty() && (entry.attributes & kAttrBitDirectory) == 0)
            held_.emplace(JoinedPathBytes(folder->path, entry.rawName), std::move(entry));
        else
            writer_.Add(entry);
    });
    if (keep) {
        // Set after a failed read too, so a second read adds neither entries nor a state. A folder
        // that is never read gets no state here; its entry was written as NotRead.
        folder->read = true;
        writer_.SetFolderState(
            folder->id, readable ? CatalogueFolderState::Read : CatalogueFolderState::NotReadable);
    }
    return readable;
}

// Completes a held entry and writes it. The path must be joined as in ReadEntries to be found.
// When no checksum was taken, the entry stays held for WriteHeld.
void KeepingDirectoryReader::TakeChecksum(const QByteArray& path, const MoreFacts& facts) {
    const auto found = held_.find(path);
    if (found == held_.end() || !facts.checksumTaken)
        return;
    CatalogueEntry& entry = found->second;
    // Raw bytes take half the room of their hex.
    entry.checksum = QByteArray::fromHex(facts.checksum);
    entry.checksumKind = checksumKind_;
    writer_.Add(entry);
    // entry refers into held_, so it has to be written before the erase frees it.
    held_.erase(found);
}

// Writes the entries whose checksum never came. Their checksum kind stays empty, so
// CatalogueDirectoryReader notes no checksum for them. Their ids were given while reading, so
// writing late changes neither number nor parent.
void KeepingDirectoryReader::WriteHeld() {
    for (const auto& [path, entry] : held_)
        writer_.Add(entry);
    held_.clear();
}

void KeepingDirectoryReader::WillEnter(const std::vector<QByteArray>& rawNames,
                                       std::int32_t levelsBelow) {
    inner_.WillEnter(rawNames, levelsBelow);
}

void KeepingDirectoryReader::RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) {
    inner_.RankEntriesBy(std::move(makers), foldersOnly);
}

void KeepingDirectoryReader::WalkBy(const WalkRules& rules) {
    inner_.WalkBy(rules);
}

void KeepingDirectoryReader::FinishWalk() {
    inner_.FinishWalk();
}

bool KeepingDirectoryReader::OutOfDescriptors() const {
    return inner_.OutOfDescriptors();
}

int KeepingDirectoryReader::CurrentFolderDescriptor() {
    return inner_.CurrentFolderDescriptor();
}

// The name check keeps facts asked about another entry from landing on the one being visited.
// Outside a visit, or in a folder that is not being kept, the facts are returned but not stored.
std::optional<MoreFacts> KeepingDirectoryReader::ExamineMore(const FindRecord& entry,
                                                             MoreFactsReader& facts) {
    std::optional<MoreFacts> found = inner_.ExamineMore(entry, facts);
    if (found && visiting_ != nullptr && visiting_->rawName == entry.rawName)
        visiting_->more = MoreFactsBox(*found);
    return found;
}

CatalogueDirectoryReader::CatalogueDirectoryReader(CatalogueStore& store, std::int64_t listingId,
                                                   QString rootPath)
    : store_(store), listingId_(listingId), rootPath_(std::move(rootPath)) {}

CatalogueDirectoryReader::OpenFolder CatalogueDirectoryReader::Load(std::int64_t id,
                                                                    CatalogueFolderState state) {
    OpenFolder folder;
    folder.state = state;
    if (state != CatalogueFolderState::NotRead)
        folder.entries = store_.Children(listingId_, id);
    return folder;
}

// The first kept folder answers to the listing's path; a listing of
// several folders keeps each of the others under its own full path.
bool CatalogueDirectoryReader::OpenRoot(const QString& path) {
    const std::vector<CatalogueEntry> roots = store_.Children(listingId_, -1);
    const CatalogueEntry* root = nullptr;
    // Closing separators do not count: "/data/" and "/data" both compare as "/data", while "/"
    // stays as it is. The other roots are searched from index 1, since the first answers only to
    // rootPath_.
    if (WithoutClosingSeparator(path) == WithoutClosingSeparator(rootPath_)) {
        root = roots.empty() ? nullptr : &roots.front();
    } else {
        const QByteArray rawName = QFile::encodeName(WithoutClosingSeparator(path));
        for (std::size_t i = 1; i < roots.size() && root == nullptr; ++i) {
            if (roots[i].rawName == rawName)
                root = &roots[i];
        }
    }
    if (root == nullptr || root->state == CatalogueFolderState::NotRead)
        return false;
    chain_.clear();
    chain_.push_back(Load(root->id, root->state));
    // The path as asked for, not as kept, begins the keys of checksums_, so KeptChecksum has to be
    // asked with paths built from the same one.
    chain_.back().path = PathBytes(path);
    return true;
}

QStringList CatalogueDirectoryReader::MoreRoots() const {
    QStringList paths;
    const std::vector<CatalogueEntry> roots = store_.Children(listingId_, -1);
    for (std::size_t i = 1; i < roots.size(); ++i)
        paths.append(QFile::decodeName(roots[i].rawName));
    return paths;
}

// The first entry of that name decides. A NotReadable folder opens and then fails in ReadEntries,
// as it did in the kept walk. After a false return the chain is unchanged, so no Leave belongs to
// it.
bool CatalogueDirectoryReader::Enter(const QByteArray& rawName) {
    if (chain_.empty())
        return false;
    for (const CatalogueEntry& entry : chain_.back().entries) {
        if (entry.rawName != rawName)
            continue;
        const bool walkable = (entry.attributes & kAttrBitDirectory) != 0 && !entry.isLink;
        if (!walkable || entry.state == CatalogueFolderState::NotRead)
            return false;
        OpenFolder folder = Load(entry.id, entry.state);
        // Joined before the push, while chain_.back() is still the parent.
        folder.path = JoinedPathBytes(chain_.back().path, rawName);
        chain_.push_back(std::move(folder));
        return true;
    }
    return false;
}

void CatalogueDirectoryReader::Leave() {
    if (!chain_.empty())
        chain_.pop_back();
}

bool CatalogueDirectoryReader::ReadEntries(const std::function<void(FindRecord&)>& visit) {
    if (chain_.empty() || chain_.back().state != CatalogueFolderState::Read)
        return false;
    const std::vector<CatalogueEntry>& entries = chain_.back().entries;
    for (const CatalogueEntry& entry : entries) {
        // Noted before the visit, so KeptChecksum can already answer within it; a repeated read
        // replaces the note.
        if (!entry.checksumKind.isEmpty()) {
            checksums_.insert_or_assign(JoinedPathBytes(chain_.back().path, entry.rawName),
                                        std::pair(entry.checksumKind, entry.checksum));
        }
        FindRecord record;
        record.rawName = entry.rawName;
        record.name = DecodeUtf8(entry.rawName);
        record.attributes = entry.attributes;
        record.size = entry.size;
        record.lastWriteTime = entry.lastWriteTime;
        record.isLink = entry.isLink;
        record.folderEntries = entries.size();
        visiting_ = &entry;
        try {
            visit(record);
        } catch (...) {
            visiting_ = nullptr;
            throw;
        }
        visiting_ = nullptr;
    }
    return true;
}

// Hands a noted checksum out once: it is erased even when its kind is not the one asked for, and
// until the folder is read again the path gives Done with an empty hex. Raw bytes ab 01 come back
// as "ab01".
FileHash CatalogueDirectoryReader::KeptChecksum(const QByteArray& path, ChecksumKind kind) {
    // Taken as found: an empty checksum, as of a file that could not be
    // read, shows as the listing showed it.
    FileHash hash{HashOutcome::Done, {}, 0};
    const auto found = checksums_.find(path);
    if (found == checksums_.end())
        return hash;
    if (found->second.first == ChecksumKindId(kind))
        hash.hex = found->second.second.toHex();
    checksums_.erase(found);
    return hash;
}

// Answers only for the entry under visit, with a copy of its kept facts; nothing is examined anew,
// so the facts reader goes unused.
std::optional<MoreFacts> CatalogueDirectoryReader::ExamineMore(const FindRecord& entry,
                                                               MoreFactsReader&) {
    if (visiting_ == nullptr || visiting_->rawName != entry.rawName ||
        visiting_->more.get() == nullptr)
        return std::nullopt;
    return *visiting_->more.get();
}

}  // namespace zorvel
