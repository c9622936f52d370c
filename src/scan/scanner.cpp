#include "scan/scanner.h"

#include "scan/sort.h"
#include "util/locale_format.h"
#include "util/paths.h"

namespace zorvel {

namespace {

// How often a walk lets the progress view keep its window alive inside one
// folder, in entries.
constexpr std::size_t kKeepAliveEntries = 256;

constexpr std::int32_t kHiddenLevel = -1;

}  // namespace

// What one folder's enumeration yields.
struct Scanner::FolderContent {
    std::vector<FileRecord> records;
    std::vector<Subfolder> recordNames;  // tree-style: found names, to enter folders
    std::vector<bool> recordWalkable;    // tree-style: folder records that are walked
    std::vector<std::int32_t> order;
    std::vector<Subfolder> subfolders;
    std::int32_t folderRecords = 0;
    std::uint64_t byteSum = 0;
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

Scanner::Scanner(const Settings& settings, const MessageTable& messages, RunState& run,
                 OutputSink& sink, ProgressView& progress, const QLocale& locale)
    : settings_(settings),
      messages_(messages),
      run_(run),
      sink_(sink),
      progress_(progress),
      locale_(locale),
      collator_(NameCollator(locale)),
      sizes_(messages, locale),
      folderSizeText_(messages.msg(127) + QStringLiteral("   ")) {}

// The filter and the date pattern are taken from the run as it stands when
// a walk starts.
void Scanner::Prepare() {
    filter_.emplace(settings_, run_.NamePatterns, locale_);
    dateText_.emplace(run_.DatePattern + QStringLiteral(" hh:nn"), DateSeparator(locale_),
                      TimeSeparator(locale_));
}

bool Scanner::IsTreeStyle() const {
    return settings_.Format == static_cast<std::int32_t>(ListFormat::TreeStyle);
}

bool Scanner::DescentAllowed(std::int32_t level) const {
    return settings_.SubLevel == 0 || level < settings_.SubLevel;
}

FileRecord Scanner::MakeFileRecord(const FindRecord& entry, std::int32_t level) const {
    FileRecord record;
    const QString lowerName = locale_.toLower(entry.name);
    record.Name = settings_.CapitalizeNames ? CapitalizeName(entry.name, locale_) : entry.name;
    record.ShortName = entry.shortName.isEmpty() ? lowerName : locale_.toLower(entry.shortName);
    record.SizeText = entry.IsFolder() ? folderSizeText_ : sizes_.FormatSize(entry.size);
    const LocalDateTime lastWrite = FileTimeToLocalDate(entry.lastWriteTime);
    if (dateText_)
        record.DateText = dateText_->Format(lastWrite);
    record.AttrText = MakeAttrText(entry.attributes);
    record.SortKey = MakeSortKey(settings_, entry, lowerName, record.ShortName, lastWrite);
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
    return rawName == nullptr ? chain_.OpenRoot(path) : chain_.Enter(*rawName);
}

bool Scanner::ReadFolder(std::int32_t level, FolderContent& content) {
    const bool treeStyle = IsTreeStyle();
    std::size_t seen = 0;
    const bool readable = chain_.ReadEntries([&](FindRecord& entry) {
        if (++seen % kKeepAliveEntries == 0)
            progress_.KeepAlive();
        if (entry.IsWalkable())
            content.subfolders.push_back({entry.name, entry.rawName});
        const bool record = (treeStyle && entry.IsFolder()) || filter_->MatchesFilter(entry);
        if (!record)
            return;
        content.order.push_back(static_cast<std::int32_t>(content.records.size()));
        content.records.push_back(MakeFileRecord(entry, level));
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
        SortRecords(content.records, content.order, settings_.OrderAZ, collator_);
    }
    if (!treeStyle)
        SortSubfolders(content.subfolders);
    return true;
}

bool Scanner::ScanFolder(const QString& path, std::int32_t level, std::int32_t share) {
    Prepare();
    return WalkFolder(path, nullptr, level, share);
}

bool Scanner::WalkFolder(const QString& path, const QByteArray* rawName, std::int32_t level,
                         std::int32_t share) {
    if (!Enter(path, rawName))
        return false;
    FolderContent content;
    bool result = false;
    if (ReadFolder(level, content)) {
        result = IsTreeStyle() ? WalkTreeStyle(path, level, share, content)
                               : WalkFileBlocks(path, level, share, content);
    }
    if (rawName != nullptr)
        chain_.Leave();
    return result;
}

// Tree-style: the folder's records go to TreeRecords, each folder record
// followed by its own contents. A folder without anything to list below it
// gets Level -1, so its line is not printed. A folder line the walk does not
// expand (at the level limit, or reached through a link) is printed and
// counts as content of its parent, so it never hangs under a hidden parent.
bool Scanner::WalkTreeStyle(const QString& path, std::int32_t level, std::int32_t share,
                            FolderContent& content) {
    const std::int32_t files =
        static_cast<std::int32_t>(content.records.size()) - content.folderRecords;
    bool result = files > 0;
    const bool descend = DescentAllowed(level);
    std::int32_t walked = 0;
    for (const bool walkable : content.recordWalkable)
        walked += walkable ? 1 : 0;
    const std::int32_t subShare = SubfolderShare(share, walked);
    for (const std::int32_t index : content.order) {
        const FileRecord& record = content.records[index];
        run_.TreeRecords.push_back(record);
        const std::size_t appended = run_.TreeRecords.size() - 1;
        if (record.AttrText.startsWith(u'd')) {
            if (descend && content.recordWalkable[index]) {
                const Subfolder& found = content.recordNames[index];
                if (WalkFolder(AddSeparator(path) + found.name, &found.rawName, level + 1,
                               subShare)) {
                    result = true;
                } else {
                    run_.TreeRecords[appended].Level = kHiddenLevel;
                }
            } else {
                result = true;
            }
        }
        if (run_.CancelRequested)
            return result;
    }
    if (!descend || walked == 0)
        progress_.SetProgress(share);
    run_.Totals.Bytes += content.byteSum;
    run_.Totals.Files += files;
    if (files > 0)
        run_.Totals.Folders += 1;
    return result;
}

// Formats 0, 1 and 4: the folder goes out as one block; its records are
// released before the walk descends, so memory follows the tree's depth.
bool Scanner::WalkFileBlocks(const QString& path, std::int32_t level, std::int32_t share,
                             FolderContent& content) {
    const auto count = static_cast<std::int32_t>(content.records.size());
    const QString summary = QString::number(count) + u' ' + messages_.msg(count == 1 ? 113 : 114) +
                            QStringLiteral(", ") + sizes_.FormatSize(content.byteSum);
    sink_.WriteFolderBlock(path, content.records, content.order, summary);
    const bool descend =
        DescentAllowed(level) &&
        settings_.Format != static_cast<std::int32_t>(ListFormat::NoSubdirectories) &&
        !content.subfolders.empty();
    if (DescentAllowed(level)) {
        content.records = {};
        content.order = {};
    }
    if (descend) {
        const std::int32_t subShare =
            SubfolderShare(share, static_cast<std::int32_t>(content.subfolders.size()));
        for (const Subfolder& subfolder : content.subfolders) {
            WalkFolder(AddSeparator(path) + subfolder.name, &subfolder.rawName, level + 1,
                       subShare);
            if (run_.CancelRequested)
                return false;
        }
    } else {
        progress_.SetProgress(share);
    }
    run_.Totals.Bytes += content.byteSum;
    run_.Totals.Files += count;
    run_.Totals.Folders += 1;
    return false;
}

void Scanner::ScanDirTree(std::int32_t index, std::int32_t share) {
    Prepare();
    WalkDirTree(index, nullptr, share);
}

// One folder of the directory view: its own matching files, then its
// subfolders in name order, each appended and walked in turn, their totals
// rolled up into this one.
void Scanner::WalkDirTree(std::int32_t index, const QByteArray* rawName, std::int32_t share) {
    if (!Enter(run_.DirRecords[index].Path, rawName))
        return;
    std::vector<Subfolder> subfolders;
    std::int32_t files = 0;
    std::uint64_t size = 0;
    std::size_t seen = 0;
    const bool readable = chain_.ReadEntries([&](FindRecord& entry) {
        if (++seen % kKeepAliveEntries == 0)
            progress_.KeepAlive();
        if (entry.IsWalkable())
            subfolders.push_back({entry.name, entry.rawName});
        if (entry.IsFolder() || !filter_->MatchesFilter(entry))
            return;
        ++files;
        size += entry.size;
    });
    if (readable) {
        DirRecord& node = run_.DirRecords[index];
        node.Files = files;
        node.Size = size;
        SortSubfolders(subfolders);
        const std::int32_t subShare =
            SubfolderShare(share, static_cast<std::int32_t>(subfolders.size()));
        bool cancelled = false;
        for (const Subfolder& subfolder : subfolders) {
            const DirRecord& parent = run_.DirRecords[index];
            DirRecord child;
            child.Name = subfolder.name;
            child.Path = AddSeparator(parent.Path) + subfolder.name;
            child.Level = parent.Level + 1;
            run_.DirRecords.push_back(std::move(child));
            const auto added = static_cast<std::int32_t>(run_.DirRecords.size() - 1);
            WalkDirTree(added, &subfolder.rawName, subShare);
            run_.DirRecords[index].TotalFiles += run_.DirRecords[added].TotalFiles;
            run_.DirRecords[index].TotalSize += run_.DirRecords[added].TotalSize;
            if (run_.CancelRequested) {
                cancelled = true;
                break;
            }
        }
        if (!cancelled) {
            if (subfolders.empty())
                progress_.SetProgress(share);
            DirRecord& done = run_.DirRecords[index];
            done.TotalFiles += done.Files;
            done.TotalSize += done.Size;
            run_.Totals.Bytes += done.Size;
            run_.Totals.Files += done.Files;
            run_.Totals.Folders += 1;
        }
    }
    if (rawName != nullptr)
        chain_.Leave();
}

}  // namespace zorvel
