// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/json_writer.h"

#include <array>
#include <limits>

#include "output/data_values.h"
#include "output/more_columns.h"
#include "scan/display_format.h"
#include "scan/filter.h"
#include "scan/walk_rules.h"
#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

namespace {

// Streams a listing as one JSON document. Each new value passes through Put, while Open and Close
// keep a stack of the containers still open, from which commas and closing brackets follow.
// StartListing resets the state and writes the listing's facts; folder and entry calls then add to
// whichever container is innermost, so their order shapes the nesting. The tree style instead
// collects its entry lines, and WriteTree nests them once the listed folder is complete.
// EndDocument closes what is open and adds the totals, the free space and whether the listing was
// complete.
QString Bool(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString Member(const char* key, const QString& value) {
    return u'"' + QLatin1String(key) + QStringLiteral("\":") + value;
}

QString Number(ByteTotal value) {
    return ByteTotalDigits(value);
}

// The last part of a path: the name of the folder it leads to.
QString LastName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // From /a/b this takes b. A path without a slash, or one that ends in a slash such as /, is
    // returned whole, so the cut never leaves an empty name.
    return slash < 0 || slash + 1 == path.size() ? path : path.mid(slash + 1);
}

QString AttrStateValue(AttrState state) {
    switch (state) {
        case AttrState::Clear:
            return QStringLiteral("\"clear\"");
        case AttrState::Set:
            return QStringLiteral("\"set\"");
        default:
            return QStringLiteral("\"either\"");
    }
}

QString SortValue(SortOrder order) {
    switch (order) {
        case SortOrder::Name:
            return QStringLiteral("\"name\"");
        case SortOrder::ShortName:
            return QStringLiteral("\"short_name\"");
        case SortOrder::Size:
            return QStringLiteral("\"size\"");
        case SortOrder::Date:
            return QStringLiteral("\"date\"");
        case SortOrder::Extension:
            return QStringLiteral("\"extension\"");
    }
    return QStringLiteral("null");
}

QString DateBound(std::int64_t second) {
    const bool unset = second == std::numeric_limits<std::int64_t>::min() ||
                       second == std::numeric_limits<std::int64_t>::max();
    return unset ? QStringLiteral("null") : JsonString(IsoLocalTime(second));
}

// "attributes":{...} of an entry with these attribute bits; the few texts
// there are made once.
const QString& AttributesMember(std::uint32_t attributes) {
    constexpr std::uint32_t kAllBits =
        kAttrBitDirectory | kAttrBitArchive | kAttrBitReadOnly | kAttrBitSystem | kAttrBitHidden;
    // The table is indexed by the attribute bits themselves, so it runs up to the value with all
    // five set. Masking at the return drops other bits and keeps the index in range. Being static,
    // the texts outlive the call that returns a reference to one.
    static const std::array<QString, kAllBits + 1> texts = [] {
        std::array<QString, kAllBits + 1> all;
        for (std::uint32_t bits = 0; bits <= kAllBits; ++bits) {
            all[bits] = QStringLiteral("\"attributes\":{") +
                        Member("folder", Bool((bits & kAttrBitDirectory) != 0)) + u',' +
                        Member("archive", Bool((bits & kAttrBitArchive) != 0)) + u',' +
                        Member("read_only", Bool((bits & kAttrBitReadOnly) != 0)) + u',' +
                        Member("hidden", Bool((bits & kAttrBitHidden) != 0)) + u',' +
                        Member("system", Bool((bits & kAttrBitSystem) != 0)) + u'}';
        }
        return all;
    }();
    return texts[attributes & kAllBits];
}

}  // namespace

JsonWriter::JsonWriter(OutputContext context) : FileListingWriter(std::move(context)) {}

void JsonWriter::Put(const QString& text) {
    // The comma is written before a value, not after it, because only then is it known that
    // another one follows. The document's own opening brace finds no container and gets none.
    if (!containers_.empty()) {
        if (containers_.back().hasValue)
            Write(QStringLiteral(","));
        containers_.back().hasValue = true;
    }
    Line(text);
}

// Put comes before the push: the new container counts as a value of its parent, and its own first
// value then needs no comma. The last character picks the closer, so text must not be empty.
void JsonWriter::Open(const QString& text) {
    Put(text);
    containers_.push_back({text.back() == u'[' ? u']' : u'}', false});
}

void JsonWriter::Close() {
    if (containers_.empty())
        return;
    const char16_t bracket = containers_.back().closer;
    containers_.pop_back();
    Line(QString(QChar(bracket)));
}

void JsonWriter::StartListing() {
    containers_.clear();
    openPath_.clear();
    openLengths_.clear();
    blockFolder_.clear();
    rootWritten_ = false;
    ended_ = false;
    severalRoots_ = !context_.settings.MorePaths.isEmpty();
    rootOpen_ = false;
    root_ = context_.settings.Path;
    dirPaths_.Reset();
    treeLines_.clear();
    if (!OpenOutput())
        return;
    Open(QStringLiteral("{"));
    const Settings& settings = context_.settings;
    Put(Member("zorvel", JsonString(QStringLiteral(ZORVEL_VERSION))));
    Put(Member("folder", JsonString(settings.Path)));
    Put(Member("format", QString::number(static_cast<int>(settings.Format))));
    Put(Member("filter", FilterObject()));
    Put(Member("generated", JsonString(IsoLocalTime(context_.now().toSecsSinceEpoch()))));
    // The directory view lists folders only, which carry none of them.
    moreColumns_.clear();
    if (!IsFormat(ListFormat::DirectoryView))
        moreColumns_ = ShownMoreColumns(settings);
    if (!moreColumns_.empty()) {
        QStringList ids;
        for (const MoreColumnInfo* more : moreColumns_)
            ids << JsonString(
                QLatin1StringView(kMoreColumnIds[static_cast<std::size_t>(more->column)]));
        Put(Member("more_columns", u'[' + ids.join(u',') + u']'));
    }
    // The kind the entries' checksums are of.
    if (ShowsChecksums(settings) && !IsFormat(ListFormat::DirectoryView))
        Put(Member("checksum_kind", JsonString(ChecksumKindId(settings.ChecksumKind))));
    // With several folders, BeginRoot opens each object and any entries array in it. A single
    // folder in a flat format needs its array now; in the nested formats the first OpenFolder
    // starts the "listing" member.
    if (severalRoots_)
        Open(QStringLiteral("\"roots\":["));
    else if (IsFormat(ListFormat::NoSubdirectories) || IsFormat(ListFormat::FullPathList))
        Open(QStringLiteral("\"entries\":["));
}

void JsonWriter::BeginRoot(std::int32_t, const QString& rootPath) {
    if (!severalRoots_ || containers_.empty()) {
        root_ = rootPath;
        return;
    }
    // This ends the object of the folder before, and does nothing for the first. It must run while
    // root_ still holds the old path, since EndRoot asks for the free space of root_.
    EndRoot();
    root_ = rootPath;
    Open(QStringLiteral("{"));
    rootOpen_ = true;
    rootWritten_ = false;
    Put(Member("folder", JsonString(rootPath)));
    if (IsFormat(ListFormat::NoSubdirectories) || IsFormat(ListFormat::FullPathList))
        Open(QStringLiteral("\"entries\":["));
}

namespace {

// The folders left out whole, only when there are any, so that a listing
// without them keeps its shape.
QString SkippedFoldersMember(const Settings& settings) {
    const QStringList skipped = SkipFolderPatterns(settings.SkipFolders);
    if (skipped.isEmpty())
        return QString();
    QStringList names;
    for (const QString& name : skipped)
        names << JsonString(name);
    return u',' + Member("skip_folders", u'[' + names.join(u',') + u']');
}

}  // namespace
// The document, the array of roots and the root's object stay open.
void JsonWriter::EndRoot() {
    if (!rootOpen_)
        return;
    rootOpen_ = false;
    if (IsFormat(ListFormat::TreeStyle)) {
        WriteTree();
        treeLines_.clear();
    }
    while (containers_.size() > 3)
        Close();
    // The loop closed the folder objects without shortening openLengths_, so it is emptied here;
    // stale lengths would make the next root close containers that are not its folders.
    openLengths_.clear();
    openPath_.clear();
    if (!rootWritten_ && !IsFormat(ListFormat::NoSubdirectories) &&
        !IsFormat(ListFormat::FullPathList))
        Put(QStringLiteral("\"listing\":null"));
    Put(Member("free", FreeSpaceValue(root_)));
    Close();
}

QString JsonWriter::FreeSpaceValue(const QString& folder) const {
    const std::optional<DiskSpace> space = context_.diskSpace(folder);
    return space ? u'{' + Member("bytes", Number(space->freeBytes)) + u',' +
                       Member("total_bytes", Number(space->totalBytes)) + u'}'
                 : QStringLiteral("null");
}

QString JsonWriter::FilterObject() const {
    const Settings& settings = context_.settings;
    QString names = QStringLiteral("null");
    if (settings.Filter[kFilterName]) {
        QStringList patterns;
        // A filter of "*.txt, *.md" becomes two patterns without the blank. Empty pieces are kept,
        // so an empty filter text gives an array with one empty string.
        for (const QString& piece : settings.FilterName.split(u','))
            patterns << JsonString(piece.trimmed());
        names = u'[' + patterns.join(u',') + u']';
    }
    QString size = QStringLiteral("null");
    if (settings.Filter[kFilterSize]) {
        // The setting counts units of 1024 bytes. The cast comes first so that the product is
        // formed in 64 bits: 3000000 gives 3072000000, more than a 32-bit int holds.
        size = u'{' +
               Member("bytes", QString::number(static_cast<qint64>(settings.FilterSize) * 1024)) +
               u',' + Member("at_least", Bool(settings.FilterSizeMin)) + u'}';
    }
    QString date = QStringLiteral("null");
    if (settings.Filter[kFilterDate]) {
        date = u'{' + Member("from", DateBound(EarliestSecond(settings.FilterDateMin))) + u',' +
               Member("to", DateBound(LatestSecond(settings.FilterDateMax))) + u'}';
    }
    QString attributes = QStringLiteral("null");
    if (settings.Filter[kFilterAttr]) {
        constexpr std::array<const char*, kAttrCount> keys = {"archive", "read_only", "hidden",
                                                              "system", "folder"};
        QStringList states;
        for (int i = 0; i < kAttrCount; ++i)
            states << Member(keys[i], AttrStateValue(settings.Attr[i]));
        attributes = u'{' + states.join(u',') + u'}';
    }
    const QString order = u'{' + Member("by", SortValue(settings.OrderBy)) + u',' +
                          Member("ascending", Bool(settings.OrderAZ)) + u'}';
    return u'{' + Member("names", names) + u',' + Member("size", size) + u',' +
           Member("date", date) + u',' + Member("attributes", attributes) + u',' +
           Member("max_level", QString::number(settings.SubLevel)) + u',' + Member("order", order) +
           SkippedFoldersMember(settings) + u'}';
}

// Folder and name are joined with nothing between them, so folder must already end in a separator:
// /a/ and b give /a/b. The object is appended piece by piece, and several literals begin with the
// quote that ends the text before them.
QString JsonWriter::EntryObject(const QString& folder, const FileRecord& entry) const {
    const QString name = FoundName(entry);
    const bool isFolder = IsFolderRecord(entry);
    QString object;
    object.reserve(200 + 2 * (folder.size() + name.size()));
    object += QLatin1StringView("{\"name\":\"");
    AppendJsonChars(object, name);
    object += QLatin1StringView("\",\"path\":\"");
    AppendJsonChars(object, folder);
    AppendJsonChars(object, name);
    object += isFolder ? QLatin1StringView("\",\"type\":\"folder\",\"size\":null")
                       : QLatin1StringView("\",\"type\":\"file\",\"size\":");
    if (!isFolder)
        object += QString::number(entry.Bytes);
    object += QLatin1StringView(",\"modified\":\"");
    object += IsoTimeParts(entry.LastWriteTime).Full();
    object += QLatin1StringView("\",");
    object += AttributesMember(entry.Attributes);
    object +=
        entry.IsLink ? QLatin1StringView(",\"link\":true") : QLatin1StringView(",\"link\":false");
    // Bytes that are not UTF-8 cannot stand in JSON text, so they go out as Base64, whose
    // characters need no escaping.
    const QByteArray rawName = NameBytesIfNotUtf8(entry);
    if (!rawName.isEmpty()) {
        object += QLatin1StringView(",\"name_bytes\":\"");
        object += QLatin1StringView(rawName.toBase64());
        object += u'"';
    }
    // A name that is fine by itself still needs path_bytes when its folder holds such bytes.
    if (!rawName.isEmpty() || HoldsNameBytes(folder)) {
        object += QLatin1StringView(",\"path_bytes\":\"");
        object += QLatin1StringView(PathBytes(folder + NameInPath(entry)).toBase64());
        object += u'"';
    }
    if (!moreColumns_.empty())
        AppendMoreJsonMembers(object, entry, moreColumns_);
    object += u'}';
    return object;
}

void JsonWriter::OpenFolder(const QString& name, const QString& path, const QByteArray& rawName) {
    // The first folder object of a root becomes its "listing" member; later ones are bare array
    // elements, so a "folders" array must be innermost by then. The object stays open for the
    // caller to fill and close.
    Open(rootWritten_ ? QStringLiteral("{") : QStringLiteral("\"listing\":{"));
    rootWritten_ = true;
    Put(Member("name", JsonString(name)));
    const QByteArray bytes =
        rawName.isEmpty() ? PathBytesIfNotUtf8(name) : NameBytesIfNotUtf8(rawName);
    if (!bytes.isEmpty())
        Put(Member("name_bytes", JsonString(QString::fromLatin1(bytes.toBase64()))));
    Put(Member("path", JsonString(path)));
    const QByteArray pathBytes = PathBytesIfNotUtf8(path);
    if (!pathBytes.isEmpty())
        Put(Member("path_bytes", JsonString(QString::fromLatin1(pathBytes.toBase64()))));
}

// Whether path lies below the open folder whose path is the first length
// characters of openPath_.
bool JsonWriter::IsBelowOpenFolder(const QString& path, qsizetype length) const {
    const QStringView folder = QStringView(openPath_).left(length);
    if (!path.startsWith(folder))
        return false;
    // A shared beginning is not enough: with /a/b open, /a/bc starts alike but has c where the
    // separator must be. A folder that ends in a separator, such as /, needs no further test.
    return folder.endsWith(kPathSeparator) ||
           (path.size() > length && path[length] == kPathSeparator);
}

void JsonWriter::CloseFoldersOutside(const QString& folderPath) {
    // With /a/b/c as the deepest open folder, the lengths may be 2, 4 and 6. For /a/d the last two
    // folders are closed and /a stays open to take the new one.
    while (!openLengths_.empty() && !IsBelowOpenFolder(folderPath, openLengths_.back())) {
        Close();  // its "folders"
        Close();  // the folder object
        openLengths_.pop_back();
    }
}

void JsonWriter::WriteFolderHeading(const QString& folderPath) {
    blockFolder_ = AddSeparator(folderPath);
    if (!IsFormat(ListFormat::IncludeSubdirectories))
        return;
    // Must run before openPath_ is replaced, as it compares the new path with the old one.
    CloseFoldersOutside(folderPath);
    OpenFolder(openLengths_.empty() ? folderPath : LastName(folderPath), folderPath);
    Open(QStringLiteral("\"entries\":["));
    // The open folders are the leading parts of this one's path.
    openPath_ = folderPath;
    openLengths_.push_back(folderPath.size());
}

void JsonWriter::WriteFolderSummary(const QString&) {
    if (!IsFormat(ListFormat::IncludeSubdirectories))
        return;
    // Ends the entries array and opens "folders" in the same object, so that subfolders headed
    // next nest inside this one. Entries arriving after this call would land in the wrong array.
    Close();
    Open(QStringLiteral("\"folders\":["));
}

void JsonWriter::WriteFileLine(const FileRecord& entry) {
    // The tree style nests a folder's entries before its subfolders, which
    // only its whole subtree tells: its lines are kept and written at the end.
    if (IsFormat(ListFormat::TreeStyle))
        treeLines_.push_back(entry);
    else
        Put(EntryObject(blockFolder_, entry));
}

void JsonWriter::WriteFullPathEntry(const QString& folder, const FileRecord& entry) {
    Put(EntryObject(folder, entry));
}

void JsonWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    // A row's level is the number of folders that must stay open around it. After rows at levels
    // 0, 1 and 2, a row at level 1 closes two and keeps the outermost. A negative level counts as
    // 0.
    const auto depth = static_cast<std::size_t>(std::max(folder.Level, 0));
    while (openLengths_.size() > depth) {
        Close();
        Close();
        openLengths_.pop_back();
    }
    OpenFolder(folder.Name, dirPaths_.Next(folder));
    Put(Member("level", QString::number(folder.Level)));
    Put(Member("files", QString::number(folder.Files)));
    Put(Member("bytes", Number(folder.Size)));
    Put(Member("total_files", QString::number(folder.TotalFiles)));
    Put(Member("total_bytes", Number(folder.TotalSize)));
    Open(QStringLiteral("\"folders\":["));
    // Only their number counts here.
    openLengths_.push_back(0);
}

// The lines of a folder at level L follow its own line up to the next line
// of level L or less; hidden lines (level -1) are skipped, and so are
// their contents, which are all hidden too. A folder line followed by no
// deeper line is an entry without a folder object.
void JsonWriter::WriteTree() {
    const std::vector<FileRecord>& lines = treeLines_;
    // A folder still being worked on: its lines run up to end, those from next on are yet to be
    // searched for subfolders, and level is that of its direct entries.
    struct Frame {
        std::size_t next;
        std::size_t end;
        std::int32_t level;
        qsizetype folderLength;  // of its path in treePath
    };
    std::vector<Frame> stack;
    // The path of the deepest open folder, ending in a separator: one buffer
    // for the whole branch.
    QString treePath;
    std::size_t written = 0;
    const auto openTreeFolder = [&](std::size_t begin, std::int32_t level, const QString& name,
                                    const QString& path, const QByteArray& rawName) {
        OpenFolder(name, path, rawName);
        Open(QStringLiteral("\"entries\":["));
        treePath = AddSeparator(path);
        std::size_t end = begin;
        // For levels 0, 1, 1, 0 the root writes the first and last line and ends at 4. The folder
        // in the first line then begins at 1, writes two entries and ends at 3. Deeper lines are
        // passed over here, as their own folder writes them.
        for (; end < lines.size(); ++end) {
            // Tested first, because a hidden line's -1 would otherwise count as a shallower line
            // and end the folder too early.
            if (lines[end].Level < 0)
                continue;
            if (lines[end].Level < level)
                break;
            if (lines[end].Level == level) {
                Put(EntryObject(treePath, lines[end]));
                KeepAliveStep(written);
            }
        }
        Close();
        Open(QStringLiteral("\"folders\":["));
        stack.push_back({begin, end, level, treePath.size()});
    };
    openTreeFolder(0, 0, root_, root_, {});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        std::size_t child = frame.end;
        for (std::size_t i = frame.next; i < frame.end && child == frame.end; ++i) {
            if (lines[i].Level != frame.level || !IsFolderRecord(lines[i]))
                continue;
            std::size_t first = i + 1;
            while (first < frame.end && lines[first].Level < 0)
                ++first;
            if (first < frame.end && lines[first].Level == frame.level + 1)
                child = i;
        }
        if (child == frame.end) {
            Close();
            Close();
            stack.pop_back();
            continue;
        }
        // The search resumes behind the child. Its contents are met again there but lie deeper
        // than frame.level, so they are skipped. This must be stored before the next push can move
        // the frame.
        frame.next = child + 1;
        // The frame moves when the stack grows: take what the child needs.
        const QString name = NameInPath(lines[child]);
        // The buffer may still end in an earlier child's path; cutting it to this folder's length,
        // say /r/a/ to /r/, gives the right start for the next child.
        treePath.truncate(frame.folderLength);
        const QString path = treePath + name;
        openTreeFolder(child + 1, frame.level + 1, name, path, lines[child].RawName);
    }
}

void JsonWriter::EndDocument(bool complete) {
    if (ended_)
        return;
    ended_ = true;
    if (severalRoots_) {
        EndRoot();
    } else if (IsFormat(ListFormat::TreeStyle)) {
        WriteTree();
    }
    // Afterwards the document is innermost, so the members below become its own and not part of a
    // folder or an array.
    while (containers_.size() > 1)
        Close();
    if (!severalRoots_ && !rootWritten_ && !IsFormat(ListFormat::NoSubdirectories) &&
        !IsFormat(ListFormat::FullPathList))
        Put(QStringLiteral("\"listing\":null"));
    const RunTotals& totals = context_.listing.Totals;
    Put(Member("totals", u'{' + Member("files", QString::number(totals.Files)) + u',' +
                             Member("folders", QString::number(totals.Folders)) + u',' +
                             Member("bytes", Number(totals.Bytes)) + u'}'));
    Put(Member("free", FreeSpaceValue(context_.settings.Path)));
    Put(Member("complete", Bool(complete)));
    Close();
}

void JsonWriter::FinishListing() {
    EndDocument(true);
    FileListingWriter::FinishListing();
}

void JsonWriter::CancelListing() {
    // An output that has failed gets no ending; otherwise the containers still open are closed and
    // the document says it is incomplete.
    if (!Status().Failed())
        EndDocument(false);
    FileListingWriter::CancelListing();
}

}  // namespace zorvel
