// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue on a PostgreSQL server, with the schema of the SQLite file.
// A listing being kept is one transaction: the server shows none of it to
// anyone before its commit and drops it all when the connection is lost.
// Entries go in by COPY, as data; every other value is a bound parameter.
//
// A name search whose pattern holds three plain characters in a row asks
// the server for the entries whose names hold them (LIKE, which a pg_trgm
// index answers where the server has the extension), and the pattern test
// decides on those; else it reads every entry.

#include <dlfcn.h>
#include <libpq-fe.h>

#include <QRegularExpression>
#include <cstring>
#include <unordered_map>

#include "scan/postgres_catalogue_store.h"

namespace zorvel {

namespace {

// libpq and the libraries it needs (TLS, Kerberos, LDAP) are loaded only
// when a catalogue on a server is used: a program that never uses one does
// not carry them, nor the address space they take.
struct LibPq {
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQcmdTuples) cmdTuples = nullptr;
    decltype(&::PQconnectdb) connectdb = nullptr;
    decltype(&::PQconninfoFree) conninfoFree = nullptr;
    decltype(&::PQconninfoParse) conninfoParse = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQexec) exec = nullptr;
    decltype(&::PQexecParams) execParams = nullptr;
    decltype(&::PQfinish) finish = nullptr;
    decltype(&::PQfreemem) freemem = nullptr;
    decltype(&::PQgetResult) getResult = nullptr;
    decltype(&::PQgetlength) getlength = nullptr;
    decltype(&::PQgetvalue) getvalue = nullptr;
    decltype(&::PQntuples) ntuples = nullptr;
    decltype(&::PQputCopyData) putCopyData = nullptr;
    decltype(&::PQputCopyEnd) putCopyEnd = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&::PQsetSingleRowMode) setSingleRowMode = nullptr;
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQunescapeBytea) unescapeBytea = nullptr;
};

template <class Function>
bool LoadSymbol(void* handle, Function& function, const char* name) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

const LibPq* LoadLibPq() {
    void* handle = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    static LibPq library;
    bool loaded = true;
    const auto Load = [&](auto& function, const char* name) {
        loaded = LoadSymbol(handle, function, name) && loaded;
    };
    Load(library.clear, "PQclear");
    Load(library.cmdTuples, "PQcmdTuples");
    Load(library.connectdb, "PQconnectdb");
    Load(library.conninfoFree, "PQconninfoFree");
    Load(library.conninfoParse, "PQconninfoParse");
    Load(library.errorMessage, "PQerrorMessage");
    Load(library.exec, "PQexec");
    Load(library.execParams, "PQexecParams");
    Load(library.finish, "PQfinish");
    Load(library.freemem, "PQfreemem");
    Load(library.getResult, "PQgetResult");
    Load(library.getlength, "PQgetlength");
    Load(library.getvalue, "PQgetvalue");
    Load(library.ntuples, "PQntuples");
    Load(library.putCopyData, "PQputCopyData");
    Load(library.putCopyEnd, "PQputCopyEnd");
    Load(library.resultStatus, "PQresultStatus");
    Load(library.sendQueryParams, "PQsendQueryParams");
    Load(library.setSingleRowMode, "PQsetSingleRowMode");
    Load(library.status, "PQstatus");
    Load(library.unescapeBytea, "PQunescapeBytea");
    return loaded ? &library : nullptr;
}

// The loaded library; throws CatalogueError when it is not there.
const LibPq& Pq() {
    static const LibPq* const library = LoadLibPq();
    if (library == nullptr)
        throw CatalogueError("the PostgreSQL client library (libpq.so.5) cannot be loaded");
    return *library;
}

constexpr int kSchemaVersion = 3;
// Any number the program alone takes the advisory lock of its migration by.
constexpr const char* kMigrationLock = "74211";

const char* const kSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS zorvel_schema(version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS listings(
    id BIGSERIAL PRIMARY KEY,
    time BIGINT NOT NULL,
    host TEXT NOT NULL,
    user_name TEXT NOT NULL,
    root TEXT NOT NULL,
    filter_file TEXT NOT NULL,
    volume TEXT NOT NULL,
    note TEXT NOT NULL,
    entries BIGINT NOT NULL,
    free_bytes BIGINT NOT NULL,
    total_bytes BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS entries(
    listing BIGINT NOT NULL,
    id BIGINT NOT NULL,
    parent BIGINT NOT NULL,
    name BYTEA NOT NULL,
    attributes BIGINT NOT NULL,
    size BIGINT NOT NULL,
    mtime BIGINT NOT NULL,
    link SMALLINT NOT NULL,
    state SMALLINT NOT NULL,
    PRIMARY KEY(listing, id));
CREATE INDEX IF NOT EXISTS entries_by_parent ON entries(listing, parent);
)sql";

// The facts of the more columns and the checksum, null where the listing
// had none of them.
const char* const kSchemaV3 = R"sql(
ALTER TABLE entries ADD COLUMN IF NOT EXISTS more BYTEA,
    ADD COLUMN IF NOT EXISTS checksum BYTEA,
    ADD COLUMN IF NOT EXISTS checksum_kind TEXT;
)sql";

// A name as the name search looks at it: the bytes in the server's escape
// form (ASCII as it is, "\\" for a backslash, "\\nnn" for a byte beyond
// ASCII), A to Z as a to z, and a "." after it, which a name without one
// is matched with.
const char* const kSearchedName =
    "(translate(encode(name, 'escape'), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
    "'abcdefghijklmnopqrstuvwxyz') || '.')";

// The characters the searched name does not hold as they are: the
// backslash, the small letters of U+0130 and U+212A, and every byte
// beyond ASCII.
bool BreaksSearchedName(char c) {
    return c == '\\' || c == 'i' || c == 'k' || (static_cast<unsigned char>(c) & 0x80) != 0;
}

class Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { Pq().clear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return result_; }
    int Rows() const { return Pq().ntuples(result_); }
    std::int64_t Int(int row, int column) const {
        return std::strtoll(Pq().getvalue(result_, row, column), nullptr, 10);
    }
    QString Text(int row, int column) const {
        return QString::fromUtf8(Pq().getvalue(result_, row, column),
                                 Pq().getlength(result_, row, column));
    }
    QByteArray Bytes(int row, int column) const {
        std::size_t length = 0;
        unsigned char* bytes = Pq().unescapeBytea(
            reinterpret_cast<const unsigned char*>(Pq().getvalue(result_, row, column)), &length);
        if (bytes == nullptr)
            throw std::bad_alloc();
        QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
        Pq().freemem(bytes);
        return value;
    }

  private:
    PGresult* result_;
};

class Connection {
  public:
    explicit Connection(const QString& connection) {
        const QByteArray info = connection.toUtf8();
        RefuseWrittenPassword(info);
        connection_ = Pq().connectdb(info.constData());
        if (connection_ == nullptr)
            throw std::bad_alloc();
        if (Pq().status(connection_) != CONNECTION_OK) {
            const std::string reason = Pq().errorMessage(connection_);
            Pq().finish(connection_);
            throw CatalogueError(reason);
        }
        // The server's notices ("already exists, skipping") are no news to a
        // user; warnings and errors still come through.
        try {
            Execute("SET client_min_messages TO warning");
        } catch (...) {
            Pq().finish(connection_);
            throw;
        }
    }
    ~Connection() { Pq().finish(connection_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* get() const { return connection_; }

    void Execute(const char* sql) const {
        Result result(Pq().exec(connection_, sql));
        Check(result, PGRES_COMMAND_OK);
    }

    // Runs sql with the parameters as text; the rows when it returns some.
    std::unique_ptr<Result> Query(const char* sql, const std::vector<QByteArray>& values) const {
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        for (const QByteArray& value : values) {
            pointers.push_back(value.constData());
            lengths.push_back(static_cast<int>(value.size()));
        }
        auto result = std::make_unique<Result>(
            Pq().execParams(connection_, sql, static_cast<int>(values.size()), nullptr,
                            pointers.data(), lengths.data(), nullptr, 0));
        const ExecStatusType status = Pq().resultStatus(result->get());
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw CatalogueError(Pq().errorMessage(connection_));
        return result;
    }

    void Check(const Result& result, ExecStatusType wanted) const {
        if (Pq().resultStatus(result.get()) != wanted)
            throw CatalogueError(Pq().errorMessage(connection_));
    }

  private:
    // A password belongs in ~/.pgpass or PGPASSFILE, never in the setting.
    static void RefuseWrittenPassword(const QByteArray& info) {
        char* error = nullptr;
        PQconninfoOption* options = Pq().conninfoParse(info.constData(), &error);
        if (options == nullptr) {
            const std::string reason = error != nullptr ? error : "bad connection string";
            Pq().freemem(error);
            throw CatalogueError(reason);
        }
        bool password = false;
        for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
            if (std::strcmp(option->keyword, "password") == 0 && option->val != nullptr &&
                option->val[0] != '\0')
                password = true;
        }
        Pq().conninfoFree(options);
        if (password)
            throw CatalogueError(
                "the connection setting holds a password: put it in ~/.pgpass or PGPASSFILE");
    }

    PGconn* connection_ = nullptr;
};

QByteArray Number(std::int64_t value) {
    return QByteArray::number(static_cast<qlonglong>(value));
}

// The trigram index of the names, where the server has pg_trgm (or lets
// this user add it to the database): made once, on the first open that can.
void IndexNamesWherePossible(const Connection& db) {
    db.Execute("SAVEPOINT name_index");
    try {
        db.Execute("CREATE EXTENSION IF NOT EXISTS pg_trgm");
        const std::string index =
            std::string("CREATE INDEX IF NOT EXISTS entries_by_name ON entries USING gin (") +
            kSearchedName + " gin_trgm_ops)";
        db.Execute(index.c_str());
        db.Execute("RELEASE SAVEPOINT name_index");
    } catch (const CatalogueError&) {
        db.Execute("ROLLBACK TO SAVEPOINT name_index");
    }
}

void Migrate(const Connection& db) {
    db.Execute("BEGIN");
    try {
        db.Query("SELECT pg_advisory_xact_lock($1)", {kMigrationLock});
        db.Execute(kSchemaV1);
        const std::unique_ptr<Result> version =
            db.Query("SELECT max(version) FROM zorvel_schema", {});
        const std::int64_t found = version->Rows() > 0 ? version->Int(0, 0) : 0;
        if (found > kSchemaVersion)
            throw CatalogueError("the catalogue was written by a newer version of the program");
        IndexNamesWherePossible(db);
        db.Execute(kSchemaV3);
        if (found < kSchemaVersion) {
            db.Execute("DELETE FROM zorvel_schema");
            db.Query("INSERT INTO zorvel_schema VALUES($1)", {Number(kSchemaVersion)});
        }
        db.Execute("COMMIT");
    } catch (...) {
        Pq().clear(Pq().exec(db.get(), "ROLLBACK"));
        throw;
    }
}

CatalogueListing ListingFrom(const Result& rows, int row) {
    CatalogueListing listing;
    listing.id = rows.Int(row, 0);
    listing.time = rows.Int(row, 1);
    listing.host = rows.Text(row, 2);
    listing.user = rows.Text(row, 3);
    listing.root = rows.Text(row, 4);
    listing.filterFile = rows.Text(row, 5);
    listing.volume = rows.Text(row, 6);
    listing.note = rows.Text(row, 7);
    listing.entries = rows.Int(row, 8);
    listing.freeBytes = rows.Int(row, 9);
    listing.totalBytes = rows.Int(row, 10);
    return listing;
}

CatalogueEntry EntryFrom(const Result& rows, int row, int first) {
    CatalogueEntry entry;
    entry.id = rows.Int(row, first);
    entry.parent = rows.Int(row, first + 1);
    entry.rawName = rows.Bytes(row, first + 2);
    entry.attributes = static_cast<std::uint32_t>(rows.Int(row, first + 3));
    entry.size = static_cast<std::uint64_t>(rows.Int(row, first + 4));
    entry.lastWriteTime = rows.Int(row, first + 5);
    entry.isLink = rows.Int(row, first + 6) != 0;
    entry.state = static_cast<CatalogueFolderState>(rows.Int(row, first + 7));
    return entry;
}

// The columns of EntryFrom, then kEntryFacts's.
CatalogueEntry EntryWithFactsFrom(const Result& rows, int row, int first) {
    CatalogueEntry entry = EntryFrom(rows, row, first);
    entry.more = DecodeMoreFacts(rows.Bytes(row, first + 8));
    entry.checksum = rows.Bytes(row, first + 9);
    entry.checksumKind = rows.Text(row, first + 10);
    return entry;
}

// A bytea value in COPY's text form; \N (null) for an empty one.
QByteArray CopyBytes(const QByteArray& value) {
    if (value.isEmpty())
        return QByteArrayLiteral("\\N");
    return "\\\\x" + value.toHex();
}

// A text value in COPY's text form, its backslashes and line and column
// breaks escaped; \N (null) for an empty one.
QByteArray CopyText(const QString& value) {
    if (value.isEmpty())
        return QByteArrayLiteral("\\N");
    QByteArray text;
    for (const char c : value.toUtf8()) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

const char* const kListingColumns =
    "SELECT id, time, host, user_name, root, filter_file, volume, note, entries, free_bytes, "
    "total_bytes FROM listings";
const char* const kEntryColumns = "id, parent, name, attributes, size, mtime, link, state";
const char* const kEntryFacts = ", more, checksum, checksum_kind";

// Rows of COPY's text form gathered before they are sent.
constexpr qsizetype kCopyChunk = 1 << 20;

class PostgresWriter final : public CatalogueWriter {
  public:
    explicit PostgresWriter(const QString& connection) : db_(connection) {
        db_.Execute("BEGIN");
        // The listing's row, seen by nobody before the commit.
        const std::unique_ptr<Result> row = db_.Query(
            "INSERT INTO listings(time, host, user_name, root, filter_file, volume, note, "
            "entries, free_bytes, total_bytes) VALUES(0, '', '', '', '', '', '', 0, -1, -1) "
            "RETURNING id",
            {});
        id_ = row->Int(0, 0);
        Result copy(Pq().exec(db_.get(),
                              "COPY entries(listing, id, parent, name, attributes, size, mtime, "
                              "link, state, more, checksum, checksum_kind) FROM STDIN"));
        db_.Check(copy, PGRES_COPY_IN);
    }

    void Add(const CatalogueEntry& entry) override {
        chunk_ += Number(id_) + '\t' + Number(entry.id) + '\t' + Number(entry.parent) + "\t\\\\x" +
                  entry.rawName.toHex() + '\t' + Number(entry.attributes) + '\t' +
                  Number(static_cast<std::int64_t>(entry.size)) + '\t' +
                  Number(entry.lastWriteTime) + '\t' + (entry.isLink ? "1" : "0") + '\t' +
                  Number(static_cast<std::int64_t>(entry.state)) + '\t';
        chunk_.append(CopyBytes(EncodeMoreFacts(entry.more.get())))
            .append('\t')
            .append(CopyBytes(entry.checksum))
            .append('\t')
            .append(CopyText(entry.checksumKind))
            .append('\n');
        ++count_;
        if (entry.parent < 0)
            ++roots_;
        if (chunk_.size() >= kCopyChunk)
            Send();
    }

    void SetFolderState(std::int64_t id, CatalogueFolderState state) override {
        states_.emplace_back(id, state);
    }

    std::int64_t Commit(const CatalogueListing& info) override {
        Send();
        if (Pq().putCopyEnd(db_.get(), nullptr) != 1)
            throw CatalogueError(Pq().errorMessage(db_.get()));
        Result ended(Pq().getResult(db_.get()));
        db_.Check(ended, PGRES_COMMAND_OK);
        while (PGresult* more = Pq().getResult(db_.get()))
            Pq().clear(more);
        for (const auto& [folder, state] : states_) {
            db_.Query("UPDATE entries SET state = $3 WHERE listing = $1 AND id = $2",
                      {Number(id_), Number(folder), Number(static_cast<std::int64_t>(state))});
        }
        db_.Query(
            "UPDATE listings SET time = $2, host = $3, user_name = $4, root = $5, "
            "filter_file = $6, volume = $7, note = $8, entries = $9, free_bytes = $10, "
            "total_bytes = $11 WHERE id = $1",
            {Number(id_), Number(info.time), info.host.toUtf8(), info.user.toUtf8(),
             info.root.toUtf8(), info.filterFile.toUtf8(), info.volume.toUtf8(), info.note.toUtf8(),
             Number(count_ - roots_), Number(info.freeBytes), Number(info.totalBytes)});
        db_.Execute("COMMIT");
        return id_;
    }

  private:
    void Send() {
        if (chunk_.isEmpty())
            return;
        if (Pq().putCopyData(db_.get(), chunk_.constData(), static_cast<int>(chunk_.size())) != 1)
            throw CatalogueError(Pq().errorMessage(db_.get()));
        chunk_.clear();
    }

    Connection db_;
    std::int64_t id_ = 0;
    std::int64_t count_ = 0;
    // The listed folders among them, which are not the listing's entries.
    std::int64_t roots_ = 0;
    QByteArray chunk_;
    std::vector<std::pair<std::int64_t, CatalogueFolderState>> states_;
};

class PostgresStore final : public CatalogueStore {
  public:
    explicit PostgresStore(const QString& connection) : connection_(connection), db_(connection) {
        Migrate(db_);
    }

    // Each listing kept has a connection of its own, so that its long
    // transaction does not hold up the store's reads.
    std::unique_ptr<CatalogueWriter> BeginListing() override {
        return std::make_unique<PostgresWriter>(connection_);
    }

    std::vector<CatalogueListing> Listings() override {
        const std::unique_ptr<Result> rows =
            db_.Query((std::string(kListingColumns) + " ORDER BY id").c_str(), {});
        std::vector<CatalogueListing> listings;
        for (int row = 0; row < rows->Rows(); ++row)
            listings.push_back(ListingFrom(*rows, row));
        return listings;
    }

    std::optional<CatalogueListing> Listing(std::int64_t id) override {
        const std::unique_ptr<Result> rows =
            db_.Query((std::string(kListingColumns) + " WHERE id = $1").c_str(), {Number(id)});
        if (rows->Rows() == 0)
            return std::nullopt;
        return ListingFrom(*rows, 0);
    }

    std::vector<CatalogueEntry> Children(std::int64_t listing, std::int64_t parent) override {
        const std::unique_ptr<Result> rows =
            db_.Query((std::string("SELECT ") + kEntryColumns + kEntryFacts +
                       " FROM entries WHERE listing = $1 AND parent = $2 ORDER BY id")
                          .c_str(),
                      {Number(listing), Number(parent)});
        std::vector<CatalogueEntry> entries;
        for (int row = 0; row < rows->Rows(); ++row)
            entries.push_back(EntryWithFactsFrom(*rows, row, 0));
        return entries;
    }

    std::vector<CatalogueHit> Search(
        const CatalogueNameRuns& runs,
        const std::function<bool(const CatalogueEntry&)>& keep) override {
        CatalogueHitCollector hits(Listings(), keep);
        const auto likes = IndexableRuns(runs, 3, BreaksSearchedName);
        if (likes.empty()) {
            EachRow(std::string("SELECT listing, ") + kEntryColumns +
                        " FROM entries ORDER BY listing, id",
                    {},
                    [&hits](const Result& row) { hits.Add(row.Int(0, 0), EntryFrom(row, 0, 1)); });
            return hits.Take();
        }
        // The folders of the hits are looked up on a connection of their
        // own, while this one streams the hits.
        const Connection folders(connection_);
        const CatalogueHitCollector::Lookup lookup =
            [&folders](std::int64_t listing, std::int64_t id) -> std::optional<CatalogueEntry> {
            const std::unique_ptr<Result> row =
                folders.Query((std::string("SELECT ") + kEntryColumns +
                               " FROM entries WHERE listing = $1 AND id = $2")
                                  .c_str(),
                              {Number(listing), Number(id)});
            if (row->Rows() == 0)
                return std::nullopt;
            return EntryFrom(*row, 0, 0);
        };
        std::vector<QByteArray> values;
        const std::string sql = std::string("SELECT listing, ") + kEntryColumns +
                                " FROM entries WHERE parent >= 0 AND (" +
                                LikeCondition(likes, values) + ") ORDER BY listing, id";
        EachRow(sql, values, [&](const Result& row) {
            hits.AddFound(row.Int(0, 0), EntryFrom(row, 0, 1), lookup);
        });
        return hits.Take();
    }

    bool DeleteListing(std::int64_t id) override {
        db_.Execute("BEGIN");
        try {
            db_.Query("DELETE FROM entries WHERE listing = $1", {Number(id)});
            const std::unique_ptr<Result> deleted =
                db_.Query("DELETE FROM listings WHERE id = $1", {Number(id)});
            const bool any = std::strcmp(Pq().cmdTuples(deleted->get()), "0") != 0;
            db_.Execute("COMMIT");
            return any;
        } catch (...) {
            Pq().clear(Pq().exec(db_.get(), "ROLLBACK"));
            throw;
        }
    }

    bool SetNote(std::int64_t id, const QString& note) override {
        const std::unique_ptr<Result> updated =
            db_.Query("UPDATE listings SET note = $2 WHERE id = $1", {Number(id), note.toUtf8()});
        return std::strcmp(Pq().cmdTuples(updated->get()), "0") != 0;
    }

  private:
    // Calls each for every row of sql, one row at a time: the result is
    // never held whole.
    void EachRow(const std::string& sql, const std::vector<QByteArray>& values,
                 const std::function<void(const Result&)>& each) {
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        for (const QByteArray& value : values) {
            pointers.push_back(value.constData());
            lengths.push_back(static_cast<int>(value.size()));
        }
        if (Pq().sendQueryParams(db_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr,
                                 pointers.data(), lengths.data(), nullptr, 0) != 1 ||
            Pq().setSingleRowMode(db_.get()) != 1)
            throw CatalogueError(Pq().errorMessage(db_.get()));
        std::string failure;
        while (PGresult* raw = Pq().getResult(db_.get())) {
            const Result rows(raw);
            const ExecStatusType status = Pq().resultStatus(raw);
            if (status == PGRES_TUPLES_OK)
                continue;
            if (status != PGRES_SINGLE_TUPLE) {
                failure = Pq().errorMessage(db_.get());
                continue;
            }
            // A failing callback must still drain the connection.
            if (failure.empty()) {
                try {
                    each(rows);
                } catch (const CatalogueError& error) {
                    failure = error.what();
                }
            }
        }
        if (!failure.empty())
            throw CatalogueError(failure);
    }

    // The condition that a name holds every run of an alternative, of any
    // alternative; each run a bound LIKE pattern in values.
    static std::string LikeCondition(const std::vector<std::vector<QByteArray>>& alternatives,
                                     std::vector<QByteArray>& values) {
        std::string condition;
        for (const std::vector<QByteArray>& runs : alternatives) {
            condition += condition.empty() ? "(" : " OR (";
            for (std::size_t i = 0; i < runs.size(); ++i) {
                QByteArray like = runs[i];
                like.replace('%', "\\%").replace('_', "\\_");
                values.push_back('%' + like + '%');
                condition += i == 0 ? "" : " AND ";
                condition.append(kSearchedName)
                    .append(" LIKE $")
                    .append(std::to_string(values.size()));
            }
            condition += ')';
        }
        return condition;
    }

    QString connection_;
    Connection db_;
};

}  // namespace

bool NamesPostgresServer(const QString& where) {
    const QString trimmed = where.trimmed();
    return trimmed.startsWith(QStringLiteral("postgresql://")) ||
           trimmed.startsWith(QStringLiteral("postgres://")) ||
           (!trimmed.startsWith(u'/') && trimmed.contains(u'='));
}

bool WritesPassword(const QString& where) {
    if (!NamesPostgresServer(where))
        return false;
    // A key=value string or a URI's query names it; a URI's user part may
    // carry it after a colon ("postgresql://me:secret@host/db").
    static const QRegularExpression keyed(QStringLiteral("(^|[\\s?&])password\\s*="),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userPart(QStringLiteral("^postgres(ql)?://[^/@?]*:[^/@?]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = where.trimmed();
    return keyed.match(trimmed).hasMatch() || userPart.match(trimmed).hasMatch();
}

std::unique_ptr<CatalogueStore> OpenPostgresCatalogue(const QString& connection) {
    return std::make_unique<PostgresStore>(connection.trimmed());
}

}  // namespace zorvel
