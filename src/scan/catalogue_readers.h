// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two readers between a walk and the catalogue: one that keeps every
// entry another reader hands the walk, and one that serves a kept listing
// to a walk as if its folder were on disk.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "scan/catalogue_store.h"
#include "scan/directory_reader.h"

namespace zorvel {

// Passes every call on to inner and writes every entry read, as it is read,
// to writer. The walk decides what is read; a failing writer throws
// CatalogueError, which fails the run.
class KeepingDirectoryReader final : public DirectoryReader {
  public:
    KeepingDirectoryReader(DirectoryReader& inner, CatalogueWriter& writer);

    bool OpenRoot(const QString& path) override;
    bool Enter(const QByteArray& rawName) override;
    void Leave() override;
    bool ReadEntries(const std::function<void(FindRecord&)>& visit) override;
    void WillEnter(const std::vector<QByteArray>& rawNames, std::int32_t levelsBelow) override;
    void RankEntriesBy(EntryKeyMakers makers, bool foldersOnly) override;
    void WalkBy(const WalkRules& rules) override;
    void FinishWalk() override;
    bool OutOfDescriptors() const override;
    int CurrentFolderDescriptor() override;
    // The facts inner reads; kept with the entry being read.
    std::optional<MoreFacts> ExamineMore(const FindRecord& entry, MoreFactsReader& facts) override;

    // The entries written so far, the listed folder included.
    std::int64_t Written() const { return nextId_; }

  private:
    struct OpenFolder {
        std::int64_t id = 0;
        bool read = false;
        // The subfolders read, by name: what Enter finds.
        std::unordered_map<QByteArray, std::int64_t> folders;
    };

    DirectoryReader& inner_;
    CatalogueWriter& writer_;
    std::vector<OpenFolder> chain_;
    std::int64_t nextId_ = 0;
    // The entry whose record the walk is visiting, written after the visit
    // with the facts the walk examined; null outside a visit.
    CatalogueEntry* visiting_ = nullptr;
};

// Serves kept listing listingId under the path it was listed from: only
// that path opens, and the further folders of a listing of several under
// theirs. A folder the kept walk did not read cannot be opened.
class CatalogueDirectoryReader final : public DirectoryReader {
  public:
    CatalogueDirectoryReader(CatalogueStore& store, std::int64_t listingId, QString rootPath);

    bool OpenRoot(const QString& path) override;
    bool Enter(const QByteArray& rawName) override;
    void Leave() override;
    bool ReadEntries(const std::function<void(FindRecord&)>& visit) override;
    // The facts kept with the entry being visited; nothing when the listing
    // kept none.
    std::optional<MoreFacts> ExamineMore(const FindRecord& entry, MoreFactsReader& facts) override;

    // The folders a listing of several kept after its first, in order.
    QStringList MoreRoots() const;

  private:
    struct OpenFolder {
        CatalogueFolderState state = CatalogueFolderState::NotRead;
        std::vector<CatalogueEntry> entries;
    };
    OpenFolder Load(std::int64_t id, CatalogueFolderState state);

    CatalogueStore& store_;
    std::int64_t listingId_;
    QString rootPath_;
    std::vector<OpenFolder> chain_;
    const CatalogueEntry* visiting_ = nullptr;
};

}  // namespace zorvel
