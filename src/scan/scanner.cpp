#include "scan/scanner.h"

#include <algorithm>
#include <limits>

#include "scan/sort.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/paths.h"

namespace zorvel {

namespace {

// The level of a tree-style folder line that is not printed.
constexpr std::int32_t kHiddenLevel = -1;

// path followed by name, in place: the walk's path buffer one level down.
void AppendName(QString& path, const QString& name) {
    if (!path.endsWith(kPathSeparator))
        path += kPathSeparator;
    path += name;
}

}  // namespace

// What one folder's enumeration yields.
struct Scanner::FolderContent {
    std::vector<FileRecord> records;
    std::vector<std::int32_t> order;
    std::vector<Subfolder> subfolders;   // the folders to walk, in walking order
    std::vector<Subfolder> recordNames;  // tree-style: found names, to enter folders
    std::vector<bool> recordWalkable;    // tree-style: folder records that are walked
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
    std::size_t childLine = 0;  // tree-style: the line of the folder being walked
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
      sizes_(messages, locale),
      folderSizeText_(messages.msg(kMsgFolderMarker) + QStringLiteral("   ")) {}

// The filter and the date pattern are taken from the run as it stands when
// a walk starts.
void Scanner::Prepare() {
    filter_.emplace(settings_, run_.NamePatterns, locale_);
    dateText_.emplace(run_.DatePattern + QStringLiteral(" hh:nn"), DateSeparator(locale_),
                      TimeSeparator(locale_));
}

bool Scanner::IsTreeStyle() const {
    return settings_.Format == ListFormat::TreeStyle;
}

bool Scanner::DescentAllowed(std::int32_t level) const {
    return settings_.SubLevel == 0 || level < settings_.SubLevel;
}

FileRecord Scanner::MakeFileRecord(const FindRecord& entry, std::int32_t level) const {
    return MakeRecord(entry, case_.Lower(entry.name), level);
}

FileRecord Scanner::MakeRecord(const FindRecord& entry, const QString& lowerName,
                               std::int32_t level) const {
    FileRecord record;
    record.Name = settings_.CapitalizeNames ? CapitalizeName(entry.name, locale_) : entry.name;
    record.ShortName = entry.shortName.isEmpty() ? lowerName : case_.Lower(entry.shortName);
    record.SizeText = entry.IsFolder() ? folderSizeText_ : sizes_.FormatSize(entry.size);
    const LocalDateTime lastWrite = FileTimeToLocalDate(entry.lastWriteTime);
    if (dateText_)
        record.DateText = dateText_->Format(lastWrite);
    record.AttrText = MakeAttrText(entry.attributes);
    record.SortKey = MakeSortKey(settings_, entry, lowerName, record.ShortName, lastWrite);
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
    return WalkFiles(path, level, share);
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
    bool outcome = false;
    while (!stack.empty()) {
        FileFrame& frame = stack.back();
        path.truncate(frame.pathLength);
        if (frame.waitingForChild) {
            frame.waitingForChild = false;
            TakeChildOutcome(frame, outcome);
            if (Stopping()) {
                outcome = frame.result;
                PopFrame(stack);
                continue;
            }
        }
        const Subfolder* child = nullptr;
        const Step step = NextFileStep(frame, child);
        if (step != Step::EnterChild) {
            outcome = step == Step::Done ? FinishFileFrame(frame) : frame.result;
            PopFrame(stack);
            continue;
        }
        frame.waitingForChild = true;
        // The frame moves when the stack grows: take what the child needs.
        const QByteArray rawName = child->rawName;
        AppendName(path, child->name);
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
    if (!ReadFolder(level, frame.content)) {
        NoteUnreadable(path);
        if (frame.entered)
            reader_.Leave();
        return false;
    }
    FolderContent& content = frame.content;
    frame.recordCount = static_cast<std::int32_t>(content.records.size());
    if (IsTreeStyle()) {
        frame.descend = DescentAllowed(level);
        frame.walked = static_cast<std::int32_t>(
            std::count(content.recordWalkable.begin(), content.recordWalkable.end(), true));
        frame.subShare = SubfolderShare(share, frame.walked);
        frame.result = frame.recordCount > content.folderRecords;
    } else {
        const QString summary =
            QString::number(frame.recordCount) + u' ' +
            messages_.msg(frame.recordCount == 1 ? kMsgOneFile : kMsgManyFiles) +
            QStringLiteral(", ") + sizes_.FormatSize(content.byteSum);
        sink_.WriteFolderBlock(path, content.records, content.order, summary);
        frame.descend = DescentAllowed(level) && settings_.Format != ListFormat::NoSubdirectories &&
                        !content.subfolders.empty();
        if (DescentAllowed(level)) {
            content.records = {};
            content.order = {};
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
        if (content.recordWalkable[index])
            names.push_back(content.recordNames[index].rawName);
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

bool Scanner::ReadFolder(std::int32_t level, FolderContent& content) {
    const bool treeStyle = IsTreeStyle();
    std::size_t seen = 0;
    const bool readable = reader_.ReadEntries([&](FindRecord& entry) {
        KeepAliveStep(seen, progress_);
        if (entry.IsWalkable() && !treeStyle) {
            content.subfolders.push_back({entry.name, entry.rawName});
        }
        const QString lowerName = case_.Lower(entry.name);
        const bool record = (treeStyle && entry.IsFolder()) || filter_->MatchesFilter(entry);
        if (!record)
            return;
        content.order.push_back(static_cast<std::int32_t>(content.records.size()));
        content.records.push_back(MakeRecord(entry, lowerName, level));
        content.byteSum += entry.size;
        if (entry.IsFolder())
            ++content.folderRecords;
        if (treeStyle) {
            content.recordNames.push_back({entry.name, entry.rawName});
            content.recordWalkable.push_back(entry.IsWalkable());
        }
    });
    if (!readable)
        return false;
    if (content.records.size() > 1) {
        SortRecords(content.records, content.order, settings_.OrderAZ, collator_,
                    [this] { progress_.KeepAlive(); });
    }
    SortSubfolders(content.subfolders);
    return true;
}

// Tree-style: every record goes to TreeRecords, each walked folder's line
// followed by its contents. A folder line the walk does not expand (at the
// level limit, or reached through a link) is printed and counts as content
// of its parent, so it never hangs under a hidden parent. Formats 0, 1, 4:
// the subfolders in name order.
Scanner::Step Scanner::NextFileStep(FileFrame& frame, const Subfolder*& child) {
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
        run_.TreeRecords.push_back(record);
        if (record.AttrText.startsWith(u'd')) {
            if (frame.descend && content.recordWalkable[index]) {
                frame.childLine = run_.TreeRecords.size() - 1;
                child = &content.recordNames[index];
                return Step::EnterChild;
            }
            frame.result = true;
        }
        if (Stopping())
            return Step::Cancelled;
    }
    return Step::Done;
}

// A folder without anything to list below it keeps its line out of the
// listing (Level -1).
void Scanner::TakeChildOutcome(FileFrame& frame, bool childOutcome) {
    if (!IsTreeStyle())
        return;
    if (childOutcome) {
        frame.result = true;
    } else {
        run_.TreeRecords[frame.childLine].Level = kHiddenLevel;
    }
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
    WalkDirectories(index, share);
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
        child.Name = subfolder.name;
        child.Level = run_.DirRecords[frame.index].Level + 1;
        run_.DirRecords.push_back(std::move(child));
        frame.child = static_cast<std::int32_t>(run_.DirRecords.size() - 1);
        frame.waitingForChild = true;
        AppendName(path, subfolder.name);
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
    const bool readable = reader_.ReadEntries([&](FindRecord& entry) {
        KeepAliveStep(seen, progress_);
        if (entry.IsWalkable())
            frame.subfolders.push_back({entry.name, entry.rawName});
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
    AnnounceSubfolders(frame.subfolders, std::numeric_limits<std::int32_t>::max());
    stack.push_back(std::move(frame));
    return true;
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
