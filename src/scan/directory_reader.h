// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a walk reads its folders: the file system for a listing run, a tree
// held in memory for the format previews. A reader keeps a chain of open
// folders from the listed folder down to the one being read.

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "scan/find_record.h"
#include "scan/more_facts_reader.h"
#include "scan/walk_rules.h"

namespace zorvel {

// The collation key of an entry for a folder's order. One maker serves one
// thread: it holds a collator of its own.
using EntryKeyMaker = std::function<QCollatorSortKey(const FindRecord&)>;
// Makes a key maker for each thread that needs one.
using EntryKeyMakers = std::function<EntryKeyMaker()>;

class DirectoryReader {
  public:
    virtual ~DirectoryReader() = default;

    // Starts the chain at the listed folder, given by its path; false when
    // it cannot be opened as a folder.
    virtual bool OpenRoot(const QString& path) = 0;
    // Enters the subfolder rawName of the current folder; false when it
    // cannot be opened (then the chain stays where it was). Links are never
    // entered.
    virtual bool Enter(const QByteArray& rawName) = 0;
    // Goes back to the parent of the current folder.
    virtual void Leave() = 0;
    // Calls visit for every entry of the current folder except "." and "..";
    // false when the folder cannot be read.
    virtual bool ReadEntries(const std::function<void(FindRecord&)>& visit) = 0;
    // The subfolders of the current folder that the walk will enter next,
    // in the order it will enter them, and how many levels below them it
    // goes (0: it enters none of their subfolders): a reader may read them,
    // and the folders below them, ahead.
    virtual void WillEnter(const std::vector<QByteArray>& rawNames, std::int32_t levelsBelow) {
        (void)rawNames;
        (void)levelsBelow;
    }
    // For the folders of the next walk: where the reader makes the entries'
    // collation keys ahead, on threads of its own, it gives each entry of a
    // folder its rank among the keys (equal keys, equal ranks, a greater key
    // a greater rank; not always dense), and then does so for every entry of
    // that folder; with foldersOnly, for a walk that orders only its
    // subfolders, only the folders get ranks, among themselves. Empty makers
    // stop it.
    virtual void RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) {
        (void)makers;
        (void)foldersOnly;
    }
    // The rules of the next walk: a reader that reads folders ahead reads
    // none the walk will not enter. Kept as a copy until the next call.
    virtual void WalkBy(const WalkRules& rules) { (void)rules; }
    // After the walk's last folder: a reader with threads of its own stops
    // them and throws the first failure any of them kept, so that a failure
    // the walk did not meet on its way still ends the run.
    virtual void FinishWalk() {}
    // Whether the last failure came from the process's descriptor limit
    // rather than from the folder: then the walk cannot go on completely.
    virtual bool OutOfDescriptors() const { return false; }
    // A descriptor of the folder being read, valid until the chain moves,
    // for reading more facts of its entries by name; -1 for a reader with
    // no folders on disk.
    virtual int CurrentFolderDescriptor() { return -1; }
    // The more facts of entry, an entry of the folder being read, as facts
    // reads them there; nothing when the folder cannot be reached.
    virtual std::optional<MoreFacts> ExamineMore(const FindRecord& entry, MoreFactsReader& facts) {
        const int folderFd = CurrentFolderDescriptor();
        if (folderFd < 0)
            return std::nullopt;
        return facts.Read(folderFd, entry.rawName, entry.name, entry.isLink);
    }
};

}  // namespace zorvel
