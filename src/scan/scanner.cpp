// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scanner.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "scan/sort.h"
#include "settings/message_ids.h"
#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

namespace {

// path followed by a subfolder's name, in place: the walk's path buffer
// one level down. A name that is not valid UTF-8 goes in with its bytes
// kept as escape units, so that the folder paths handed to the writers
// tell two such folders apart (the data kinds give their bytes); shown,
// the units read as U+FFFD, as the name does.
void AppendName(QString& path, const QString& name, const QByteArray& rawName) {
    if (!path.endsWith(kPathSeparator))
        path += kPathSeparator;
    if (name.contains(QChar::ReplacementCharacter))
        path += PathFromBytes(rawName);
    else
        path += name;
}

// How many sort key texts are turned into collation keys at a time.
constexpr std::size_t kKeyBatch = 256;

// Spare room a folder's records may keep once it is read; more than this
// beyond twice what the filter let through is given back.
constexpr std::size_t kSpareRecordsKept = 256;

// From this many records on, a folder's records are handed to the output
// in the listing's order: met scattered through memory, in the order of the
// folder's read, each line would make the writer wait on its record far
// longer than the move takes.
constexpr std::size_t kInOrderFrom = 1024;

// The lower-case name and short name an entry is shown and sorted by.
struct LowerNames {
    QString name;
    QString shortName;
};

LowerNames LowerNamesOf(const LocaleCase& letterCase, const FindRecord& entry) {
    LowerNames lower{letterCase.Lower(entry.name), QString()};
    lower.shortName = entry.shortName.isEmpty() ? lower.name : letterCase.Lower(entry.shortName);
    return lower;
}

// The text an entry's collation key is made from; only the date order
// needs the local time.
QString SortKeyText(const Settings& settings, const FindRecord& entry, const LowerNames& lower) {
    const LocalDateTime lastWrite = settings.OrderBy == SortOrder::Date
                                        ? FileTimeToLocalDate(entry.lastWriteTime)
                                        : LocalDateTime{};
    return MakeSortKey(settings, entry, lower.name, lower.shortName, lastWrite);
}

}  // namespace

// What one folder's enumeration yields.
struct Scanner::FolderContent {
    std::vector<FileRecord> records;
    std::vector<std::int32_t> order;
    std::vector<Subfolder> subfolders;  // the folders to walk, in walking order
    // Tree-style: the folder records that can be walked, by their index in
    // records (ascending), with the names to enter them by. Files, the bulk
    // of a large folder, carry nothing here.
    std::vector<std::pair<std::int32_t, Subfolder>> walkable;
    std::int32_t folderRecords = 0;
    ByteTotal byteSum = 0;
};

// One folder of the file walk under way.
struct Scanner::FileFrame {
    qsizetype pathLength = 0;  // of the folder's path in the walk's one path buffer
    std::int32_t level = 0;
    std::int32_t share = 0;
    bool entered = false;  // opened below the listed folder: left again when done
    FolderContent content;
    std::int32_t recordCount = 0;
    bool descend = false;
    std::int32_t walked = 0;
    std::int32_t subShare = 0;
    std::size_t next = 0;  // the next record (tree-style) or subfolder to go through
    bool result = false;   // tree-style: the folder has something to list
    bool waitingForChild = false;
    std::int32_t childRecord = 0;  // tree-style: the record of the folder being walked
};

// One folder of the directory view under way.
struct Scanner::DirFrame {
    std::int32_t index = 0;
    qsizetype pathLength = 0;
    std::int32_t share = 0;
    bool entered = false;
    std::vector<Subfolder> subfolders;
    std::int32_t subShare = 0;
    std::size_t next = 0;
    bool waitingForChild = false;
    std::int32_t child = 0;
};

std::int32_t SubfolderShare(std::int32_t share, std::int32_t count) {
    if (count <= 0)
        return share;
    std::int32_t quotient = share / count;
    const std::int32_t twiceRemainder = 2 * (share % count);
    if (twiceRemainder > count || (twiceRemainder == count && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

Scanner::Scanner(const Settings& settings, const MessageTable& messages, ListingData& run,
                 DirectoryReader& reader, OutputSink& sink, ProgressView& progress,
                 const CancelToken& cancel, const QLocale& locale)
    : settings_(settings),
      messages_(messages),
      run_(run),
      reader_(reader),
      sink_(sink),
      progress_(progress),
      cancel_(cancel),
      locale_(locale),
      case_(locale),
      collator_(NameCollator(locale)),
      sizes_(messages, locale) {}

// The filter is taken from the run as it stands when a walk starts; the
// reader learns which folders the walk will not enter.
void Scanner::Prepare() {
    filter_.emplace(settings_, run_.NamePatterns, locale_);
    rules_ = WalkRules(settings_, locale_);
    reader_.WalkBy(rules_);
    if (const MoreFactsWanted wanted = FactsFor(settings_.MoreColumns); wanted.Any())
        moreFacts_.emplace(wanted);
    else
        moreFacts_.reset();
}

void Scanner::AddMoreFacts(const FindRecord& entry, FileRecord& record) {
    if (!moreFacts_)
        return;
    if (std::optional<MoreFacts> facts = reader_.ExamineMore(entry, *moreFacts_))
        record.More = MoreFactsBox(std::move(*facts));
}

bool Scanner::IsTreeStyle() const {
    return settings_.Format == ListFormat::TreeStyle;
}

bool Scanner::DescentAllowed(std::int32_t level) const {
    return settings_.SubLevel == 0 || level < settings_.SubLevel;
}

FileRecord Scanner::MakeRecord(const FindRecord& entry, std::int32_t level,
                               QString* sortKey) const {
    FileRecord record;
    record.Name = settings_.CapitalizeNames ? CapitalizeName(entry.name, locale_) : entry.name;
    // The lower-case texts serve the short-name column and the sort key
    // only; an entry the reader has ranked needs no key.
    const bool showShortName = settings_.FShow[kColShortName];
    if (showShortName || sortKey) {
        const LowerNames lower = LowerNamesOf(case_, entry);
        // A short name not shown is never written: it is not kept, which a
        // large folder held whole feels most.
        if (showShortName)
            record.ShortName = lower.shortName;
        // The date column makes its own text as the record is written.
        if (sortKey)
            *sortKey = SortKeyText(settings_, entry, lower);
    }
    // A name decoded without loss is compared only where it could differ.
    if (record.Name != entry.name || entry.name.contains(QChar::ReplacementCharacter))
        record.RawName = entry.rawName;
    record.Bytes = entry.size;
    record.LastWriteTime = entry.lastWriteTime;
    record.Attributes = entry.attributes;
    record.IsLink = entry.isLink;
    record.Level = level;
    return record;
}

void Scanner::SortSubfolders(std::vector<Subfolder>& subfolders) const {
    if (subfolders.size() < 2)
        return;
    std::vector<QString> names;
    names.reserve(subfolders.size());
    for (const Subfolder& subfolder : subfolders)
        names.push_back(subfolder.name);
    std::vector<Subfolder> sorted;
    sorted.reserve(subfolders.size());
    for (const std::int32_t index : CollationOrder(names, settings_.OrderAZ, collator_)) {
        sorted.push_back(std::move(subfolders[index]));
    }
    subfolders = std::move(sorted);
}

// Shows the folder, lets a Cancel click in, and opens the folder: the listed
// one by its path, any other by its name in the current folder.
bool Scanner::Enter(const QString& path, const QByteArray* rawName) {
    progress_.ShowFolder(path);
    progress_.ProcessEvents();
    return rawName == nullptr ? reader_.OpenRoot(path) : reader_.Enter(*rawName);
}

// A folder that failed to open or read is named in the run; a failure that
// came from the descriptor limit ends the walk instead, since every folder
// after it would be missing too.
void Scanner::NoteUnreadable(const QString& path) {
    if (reader_.OutOfDescriptors()) {
        if (run_.WalkFailure.isEmpty())
            run_.WalkFailure = messages_.msg(kMsgNoDescriptors) + u' ' + path;
        return;
    }
    run_.UnreadableFolders.push_back(path);
}

template <class Frame>
void Scanner::PopFrame(std::vector<Frame>& stack) {
    if (stack.back().entered)
        reader_.Leave();
    stack.pop_back();
}

bool Scanner::ScanFolder(const QString& path, std::int32_t level, std::int32_t share) {
    Prepare();
    reader_.RankEntriesBy(KeyMakers(), false);
    const bool outcome = WalkFiles(path, level, share);
    reader_.RankEntriesBy({}, false);
    return outcome;
}

// Makers of the records' collation keys for the reader's threads: the key
// text MakeRecord gives, with a letter case, a collator and settings of
// their own, so that nothing is shared with the walk or outlives it.
EntryKeyMakers Scanner::KeyMakers() const {
    return [settings = std::make_shared<const Settings>(settings_), locale = locale_] {
        return EntryKeyMaker([settings, letterCase = LocaleCase(locale),
                              collator = NameCollator(locale)](const FindRecord& entry) {
            return collator.sortKey(SortKeyText(*settings, entry, LowerNamesOf(letterCase, entry)));
        });
    };
}

// Each folder's frame goes through its children one at a time; a child's
// outcome is handed to its parent when the child's frame is done. After
// each child a Cancel or a failed output unwinds the frames at once. The
// path of the deepest folder is kept in one buffer that grows by a name on
// the way down and is cut back on the way up, so that memory follows the
// names on the current branch, not depth times path length.
bool Scanner::WalkFiles(const QString& rootPath, std::int32_t level, std::int32_t share) {
    std::vector<FileFrame> stack;
    QString path = rootPath;
    if (!OpenFileFrame(path, nullptr, level, share, stack))
        return false;
    // The listed folder has no line of its own.
    linedFrames_ = 1;
    const auto pop = [&] {
        PopFrame(stack);
        linedFrames_ = std::min(linedFrames_, stack.size());
    };
    bool outcome = false;
    while (!stack.empty()) {
        FileFrame& frame = stack.back();
        path.truncate(frame.pathLength);
        if (frame.waitingForChild) {
            frame.waitingForChild = false;
            TakeChildOutcome(frame, outcome);
            if (Stopping()) {
                outcome = frame.result;
                pop();
                continue;
            }
        }
        const Subfolder* child = nullptr;
        const Step step = NextFileStep(stack, child);
        if (step != Step::EnterChild) {
            outcome = step == Step::Done ? FinishFileFrame(stack.back()) : stack.back().result;
            pop();
            continue;
        }
        frame.waitingForChild = true;
        // The frame moves when the stack grows: take what the child needs.
        const QByteArray rawName = child->rawName;
        AppendName(path, child->name, rawName);
        const std::int32_t childLevel = frame.level + 1;
        const std::int32_t childShare = frame.subShare;
        if (!OpenFileFrame(path, &rawName, childLevel, childShare, stack))
            outcome = false;
    }
    return outcome;
}

// Opens and reads one folder. In formats 0, 1 and 4 its block goes out at
// once and its records are released before the walk descends, so memory
// follows the tree's depth, not its size.
bool Scanner::OpenFileFrame(const QString& path, const QByteArray* rawName, std::int32_t level,
                            std::int32_t share, std::vector<FileFrame>& stack) {
    if (!Enter(path, rawName)) {
        NoteUnreadable(path);
        return false;
    }
    FileFrame frame;
    frame.pathLength = path.size();
    frame.level = level;
    frame.share = share;
    frame.entered = rawName != nullptr;
    const bool subfoldersShare =
        DescentAllowed(level) && settings_.Format != ListFormat::NoSubdirectories;
    EntryProgress shown(progress_, share, subfoldersShare);
    if (!ReadFolder(level, shown, frame.content)) {
        NoteUnreadable(path);
        if (frame.entered)
            reader_.Leave();
        return false;
    }
    FolderContent& content = frame.content;
    frame.recordCount = static_cast<std::int32_t>(content.records.size());
    if (IsTreeStyle()) {
        frame.descend = DescentAllowed(level);
        frame.walked = static_cast<std::int32_t>(content.walkable.size());
        frame.subShare = SubfolderShare(share, frame.walked);
        frame.result = frame.recordCount > content.folderRecords;
    } else {
        const QString summary =
            QString::number(frame.recordCount) + u' ' +
            messages_.msg(frame.recordCount == 1 ? kMsgOneFile : kMsgManyFiles) +
            QStringLiteral(", ") + sizes_.FormatSize(content.byteSum);
        frame.descend = DescentAllowed(level) && settings_.Format != ListFormat::NoSubdirectories &&
                        !content.subfolders.empty();
        if (content.records.size() >= kInOrderFrom)
            PutInListingOrder(content.records, content.order);
        if (DescentAllowed(level)) {
            sink_.HandOverFolderBlock(path, std::move(content.records), std::move(content.order),
                                      summary);
            content.records = {};
            content.order = {};
        } else {
            sink_.WriteFolderBlock(path, content.records, content.order, summary);
        }
        frame.subShare =
            SubfolderShare(share, static_cast<std::int32_t>(content.subfolders.size()));
    }
    AnnounceSubfolders(frame);
    stack.push_back(std::move(frame));
    return true;
}

void Scanner::AnnounceSubfolders(const FileFrame& frame) {
    if (!frame.descend)
        return;
    const FolderContent& content = frame.content;
    const std::int32_t levelsBelow = LevelsBelowSubfolders(frame.level);
    if (!IsTreeStyle()) {
        AnnounceSubfolders(content.subfolders, levelsBelow);
        return;
    }
    std::vector<QByteArray> names;
    for (const std::int32_t index : content.order) {
        if (const Subfolder* walkable = WalkableFolder(content, index))
            names.push_back(walkable->rawName);
    }
    reader_.WillEnter(names, levelsBelow);
}

// The directory view goes down to the bottom whatever the level limit.
std::int32_t Scanner::LevelsBelowSubfolders(std::int32_t level) const {
    if (settings_.SubLevel == 0 || settings_.Format == ListFormat::DirectoryView)
        return std::numeric_limits<std::int32_t>::max();
    return std::max(0, settings_.SubLevel - (level + 1));
}

void Scanner::AnnounceSubfolders(const std::vector<Subfolder>& subfolders,
                                 std::int32_t levelsBelow) {
    std::vector<QByteArray> names;
    names.reserve(subfolders.size());
    for (const Subfolder& subfolder : subfolders)
        names.push_back(subfolder.rawName);
    reader_.WillEnter(names, levelsBelow);
}

bool Scanner::ReadFolder(std::int32_t level, EntryProgress& shown, FolderContent& content) {
    const bool treeStyle = IsTreeStyle();
    std::size_t seen = 0;
    // Each record's collation key is made once; the key texts are turned
    // into keys a batch at a time, which keeps the collator's tables warm
    // between the reads and holds no text of a large folder for long.
    std::vector<QCollatorSortKey> sortKeys;
    std::vector<QString> keyTexts;
    // A reader that made the keys ahead ranked every entry of the folder.
    std::vector<std::int32_t> ranks;
    const auto makeKeys = [&] {
        for (const QString& text : keyTexts)
            sortKeys.push_back(collator_.sortKey(text));
        keyTexts.clear();
    };
    const bool readable = reader_.ReadEntries([&](FindRecord& entry) {
        // Room for every entry at once: a large folder's records are never
        // held twice while their vector grows.
        if (seen == 0 && entry.folderEntries > 0) {
            content.records.reserve(entry.folderEntries);
            if (entry.rank >= 0)
                ranks.reserve(entry.folderEntries);
        }
        KeepAliveStep(seen, progress_);
        const FolderFate fate = rules_.FateOf(entry);
        if (fate == FolderFate::LeaveOut)
            return;
        const bool walkable = entry.IsWalkable() && fate == FolderFate::Enter;
        shown.Step(entry.folderEntries, walkable);
        if (walkable && !treeStyle) {
            content.subfolders.push_back({entry.name, entry.rawName});
        }
        const bool record = (treeStyle && entry.IsFolder()) || filter_->MatchesFilter(entry);
        if (!record)
            return;
        const bool ranked = entry.rank >= 0;
        QString sortKey;
        content.records.push_back(MakeRecord(entry, level, ranked ? nullptr : &sortKey));
        AddMoreFacts(entry, content.records.back());
        if (ranked) {
            ranks.push_back(entry.rank);
        } else {
            keyTexts.push_back(std::move(sortKey));
            if (keyTexts.size() == kKeyBatch)
                makeKeys();
        }
        content.byteSum += entry.size;
        if (entry.IsFolder())
            ++content.folderRecords;
        if (treeStyle && walkable) {
            content.walkable.push_back({static_cast<std::int32_t>(content.records.size() - 1),
                                        Subfolder{entry.name, entry.rawName}});
        }
    });
    if (!readable)
        return false;
    // A folder the filter thinned out gives back the room of the entries it
    // does not list, which its block would otherwise carry to the writer.
    if (content.records.capacity() > 2 * content.records.size() + kSpareRecordsKept)
        content.records.shrink_to_fit();
    makeKeys();
    const auto keepAlive = [this] { progress_.KeepAlive(); };
    content.order = ranks.empty() ? KeyOrder(sortKeys, settings_.OrderAZ, keepAlive)
                                  : RankOrder(ranks, settings_.OrderAZ, keepAlive);
    SortSubfolders(content.subfolders);
    return true;
}

// Tree-style: each record becomes a line, each walked folder's line followed
// by its contents. A walked folder's line waits until the first line below
// it is written and is dropped when there is none. A folder line the walk
// does not expand (at the level limit, or reached through a link) is written
// and counts as content of its parent, so it never hangs under a dropped
// parent. Formats 0, 1, 4: the subfolders in name order.
Scanner::Step Scanner::NextFileStep(std::vector<FileFrame>& stack, const Subfolder*& child) {
    FileFrame& frame = stack.back();
    FolderContent& content = frame.content;
    if (!IsTreeStyle()) {
        if (!frame.descend || frame.next >= content.subfolders.size())
            return Step::Done;
        child = &content.subfolders[frame.next++];
        return Step::EnterChild;
    }
    while (frame.next < content.order.size()) {
        const std::int32_t index = content.order[frame.next++];
        const FileRecord& record = content.records[index];
        if ((record.Attributes & kAttrBitDirectory) != 0) {
            const Subfolder* walkable = frame.descend ? WalkableFolder(content, index) : nullptr;
            if (walkable != nullptr) {
                frame.childRecord = index;
                child = walkable;
                return Step::EnterChild;
            }
            frame.result = true;
        }
        WriteTreeLine(stack, record);
        if (Stopping())
            return Step::Cancelled;
    }
    return Step::Done;
}

const Scanner::Subfolder* Scanner::WalkableFolder(const FolderContent& content,
                                                  std::int32_t index) {
    const auto found = std::lower_bound(content.walkable.begin(), content.walkable.end(), index,
                                        [](const std::pair<std::int32_t, Subfolder>& item,
                                           std::int32_t key) { return item.first < key; });
    return found != content.walkable.end() && found->first == index ? &found->second : nullptr;
}

// The lines of the folders on the branch that still wait for their first
// line below them go out first, outermost first.
void Scanner::WriteTreeLine(const std::vector<FileFrame>& stack, const FileRecord& record) {
    for (; linedFrames_ < stack.size(); ++linedFrames_) {
        const FileFrame& parent = stack[linedFrames_ - 1];
        sink_.WriteFileLine(parent.content.records[parent.childRecord]);
    }
    sink_.WriteFileLine(record);
}

void Scanner::TakeChildOutcome(FileFrame& frame, bool childOutcome) {
    if (IsTreeStyle() && childOutcome)
        frame.result = true;
}

bool Scanner::FinishFileFrame(const FileFrame& frame) {
    if (IsTreeStyle()) {
        if (!frame.descend || frame.walked == 0)
            progress_.SetProgress(frame.share);
        const std::int32_t files = frame.recordCount - frame.content.folderRecords;
        run_.Totals.Bytes += frame.content.byteSum;
        run_.Totals.Files += files;
        if (files > 0)
            run_.Totals.Folders += 1;
        return frame.result;
    }
    if (!frame.descend)
        progress_.SetProgress(frame.share);
    run_.Totals.Bytes += frame.content.byteSum;
    run_.Totals.Files += frame.recordCount;
    run_.Totals.Folders += 1;
    return false;
}

void Scanner::ScanDirTree(std::int32_t index, std::int32_t share) {
    Prepare();
    // The ranks go unused here, but with them the reader reads the folders
    // ahead in the order the walk enters them.
    reader_.RankEntriesBy(KeyMakers(), true);
    WalkDirectories(index, share);
    reader_.RankEntriesBy({}, false);
}

// Each folder's subfolders are appended and walked in name order, their
// totals rolled up into it as each one is done. The folder's path is kept
// in one buffer, as in the file walk.
void Scanner::WalkDirectories(std::int32_t index, std::int32_t share) {
    std::vector<DirFrame> stack;
    QString path = run_.DirRecords[index].Name;
    if (!OpenDirFrame(index, path, nullptr, share, stack))
        return;
    while (!stack.empty()) {
        DirFrame& frame = stack.back();
        path.truncate(frame.pathLength);
        if (frame.waitingForChild) {
            frame.waitingForChild = false;
            DirRecord& node = run_.DirRecords[frame.index];
            node.TotalFiles += run_.DirRecords[frame.child].TotalFiles;
            node.TotalSize += run_.DirRecords[frame.child].TotalSize;
            if (Stopping()) {
                PopFrame(stack);
                continue;
            }
        }
        if (frame.next >= frame.subfolders.size()) {
            FinishDirFrame(frame);
            PopFrame(stack);
            continue;
        }
        const Subfolder subfolder = frame.subfolders[frame.next++];
        DirRecord child;
        // As in the paths: a name that is not UTF-8 keeps its bytes.
        child.Name = subfolder.name.contains(QChar::ReplacementCharacter)
                         ? PathFromBytes(subfolder.rawName)
                         : subfolder.name;
        child.Level = run_.DirRecords[frame.index].Level + 1;
        run_.DirRecords.push_back(std::move(child));
        // A folder the rules do not enter is a row of its own, read as
        // little as an unreadable one.
        if (!subfolder.enter) {
            progress_.SetProgress(frame.subShare);
            continue;
        }
        frame.child = static_cast<std::int32_t>(run_.DirRecords.size() - 1);
        frame.waitingForChild = true;
        AppendName(path, subfolder.name, subfolder.rawName);
        // A child that cannot be read keeps its zeros; its parent, still on
        // top, rolls them up next.
        OpenDirFrame(frame.child, path, &subfolder.rawName, frame.subShare, stack);
    }
}

bool Scanner::OpenDirFrame(std::int32_t index, const QString& path, const QByteArray* rawName,
                           std::int32_t share, std::vector<DirFrame>& stack) {
    if (!Enter(path, rawName)) {
        NoteUnreadable(path);
        return false;
    }
    DirFrame frame;
    frame.index = index;
    frame.pathLength = path.size();
    frame.share = share;
    frame.entered = rawName != nullptr;
    std::int32_t files = 0;
    ByteTotal size = 0;
    std::size_t seen = 0;
    EntryProgress shown(progress_, share, true);
    const bool readable = reader_.ReadEntries([&](FindRecord& entry) {
        KeepAliveStep(seen, progress_);
        const FolderFate fate = rules_.FateOf(entry);
        if (fate == FolderFate::LeaveOut)
            return;
        shown.Step(entry.folderEntries, entry.IsWalkable());
        if (entry.IsWalkable())
            frame.subfolders.push_back({entry.name, entry.rawName, fate == FolderFate::Enter});
        if (entry.IsFolder() || !filter_->MatchesFilter(entry))
            return;
        ++files;
        size += entry.size;
    });
    if (!readable) {
        NoteUnreadable(path);
        if (frame.entered)
            reader_.Leave();
        return false;
    }
    run_.DirRecords[index].Files = files;
    run_.DirRecords[index].Size = size;
    SortSubfolders(frame.subfolders);
    frame.subShare = SubfolderShare(share, static_cast<std::int32_t>(frame.subfolders.size()));
    AnnounceDirSubfolders(frame.subfolders);
    stack.push_back(std::move(frame));
    return true;
}

void Scanner::AnnounceDirSubfolders(const std::vector<Subfolder>& subfolders) {
    std::vector<QByteArray> names;
    for (const Subfolder& subfolder : subfolders) {
        if (subfolder.enter)
            names.push_back(subfolder.rawName);
    }
    reader_.WillEnter(names, std::numeric_limits<std::int32_t>::max());
}

void Scanner::FinishDirFrame(const DirFrame& frame) {
    if (frame.subfolders.empty())
        progress_.SetProgress(frame.share);
    DirRecord& node = run_.DirRecords[frame.index];
    node.TotalFiles += node.Files;
    node.TotalSize += node.Size;
    run_.Totals.Bytes += node.Size;
    run_.Totals.Files += node.Files;
    run_.Totals.Folders += 1;
}

}  // namespace zorvel
