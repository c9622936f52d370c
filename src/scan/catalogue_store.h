// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue: listings kept after their run, with every entry the walk
// read, so that they can be searched and listed again without the disk.
// The rest of the program sees only this interface; how and where the
// entries are stored is the store's own business.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scan/more_facts.h"

namespace zorvel {

// A store that cannot be opened, read or written; what() holds the reason.
class CatalogueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What became of a folder during the walk that was kept.
enum class CatalogueFolderState : std::int32_t {
    NotRead = 0,      // never entered, or it could not be opened
    NotReadable = 2,  // entered, its entries could not be read
    Read = 3,
};

// One kept entry. The listed folder itself is entry 0, its raw name the
// folder's path; every other entry names its folder by parent.
struct CatalogueEntry {
    std::int64_t id = 0;
    std::int64_t parent = -1;
    QByteArray rawName;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t lastWriteTime = 0;
    bool isLink = false;
    CatalogueFolderState state = CatalogueFolderState::NotRead;
    // The facts of the more columns, when the listing showed any of them.
    MoreFactsBox more;
    // The content's checksum and the name of its kind, when the listing had
    // a checksum column; empty else.
    QByteArray checksum;
    QString checksumKind;
};

// The more facts in the stores' own form (a version byte, then the fields
// in a fixed order); empty for none.
QByteArray EncodeMoreFacts(const MoreFacts* facts);
// The facts encoded by EncodeMoreFacts; none for empty or unreadable bytes.
MoreFactsBox DecodeMoreFacts(const QByteArray& bytes);

// The facts of one kept listing.
struct CatalogueListing {
    std::int64_t id = 0;
    std::int64_t time = 0;  // seconds since 1970-01-01 00:00 UTC
    QString host;
    QString user;
    QString root;
    QString filterFile;  // the filter file of the run; "" for none
    QString volume;      // what the listed folder's file system was
    QString note;
    std::int64_t entries = 0;
    // The free and total bytes of the file system as the listing found
    // them; -1 when it could not tell.
    std::int64_t freeBytes = -1;
    std::int64_t totalBytes = -1;
};

// One listing being kept. Nothing of it is in the store until Commit; a
// writer destroyed without one leaves the store as it was.
class CatalogueWriter {
  public:
    virtual ~CatalogueWriter() = default;
    virtual void Add(const CatalogueEntry& entry) = 0;
    virtual void SetFolderState(std::int64_t id, CatalogueFolderState state) = 0;
    // Keeps the listing with the facts of info (its id and entries are set
    // here); returns the new listing's id.
    virtual std::int64_t Commit(const CatalogueListing& info) = 0;
};

// An entry whose name a search matched, with its full path.
struct CatalogueHit {
    std::int64_t listing = 0;
    QString volume;
    QByteArray path;
    std::uint64_t size = 0;
    std::int64_t lastWriteTime = 0;
    std::uint32_t attributes = 0;
};

// What a store may narrow a name search to before the search's own test:
// a name can match only if it holds every run of at least one alternative.
// Runs are UTF-8 of two kinds of characters: ASCII, letters in lower case,
// which stand for themselves in any letter case (a name's "K" and "\u212A"
// hold the run "k"), and characters beyond ASCII that stand only for
// themselves (IndexesAsItself); no alternatives: every entry must be read.
struct CatalogueNameRuns {
    std::vector<std::vector<QByteArray>> alternatives;
};

// True for a character beyond ASCII that a name matches only by holding
// it, in every locale: no other character lowers to it (as a Chinese or an
// Arabic letter), it is a whole character (not U+FFFD, which stands for
// bytes that are not UTF-8), and the name index keeps it as it is.
bool IndexesAsItself(char32_t c);

// The runs of the name patterns (the filter's pattern language, folded
// with locale), one alternative each: the runs of plain characters between
// their wildcards, split where a character stands that is neither ASCII
// nor IndexesAsItself.
CatalogueNameRuns PatternRuns(const QStringList& patterns, const QLocale& locale);

// The runs of every alternative that a store's index can look up: pieces
// of the runs between the characters breaks says no to, of at least
// minimum characters (not bytes). Nothing when an alternative keeps no such piece, for
// then the index cannot narrow the search.
std::vector<std::vector<QByteArray>> IndexableRuns(const CatalogueNameRuns& runs, qsizetype minimum,
                                                   const std::function<bool(char)>& breaks);

// The hits of a search. Add takes a store's entries read listing by
// listing in the order they were kept: a folder's entry comes before its
// entries, so the paths of the folders of the listing at hand name every
// hit. AddFound takes entries found in any order: the paths of their
// folders come from lookup (the entry id of a listing, nothing when there
// is none).
class CatalogueHitCollector {
  public:
    using Lookup = std::function<std::optional<CatalogueEntry>(std::int64_t, std::int64_t)>;

    // The hits' volumes are named from the store's listings.
    CatalogueHitCollector(const std::vector<CatalogueListing>& listings,
                          const std::function<bool(const CatalogueEntry&)>& keep);
    void Add(std::int64_t listing, const CatalogueEntry& entry);
    void AddFound(std::int64_t listing, const CatalogueEntry& entry, const Lookup& lookup);
    std::vector<CatalogueHit> Take() { return std::move(hits_); }

  private:
    QByteArray FolderPath(std::int64_t listing, std::int64_t id, const Lookup& lookup);
    void Keep(std::int64_t listing, const CatalogueEntry& entry, const QByteArray& path);

    std::unordered_map<std::int64_t, QString> volumes_;
    const std::function<bool(const CatalogueEntry&)>& keep_;
    std::unordered_map<std::int64_t, QByteArray> folders_;
    std::int64_t current_ = -1;
    std::vector<CatalogueHit> hits_;
};

// Every method throws CatalogueError when the store fails.
class CatalogueStore {
  public:
    virtual ~CatalogueStore() = default;
    virtual std::unique_ptr<CatalogueWriter> BeginListing() = 0;
    // Oldest first.
    virtual std::vector<CatalogueListing> Listings() = 0;
    virtual std::optional<CatalogueListing> Listing(std::int64_t id) = 0;
    // The entries of folder parent of a listing, in the order they were read.
    virtual std::vector<CatalogueEntry> Children(std::int64_t listing, std::int64_t parent) = 0;
    // Every kept entry but the listed folders themselves, with its full
    // path, for which keep says yes; an entry whose name holds none of the
    // alternatives of runs may be left out unasked.
    virtual std::vector<CatalogueHit> Search(
        const CatalogueNameRuns& runs, const std::function<bool(const CatalogueEntry&)>& keep) = 0;
    // False when there is no such listing.
    virtual bool DeleteListing(std::int64_t id) = 0;
    virtual bool SetNote(std::int64_t id, const QString& note) = 0;
};

// Every folder kept listing listed, in order: its root first, then the
// further folders of a listing of several.
QStringList ListedRoots(CatalogueStore& store, std::int64_t listing);

// How a list names the folders of a listing in one field: the first, and
// of a listing of several how many more ("/data (+2)").
QString RootsField(const QStringList& roots);

// Where the catalogue is by default: catalogue.sqlite in the program's
// folder under $XDG_DATA_HOME (~/.local/share when unset).
QString DefaultCataloguePath();

// Opens (and makes, where it is missing) the catalogue that the per-user
// setting names: "" for the default file, a postgresql:// URI or a key=value
// connection string for a server, else the path of a file.
std::unique_ptr<CatalogueStore> OpenCatalogue(const QString& where);

}  // namespace zorvel
