// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue in one SQLite file. The file runs with a write-ahead log, so
// that searches go on while a listing is kept. A listing being kept goes
// first into a table of the connection's own temporary database, which the
// system drops should the run die; only its commit, one short transaction,
// copies it into the file. Every value is a bound parameter.
//
// The names are in a trigram index besides (FTS5, without the text itself
// and without positions): a search whose pattern holds three plain
// characters in a row reads only the entries whose names hold every three
// of them; the pattern test decides on those.

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <unordered_map>

#include "scan/catalogue_store.h"
#include "scan/sqlite_catalogue_store.h"

namespace zorvel {

namespace {

// The schema this program writes; an older file is brought up to it on open.
constexpr int kSchemaVersion = 3;
// How long a commit waits for another program's commit to end.
constexpr int kBusyMilliseconds = 120000;
// Entries staged between two commits of the temporary database.
constexpr int kStagedPerTransaction = 20000;

const char* const kSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS listings(
    id INTEGER PRIMARY KEY,
    time INTEGER NOT NULL,
    host TEXT NOT NULL,
    user_name TEXT NOT NULL,
    root TEXT NOT NULL,
    filter_file TEXT NOT NULL,
    volume TEXT NOT NULL,
    note TEXT NOT NULL,
    entries INTEGER NOT NULL,
    free_bytes INTEGER NOT NULL,
    total_bytes INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS entries(
    listing INTEGER NOT NULL,
    id INTEGER NOT NULL,
    parent INTEGER NOT NULL,
    name BLOB NOT NULL,
    attributes INTEGER NOT NULL,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    link INTEGER NOT NULL,
    state INTEGER NOT NULL,
    PRIMARY KEY(listing, id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS entries_by_parent ON entries(listing, parent);
)sql";

// The name index, by rowid listing * 2^32 + entry id; the listed folders
// themselves are not in it.
const char* const kSchemaV2 = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS names USING fts5(name, content='', columnsize=0,
    detail=none, tokenize='trigram case_sensitive 1');
INSERT INTO names(rowid, name)
    SELECT listing * 4294967296 + id, zorvel_indexed_name(name) FROM entries WHERE parent >= 0;
)sql";

// The facts of the more columns and the checksum, null where the listing
// had none of them: a null costs a byte of the row.
const char* const kSchemaV3 = R"sql(
ALTER TABLE entries ADD COLUMN more BLOB;
ALTER TABLE entries ADD COLUMN checksum BLOB;
ALTER TABLE entries ADD COLUMN checksum_kind TEXT;
)sql";

// A listing holds fewer entries than this, so that its entries' rowids in
// the name index stay apart from the next listing's.
constexpr std::int64_t kEntriesPerListing = std::int64_t{1} << 32;

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw CatalogueError(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        Check(sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // Null for an empty value.
    Statement& BindBlobOrNull(int index, const QByteArray& value) {
        if (value.isEmpty()) {
            Check(sqlite3_bind_null(statement_, index));
            return *this;
        }
        return BindBlob(index, value);
    }
    Statement& BindTextOrNull(int index, const QString& value) {
        if (value.isEmpty()) {
            Check(sqlite3_bind_null(statement_, index));
            return *this;
        }
        return Bind(index, value);
    }
    Statement& BindBlob(int index, const QByteArray& value) {
        Check(sqlite3_bind_blob(statement_, index, value.constData(),
                                static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw CatalogueError(sqlite3_errmsg(db_));
        return false;
    }
    void Run() {
        Step();
        Reset();
    }
    void Reset() { sqlite3_reset(statement_); }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    QString Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
    }
    QByteArray Blob(int column) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QByteArray(data, sqlite3_column_bytes(statement_, column));
    }

  private:
    void Check(int result) {
        if (result != SQLITE_OK)
            throw CatalogueError(sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error != nullptr ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw CatalogueError(reason);
    }
}

int SchemaVersion(sqlite3* db) {
    Statement version(db, "PRAGMA user_version");
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

// Brings a new or older file up to kSchemaVersion, one step per version.
void Migrate(sqlite3* db) {
    Execute(db, "BEGIN IMMEDIATE");
    try {
        const int version = SchemaVersion(db);
        if (version > kSchemaVersion)
            throw CatalogueError("the catalogue was written by a newer version of the program");
        if (version < 1)
            Execute(db, kSchemaV1);
        if (version < 2)
            Execute(db, kSchemaV2);
        if (version < 3)
            Execute(db, kSchemaV3);
        if (version < kSchemaVersion) {
            const std::string pragma = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
            Execute(db, pragma.c_str());
        }
        Execute(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The index's query for the runs: every trigram of every run of one
// alternative, of any alternative. Each trigram is a string of its own (the
// index keeps no positions to match a longer one by).
QByteArray TrigramQuery(const std::vector<std::vector<QByteArray>>& alternatives) {
    QByteArray query;
    for (const std::vector<QByteArray>& runs : alternatives) {
        if (!query.isEmpty())
            query += " OR ";
        query += '(';
        bool first = true;
        for (const QByteArray& run : runs) {
            // Trigrams of characters, as the index makes them.
            const QList<uint> characters = QString::fromUtf8(run).toUcs4();
            for (qsizetype i = 0; i + 3 <= characters.size(); ++i) {
                if (!first)
                    query += " AND ";
                first = false;
                const QByteArray trigram =
                    QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 3)
                        .toUtf8()
                        .replace('"', "\"\"");
                query += '"' + trigram + '"';
            }
        }
        query += ')';
    }
    return query;
}

void IndexedNameFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(values[0]));
    const QByteArray name = IndexedName(QByteArray(bytes, sqlite3_value_bytes(values[0])));
    sqlite3_result_text(context, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
}

CatalogueEntry EntryFrom(const Statement& row, int first) {
    CatalogueEntry entry;
    entry.id = row.Int(first);
    entry.parent = row.Int(first + 1);
    entry.rawName = row.Blob(first + 2);
    entry.attributes = static_cast<std::uint32_t>(row.Int(first + 3));
    entry.size = static_cast<std::uint64_t>(row.Int(first + 4));
    entry.lastWriteTime = row.Int(first + 5);
    entry.isLink = row.Int(first + 6) != 0;
    entry.state = static_cast<CatalogueFolderState>(row.Int(first + 7));
    return entry;
}

// An entry with the facts of its more columns and its checksum: the
// columns of EntryFrom, then more, checksum, checksum_kind.
CatalogueEntry EntryWithFactsFrom(const Statement& row, int first) {
    CatalogueEntry entry = EntryFrom(row, first);
    entry.more = DecodeMoreFacts(row.Blob(first + 8));
    entry.checksum = row.Blob(first + 9);
    entry.checksumKind = row.Text(first + 10);
    return entry;
}

CatalogueListing ListingFrom(const Statement& row) {
    CatalogueListing listing;
    listing.id = row.Int(0);
    listing.time = row.Int(1);
    listing.host = row.Text(2);
    listing.user = row.Text(3);
    listing.root = row.Text(4);
    listing.filterFile = row.Text(5);
    listing.volume = row.Text(6);
    listing.note = row.Text(7);
    listing.entries = row.Int(8);
    listing.freeBytes = row.Int(9);
    listing.totalBytes = row.Int(10);
    return listing;
}

const char* const kListingColumns =
    "SELECT id, time, host, user_name, root, filter_file, volume, note, entries, free_bytes, "
    "total_bytes FROM listings";

sqlite3* OpenFile(const QString& path);

// Each listing being kept has a connection of its own, and so a temporary
// database of its own: two runs of one program may keep listings at once.
class SqliteWriter final : public CatalogueWriter {
  public:
    explicit SqliteWriter(const QString& path) : db_(OpenFile(path)) {
        Execute(db_, "DROP TABLE IF EXISTS temp.staged");
        // The staged rows need no journal: a run that fails drops them all.
        Execute(db_, "PRAGMA temp.journal_mode = OFF");
        Execute(db_,
                "CREATE TEMP TABLE staged(id INTEGER PRIMARY KEY, parent INTEGER, name BLOB, "
                "attributes INTEGER, size INTEGER, mtime INTEGER, link INTEGER, state INTEGER, "
                "more BLOB, checksum BLOB, checksum_kind TEXT)");
        insert_ = std::make_unique<Statement>(
            db_, "INSERT INTO temp.staged VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        update_ =
            std::make_unique<Statement>(db_, "UPDATE temp.staged SET state = ?2 WHERE id = ?1");
        Execute(db_, "BEGIN");
        open_ = true;
    }
    ~SqliteWriter() override {
        insert_.reset();
        update_.reset();
        if (open_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "DROP TABLE IF EXISTS temp.staged", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

    void Add(const CatalogueEntry& entry) override {
        insert_->Bind(1, entry.id)
            .Bind(2, entry.parent)
            .BindBlob(3, entry.rawName)
            .Bind(4, entry.attributes)
            .Bind(5, static_cast<std::int64_t>(entry.size))
            .Bind(6, entry.lastWriteTime)
            .Bind(7, entry.isLink ? 1 : 0)
            .Bind(8, static_cast<std::int64_t>(entry.state))
            .BindBlobOrNull(9, EncodeMoreFacts(entry.more.get()))
            .BindBlobOrNull(10, entry.checksum)
            .BindTextOrNull(11, entry.checksumKind);
        insert_->Run();
        ++count_;
        if (entry.parent < 0)
            ++roots_;
        // The temporary database's journal stays small.
        if (count_ % kStagedPerTransaction == 0) {
            Execute(db_, "COMMIT");
            Execute(db_, "BEGIN");
        }
    }

    void SetFolderState(std::int64_t id, CatalogueFolderState state) override {
        update_->Bind(1, id).Bind(2, static_cast<std::int64_t>(state));
        update_->Run();
    }

    std::int64_t Commit(const CatalogueListing& info) override {
        if (count_ >= kEntriesPerListing)
            throw CatalogueError("a listing of more than 4294967295 entries cannot be kept");
        Execute(db_, "COMMIT");
        open_ = false;
        Execute(db_, "BEGIN IMMEDIATE");
        open_ = true;
        Statement listing(db_,
                          "INSERT INTO listings(time, host, user_name, root, filter_file, volume, "
                          "note, entries, free_bytes, total_bytes) "
                          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        listing.Bind(1, info.time)
            .Bind(2, info.host)
            .Bind(3, info.user)
            .Bind(4, info.root)
            .Bind(5, info.filterFile)
            .Bind(6, info.volume)
            .Bind(7, info.note)
            .Bind(8, count_ - roots_)
            .Bind(9, info.freeBytes)
            .Bind(10, info.totalBytes);
        listing.Run();
        const std::int64_t id = sqlite3_last_insert_rowid(db_);
        Statement copy(db_,
                       "INSERT INTO entries(listing, id, parent, name, attributes, size, mtime, "
                       "link, state, more, checksum, checksum_kind) SELECT ?1, id, parent, name, "
                       "attributes, size, mtime, link, state, more, checksum, checksum_kind "
                       "FROM temp.staged ORDER BY id");
        copy.Bind(1, id).Run();
        Statement index(db_,
                        "INSERT INTO names(rowid, name) SELECT ?1 * 4294967296 + id, "
                        "zorvel_indexed_name(name) FROM temp.staged WHERE parent >= 0");
        index.Bind(1, id).Run();
        Execute(db_, "COMMIT");
        open_ = false;
        return id;
    }

  private:
    sqlite3* db_;
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> update_;
    std::int64_t count_ = 0;
    // The listed folders among them, which are not the listing's entries.
    std::int64_t roots_ = 0;
    bool open_ = false;
};

class SqliteStore final : public CatalogueStore {
  public:
    explicit SqliteStore(const QString& path) : path_(path), db_(OpenFile(path)) {
        try {
            Migrate(db_);
        } catch (const CatalogueError& error) {
            sqlite3_close(db_);
            throw CatalogueError(path.toStdString() + ": " + error.what());
        }
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    std::unique_ptr<CatalogueWriter> BeginListing() override {
        return std::make_unique<SqliteWriter>(path_);
    }

    std::vector<CatalogueListing> Listings() override {
        Statement rows(db_, (std::string(kListingColumns) + " ORDER BY id").c_str());
        std::vector<CatalogueListing> listings;
        while (rows.Step())
            listings.push_back(ListingFrom(rows));
        return listings;
    }

    std::optional<CatalogueListing> Listing(std::int64_t id) override {
        Statement row(db_, (std::string(kListingColumns) + " WHERE id = ?1").c_str());
        row.Bind(1, id);
        if (!row.Step())
            return std::nullopt;
        return ListingFrom(row);
    }

    std::vector<CatalogueEntry> Children(std::int64_t listing, std::int64_t parent) override {
        Statement rows(db_,
                       "SELECT id, parent, name, attributes, size, mtime, link, state, more, "
                       "checksum, checksum_kind FROM entries "
                       "WHERE listing = ?1 AND parent = ?2 ORDER BY id");
        rows.Bind(1, listing).Bind(2, parent);
        std::vector<CatalogueEntry> entries;
        while (rows.Step())
            entries.push_back(EntryWithFactsFrom(rows, 0));
        return entries;
    }

    std::vector<CatalogueHit> Search(
        const CatalogueNameRuns& runs,
        const std::function<bool(const CatalogueEntry&)>& keep) override {
        CatalogueHitCollector hits(Listings(), keep);
        const auto trigrams = IndexableRuns(runs, 3, [](char) { return false; });
        if (trigrams.empty())
            ReadAll(hits);
        else
            ReadIndexed(TrigramQuery(trigrams), hits);
        return hits.Take();
    }

    bool DeleteListing(std::int64_t id) override {
        Execute(db_, "BEGIN IMMEDIATE");
        try {
            Statement index(db_,
                            "INSERT INTO names(names, rowid, name) SELECT 'delete', "
                            "listing * 4294967296 + id, zorvel_indexed_name(name) FROM entries "
                            "WHERE listing = ?1 AND parent >= 0");
            index.Bind(1, id).Run();
            Statement entries(db_, "DELETE FROM entries WHERE listing = ?1");
            entries.Bind(1, id).Run();
            Statement listing(db_, "DELETE FROM listings WHERE id = ?1");
            listing.Bind(1, id).Run();
            const bool deleted = sqlite3_changes(db_) > 0;
            Execute(db_, "COMMIT");
            return deleted;
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    bool SetNote(std::int64_t id, const QString& note) override {
        Statement update(db_, "UPDATE listings SET note = ?2 WHERE id = ?1");
        update.Bind(1, id).Bind(2, note).Run();
        return sqlite3_changes(db_) > 0;
    }

  private:
    void ReadAll(CatalogueHitCollector& hits) {
        Statement rows(db_,
                       "SELECT listing, id, parent, name, attributes, size, mtime, link, state "
                       "FROM entries ORDER BY listing, id");
        while (rows.Step())
            hits.Add(rows.Int(0), EntryFrom(rows, 1));
    }

    void ReadIndexed(const QByteArray& query, CatalogueHitCollector& hits) {
        Statement rows(db_,
                       "SELECT e.listing, e.id, e.parent, e.name, e.attributes, e.size, e.mtime, "
                       "e.link, e.state FROM names JOIN entries AS e ON e.listing = names.rowid "
                       ">> 32 AND e.id = (names.rowid & 4294967295) WHERE names MATCH ?1 "
                       "ORDER BY names.rowid");
        rows.Bind(1, QString::fromUtf8(query));
        Statement folder(db_,
                         "SELECT id, parent, name, attributes, size, mtime, link, state FROM "
                         "entries WHERE listing = ?1 AND id = ?2");
        const CatalogueHitCollector::Lookup lookup =
            [&folder](std::int64_t listing, std::int64_t id) -> std::optional<CatalogueEntry> {
            folder.Bind(1, listing).Bind(2, id);
            std::optional<CatalogueEntry> found;
            if (folder.Step())
                found = EntryFrom(folder, 0);
            folder.Reset();
            return found;
        };
        while (rows.Step())
            hits.AddFound(rows.Int(0), EntryFrom(rows, 1), lookup);
    }

    QString path_;
    sqlite3* db_ = nullptr;
};

// A new file turns to the log under a lock that SQLite's busy handler does
// not wait for: a second program opening it at that moment tries again.
void SwitchToWriteAheadLog(sqlite3* db) {
    for (int waited = 0;; waited += 10) {
        const int result = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            return;
        const int primary = result & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited >= kBusyMilliseconds)
            throw CatalogueError(sqlite3_errmsg(db));
        ::usleep(10000);
    }
}

sqlite3* OpenFile(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw CatalogueError(path.toStdString() + ": " + reason);
    }
    try {
        if (sqlite3_create_function(db, "zorvel_indexed_name", 1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                    IndexedNameFunction, nullptr, nullptr) != SQLITE_OK)
            throw CatalogueError(sqlite3_errmsg(db));
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        sqlite3_extended_result_codes(db, 1);
        SwitchToWriteAheadLog(db);
        Execute(db, "PRAGMA temp_store = FILE");
        // One commit a listing: the log is synced at a checkpoint, which
        // keeps the file whole after a crash of the system too.
        Execute(db, "PRAGMA synchronous = NORMAL");
    } catch (const CatalogueError& error) {
        sqlite3_close(db);
        throw CatalogueError(path.toStdString() + ": " + error.what());
    }
    return db;
}

}  // namespace

QByteArray IndexedName(const QByteArray& rawName) {
    const auto At = [&rawName](qsizetype i) {
        return i < rawName.size() ? static_cast<unsigned char>(rawName[i]) : 0u;
    };
    QByteArray name;
    name.reserve(rawName.size() + 1);
    for (qsizetype i = 0; i < rawName.size(); ++i) {
        const unsigned char c = At(i);
        if (c >= 'A' && c <= 'Z') {
            name += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xc4 && At(i + 1) == 0xb0) {
            name += 'i';
            i += 1;
        } else if (c == 0xe2 && At(i + 1) == 0x84 && At(i + 2) == 0xaa) {
            name += 'k';
            i += 2;
        } else {
            name += static_cast<char>(c);
        }
    }
    if (!rawName.contains('.'))
        name += '.';
    return name;
}

std::unique_ptr<CatalogueStore> OpenSqliteCatalogue(const QString& path) {
    const QFileInfo file(path);
    if (!QDir().mkpath(file.absolutePath()))
        throw CatalogueError(path.toStdString() + ": the folder cannot be made");
    return std::make_unique<SqliteStore>(path);
}

}  // namespace zorvel
