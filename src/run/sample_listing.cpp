#include "run/sample_listing.h"

#include <QCollator>
#include <QDateTime>
#include <vector>

#include "output/output_context.h"
#include "output/text_writer.h"
#include "scan/display_format.h"
#include "scan/find_record.h"
#include "scan/sort.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/paths.h"

namespace zorvel {

namespace {

constexpr std::int32_t kHiddenLevel = -1;

SampleEntry File(const char* name, std::uint64_t size, LocalDateTime written,
                 bool readOnly = false) {
    return SampleEntry{QString::fromUtf8(name), false, size, written, readOnly, {}};
}

SampleEntry Folder(const char* name, LocalDateTime written, std::vector<SampleEntry> entries = {}) {
    return SampleEntry{QString::fromUtf8(name), true, 0, written, false, std::move(entries)};
}

SampleEntry MakeSampleFolder() {
    std::vector<SampleEntry> accounts = {
        File("budget-2026.ods", 48'213, {2026, 2, 27, 18, 4, 0}),
        File("invoices.pdf", 1'204'332, {2026, 3, 2, 9, 41, 0}),
        File("receipts.zip", 356'901, {2026, 1, 15, 12, 0, 0}),
        Folder("2025", {2026, 1, 8, 10, 20, 0},
               {File("summary.ods", 20'480, {2026, 1, 8, 10, 22, 0})}),
    };
    std::vector<SampleEntry> root = {
        Folder("Accounts", {2026, 3, 2, 9, 41, 0}, std::move(accounts)),
        Folder("Drafts", {2025, 11, 21, 16, 37, 0}),
        Folder("Letters", {2025, 10, 3, 8, 15, 0}),
        Folder("Music", {2024, 6, 30, 21, 2, 0}),
        Folder("Photos", {2025, 8, 14, 13, 55, 0}),
        Folder("Website", {2026, 2, 11, 11, 9, 0}),
        File("notes.txt", 2'180, {2026, 3, 12, 17, 48, 0}),
        File("plan.odt", 35'870, {2026, 3, 9, 10, 5, 0}),
        File("report.pdf", 612'554, {2025, 12, 19, 14, 30, 0}, true),
        File("todo.md", 640, {2026, 3, 18, 8, 1, 0}),
    };
    return Folder("Projects", {2026, 3, 18, 8, 1, 0}, std::move(root));
}

// The moment the sample is listed, and the space left on its disk.
QDateTime SampleClock() {
    return QDateTime(QDate(2026, 3, 20), QTime(9, 30));
}

constexpr DiskSpace kSampleDiskSpace{12'884'901'888ULL, 64'424'509'440ULL};

// The walk of a listing run over the sample folder: the same records, order,
// summaries and totals a run makes, handed to the writer the same way.
class SampleWalk {
  public:
    SampleWalk(const Settings& settings, const MessageTable& messages, const QLocale& locale,
               RunState& run, OutputSink& sink)
        : settings_(settings),
          messages_(messages),
          locale_(locale),
          run_(run),
          sink_(sink),
          case_(locale),
          collator_(NameCollator(locale)),
          sizes_(messages, locale),
          dateText_(run.DatePattern + QStringLiteral(" hh:nn"), DateSeparator(locale),
                    TimeSeparator(locale)),
          folderSizeText_(messages.msg(kMsgFolderMarker) + QStringLiteral("   ")) {}

    void List(const SampleEntry& folder, const QString& path) {
        switch (static_cast<ListFormat>(settings_.Format)) {
            case ListFormat::DirectoryView:
                ListDirectoryView(folder, path);
                break;
            case ListFormat::TreeStyle:
                sink_.WriteFolderHeading(path);
                Tree(folder, 0);
                for (const FileRecord& record : run_.TreeRecords) {
                    if (record.Level >= 0)
                        sink_.WriteFileLine(record);
                }
                break;
            default:
                Blocks(folder, path, 0);
        }
    }

  private:
    FileRecord MakeRecord(const SampleEntry& entry, std::int32_t level) const {
        FindRecord found;
        found.name = entry.name;
        found.attributes =
            (entry.folder ? kAttrBitDirectory : 0u) | (entry.readOnly ? kAttrBitReadOnly : 0u);
        found.size = entry.size;
        const QString lowerName = case_.Lower(entry.name);
        FileRecord record;
        record.Name = settings_.CapitalizeNames ? CapitalizeName(entry.name, locale_) : entry.name;
        record.ShortName = lowerName;
        record.SizeText = entry.folder ? folderSizeText_ : sizes_.FormatSize(entry.size);
        record.DateText = dateText_.Format(entry.written);
        record.AttrText = MakeAttrText(found.attributes);
        record.SortKey = MakeSortKey(settings_, found, lowerName, record.ShortName, entry.written);
        record.Level = level;
        return record;
    }

    struct Records {
        std::vector<FileRecord> records;
        std::vector<std::int32_t> order;
        std::uint64_t bytes = 0;
        std::int32_t files = 0;  // entries that are no folders
    };

    Records ReadFolder(const SampleEntry& folder, std::int32_t level) const {
        Records read;
        for (const SampleEntry& entry : folder.entries) {
            read.order.push_back(static_cast<std::int32_t>(read.records.size()));
            read.records.push_back(MakeRecord(entry, level));
            read.bytes += entry.size;
            if (!entry.folder)
                ++read.files;
        }
        if (read.records.size() > 1)
            SortRecords(read.records, read.order, settings_.OrderAZ, collator_);
        return read;
    }

    // The subfolders in the order the walk enters them.
    std::vector<const SampleEntry*> Subfolders(const SampleEntry& folder) const {
        std::vector<const SampleEntry*> folders;
        std::vector<QString> names;
        for (const SampleEntry& entry : folder.entries) {
            if (entry.folder) {
                folders.push_back(&entry);
                names.push_back(entry.name);
            }
        }
        std::vector<const SampleEntry*> sorted;
        for (const std::int32_t index : CollationOrder(names, settings_.OrderAZ, collator_))
            sorted.push_back(folders[static_cast<std::size_t>(index)]);
        return sorted;
    }

    QString Summary(const Records& read) const {
        const auto count = static_cast<std::int32_t>(read.records.size());
        return QString::number(count) + u' ' +
               messages_.msg(count == 1 ? kMsgOneFile : kMsgManyFiles) + QStringLiteral(", ") +
               sizes_.FormatSize(read.bytes);
    }

    // Formats 0, 1 and 4: a block per folder, the subfolders' after it.
    void Blocks(const SampleEntry& folder, const QString& path, std::int32_t level) {
        const Records read = ReadFolder(folder, level);
        sink_.WriteFolderBlock(path, read.records, read.order, Summary(read));
        run_.Totals.Bytes += read.bytes;
        run_.Totals.Files += static_cast<std::int32_t>(read.records.size());
        run_.Totals.Folders += 1;
        if (settings_.Format == static_cast<std::int32_t>(ListFormat::NoSubdirectories))
            return;
        for (const SampleEntry* subfolder : Subfolders(folder))
            Blocks(*subfolder, AddSeparator(path) + subfolder->name, level + 1);
    }

    // Tree-style: every line in TreeRecords, a folder's line followed by its
    // contents; a folder with nothing to list below it is kept out. True
    // when the folder has something to list.
    bool Tree(const SampleEntry& folder, std::int32_t level) {
        const Records read = ReadFolder(folder, level);
        bool listed = read.files > 0;
        for (const std::int32_t index : read.order) {
            run_.TreeRecords.push_back(read.records[static_cast<std::size_t>(index)]);
            const SampleEntry& entry = folder.entries[static_cast<std::size_t>(index)];
            if (!entry.folder)
                continue;
            const std::size_t line = run_.TreeRecords.size() - 1;
            if (Tree(entry, level + 1))
                listed = true;
            else
                run_.TreeRecords[line].Level = kHiddenLevel;
        }
        run_.Totals.Bytes += read.bytes;
        run_.Totals.Files += read.files;
        if (read.files > 0)
            run_.Totals.Folders += 1;
        return listed;
    }

    void ListDirectoryView(const SampleEntry& folder, const QString& path) {
        run_.DirRecords.assign(1, DirRecord{path, path, 0, 0, 0, 0, 0});
        DirTree(folder, 0);
        for (std::size_t i = 0; i < run_.DirRecords.size(); ++i)
            sink_.WriteDirectoryLine(static_cast<std::int32_t>(i));
    }

    void DirTree(const SampleEntry& folder, std::size_t index) {
        std::int32_t files = 0;
        std::uint64_t size = 0;
        for (const SampleEntry& entry : folder.entries) {
            if (!entry.folder) {
                ++files;
                size += entry.size;
            }
        }
        run_.DirRecords[index].Files = files;
        run_.DirRecords[index].Size = size;
        for (const SampleEntry* subfolder : Subfolders(folder)) {
            const DirRecord& parent = run_.DirRecords[index];
            DirRecord child;
            child.Name = subfolder->name;
            child.Path = AddSeparator(parent.Path) + subfolder->name;
            child.Level = parent.Level + 1;
            run_.DirRecords.push_back(std::move(child));
            const std::size_t childIndex = run_.DirRecords.size() - 1;
            DirTree(*subfolder, childIndex);
            run_.DirRecords[index].TotalFiles += run_.DirRecords[childIndex].TotalFiles;
            run_.DirRecords[index].TotalSize += run_.DirRecords[childIndex].TotalSize;
        }
        DirRecord& node = run_.DirRecords[index];
        node.TotalFiles += node.Files;
        node.TotalSize += node.Size;
        run_.Totals.Bytes += node.Size;
        run_.Totals.Files += node.Files;
        run_.Totals.Folders += 1;
    }

    const Settings& settings_;
    const MessageTable& messages_;
    QLocale locale_;
    RunState& run_;
    OutputSink& sink_;
    LocaleCase case_;
    QCollator collator_;
    SizeFormatter sizes_;
    DateTextFormat dateText_;
    QString folderSizeText_;
};

QStringList SplitLines(const QByteArray& listing) {
    QStringList lines = QString::fromUtf8(listing).split(QStringLiteral("\r\n"));
    // The last line ends with a line break too.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

const SampleEntry& SampleFolder() {
    static const SampleEntry folder = MakeSampleFolder();
    return folder;
}

QString SampleFolderPath() {
    return QStringLiteral("/home/anna/Projects");
}

QStringList SampleListingLines(const Settings& settings, const MessageTable& messages,
                               std::int32_t format, const QLocale& locale) {
    if (format < 0 || format > static_cast<std::int32_t>(ListFormat::FullPathList))
        return {};
    Settings sample = settings;
    sample.Format = format;
    sample.Path = SampleFolderPath();
    RunState run;
    run.Kind = OutputKind::FixedText;
    if (const std::optional<QString> pattern = DatePatternFor(sample.DateFormat))
        run.DatePattern = *pattern;
    QByteArray listing;
    OutputContext context{
        sample, messages,    run,
        locale, SampleClock, [](const QString&) { return std::optional(kSampleDiskSpace); }};
    context.memoryOutput = &listing;
    TextWriter writer(context);
    writer.BeginListing();
    if (run.OutputError.isEmpty()) {
        SampleWalk walk(sample, messages, locale, run, writer);
        walk.List(SampleFolder(), sample.Path);
    }
    writer.EndListing();
    if (!run.OutputError.isEmpty())
        return {};
    return SplitLines(listing);
}

}  // namespace zorvel
