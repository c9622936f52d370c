// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The walks of a listing run: the file walk of formats 0, 1, 2 and 4 and the
// folder tree of the directory view. A scanner reads the settings, the
// listing's patterns and the folders its reader serves, writes to the
// listing's totals, lists and output, and stops when the run is cancelled
// or its output has failed.

#include <QCollator>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "scan/cancel_token.h"
#include "scan/directory_reader.h"
#include "scan/display_format.h"
#include "scan/file_records.h"
#include "scan/filter.h"
#include "scan/find_record.h"
#include "scan/listing_data.h"
#include "scan/more_facts_reader.h"
#include "scan/output_sink.h"
#include "scan/progress_view.h"
#include "scan/walk_rules.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// The share of each of count subfolders in share: share ÷ count to the
// nearest whole number, halves to the even neighbour.
std::int32_t SubfolderShare(std::int32_t share, std::int32_t count);

class Scanner {
  public:
    Scanner(const Settings& settings, const MessageTable& messages, ListingData& run,
            DirectoryReader& reader, OutputSink& sink, ProgressView& progress,
            const CancelToken& cancel, const QLocale& locale = QLocale::system());

    // Walks the folder path, whose entries get level, for share units of the
    // progress bar. In a tree-style run the result tells whether the folder
    // has anything to list; otherwise it is false.
    bool ScanFolder(const QString& path, std::int32_t level, std::int32_t share);

    // Walks the folder of run.DirRecords[index], appending a record for each
    // folder below it and filling in the counts.
    void ScanDirTree(std::int32_t index, std::int32_t share);

  private:
    struct Subfolder {
        QString name;
        QByteArray rawName;
        bool enter = true;  // the directory view lists some it does not enter
    };
    struct FolderContent;
    struct FileFrame;
    struct DirFrame;
    enum class Step { EnterChild, Done, Cancelled };

    void Prepare();
    bool IsTreeStyle() const;
    // The user cancelled, the output failed or the walk cannot go on: the
    // walk unwinds.
    bool Stopping() const {
        return cancel_.Requested() || sink_.Status().Failed() || !run_.WalkFailure.isEmpty();
    }
    void NoteUnreadable(const QString& path);
    bool DescentAllowed(std::int32_t level) const;
    // The record of entry, and in sortKey, unless it is null, the text its
    // collation key is made from.
    FileRecord MakeRecord(const FindRecord& entry, std::int32_t level, QString* sortKey) const;
    // The more facts of the entry just read, when columns want them.
    void AddMoreFacts(const FindRecord& entry, FileRecord& record);
    void SortSubfolders(std::vector<Subfolder>& subfolders) const;
    EntryKeyMakers KeyMakers() const;
    bool Enter(const QString& path, const QByteArray* rawName);
    template <class Frame>
    void PopFrame(std::vector<Frame>& stack);

    // The file walk, one frame per folder from the listed one down to the
    // one being read, so that no depth of tree can exhaust the stack.
    bool WalkFiles(const QString& rootPath, std::int32_t level, std::int32_t share);
    bool OpenFileFrame(const QString& path, const QByteArray* rawName, std::int32_t level,
                       std::int32_t share, std::vector<FileFrame>& stack);
    bool ReadFolder(std::int32_t level, EntryProgress& shown, FolderContent& content);
    Step NextFileStep(std::vector<FileFrame>& stack, const Subfolder*& child);
    static const Subfolder* WalkableFolder(const FolderContent& content, std::int32_t index);
    void WriteTreeLine(const std::vector<FileFrame>& stack, const FileRecord& record);
    void TakeChildOutcome(FileFrame& frame, bool childOutcome);
    bool FinishFileFrame(const FileFrame& frame);
    // Tells the reader which subfolders the walk enters next, in order.
    void AnnounceSubfolders(const FileFrame& frame);
    void AnnounceSubfolders(const std::vector<Subfolder>& subfolders, std::int32_t levelsBelow);
    std::int32_t LevelsBelowSubfolders(std::int32_t level) const;

    // The directory view's tree, likewise.
    void WalkDirectories(std::int32_t index, std::int32_t share);
    bool OpenDirFrame(std::int32_t index, const QString& path, const QByteArray* rawName,
                      std::int32_t share, std::vector<DirFrame>& stack);
    void FinishDirFrame(const DirFrame& frame);
    void AnnounceDirSubfolders(const std::vector<Subfolder>& subfolders);

    const Settings& settings_;
    const MessageTable& messages_;
    ListingData& run_;
    DirectoryReader& reader_;
    OutputSink& sink_;
    ProgressView& progress_;
    const CancelToken& cancel_;
    QLocale locale_;
    LocaleCase case_;
    QCollator collator_;
    SizeFormatter sizes_;
    std::optional<EntryFilter> filter_;
    WalkRules rules_;
    // Reads the facts of the more columns chosen; nothing when none needs any.
    std::optional<MoreFactsReader> moreFacts_;
    // Tree-style: how many frames of the file walk, from the listed folder
    // down, have had their folder's line written.
    std::size_t linedFrames_ = 0;
};

}  // namespace zorvel
