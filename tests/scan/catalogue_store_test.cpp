// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's SQLite file and its two readers: a walk kept through one
// comes back through the other as it was read, folders that could not be
// read and folders never entered included, and the file refuses what it
// cannot take. A name search that the name index narrows finds exactly
// what reading every entry finds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <set>

#include "scan/catalogue_readers.h"
#include "scan/catalogue_store.h"
#include "scan/display_format.h"
#include "scan/memory_directory_reader.h"
#include "scan/name_pattern.h"
#include "scan/sqlite_catalogue_store.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

MemoryEntry KeptTree() {
    MemoryEntry link = MemoryFolder(QStringLiteral("link"), 3);
    link.isLink = true;
    MemoryEntry locked = MemoryFolder(QStringLiteral("locked"), 4, {MemoryFile("x", 1, 5)});
    locked.readable = false;
    MemoryEntry odd = MemoryFile(QString(), 9, 10, kAttrBitHidden | kAttrBitSystem);
    odd.rawName = QByteArrayLiteral(".caf\xe9");
    MemoryEntry root = MemoryFolder(
        QStringLiteral("root"), 0,
        {MemoryFolder(QStringLiteral("sub"), 1,
                      {MemoryFile("inner", 7, 2),
                       MemoryFolder(QStringLiteral("far"), 6, {MemoryFile("y", 1, 1)})}),
         MemoryFile(QStringLiteral("file"), 42, 8, kAttrBitReadOnly), link, locked, odd});
    // Every byte a name may hold, and a name that looks like SQL.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '/')
            continue;
        root.entries.push_back(MemoryFile(QString(), 1, 1));
        root.entries.back().rawName = QByteArray("b") + char(byte);
    }
    root.entries.push_back(MemoryFile(QStringLiteral("'); DROP TABLE entries;--"), 2, 2));
    return root;
}

// sub, file, link, locked, odd, 254 bytes, the SQL-looking name.
constexpr std::size_t kRootEntries = 5 + 254 + 1;

// Every fact of the entries of the reader's current folder, one a line;
// with more, the more facts too, as more examines them.
QStringList Facts(DirectoryReader& reader, MoreFactsReader* more = nullptr) {
    QStringList facts;
    const bool readable = reader.ReadEntries([&](FindRecord& entry) {
        facts.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(QString::fromLatin1(entry.rawName.toHex()))
                         .arg(entry.attributes)
                         .arg(entry.size)
                         .arg(entry.lastWriteTime)
                         .arg(entry.isLink));
        if (more == nullptr)
            return;
        const std::optional<MoreFacts> examined = reader.ExamineMore(entry, *more);
        facts.back() += QStringLiteral(" more ") +
                        (examined ? QString::fromLatin1(EncodeMoreFacts(&*examined).toHex())
                                  : QStringLiteral("(none)"));
    });
    if (!readable)
        facts.append(QStringLiteral("(unreadable)"));
    return facts;
}

// The walk both readers get: the root (its more facts examined), sub,
// locked, and sub/far left unread.
QStringList Walk(DirectoryReader& reader) {
    QStringList seen;
    if (!reader.OpenRoot(QStringLiteral("/data/root")))
        return {QStringLiteral("(no root)")};
    MoreFactsReader more(MoreFactsWanted{true, true, true});
    seen << Facts(reader, &more);
    for (const QByteArray& name : {QByteArray("sub"), QByteArray("locked"), QByteArray("link")}) {
        if (!reader.Enter(name)) {
            seen << QStringLiteral("(not entered) ") + QString::fromLatin1(name);
            continue;
        }
        seen << Facts(reader);
        reader.Leave();
    }
    return seen;
}

// On an empty store: a walk kept and listed again, a dropped one, two kept
// at once, a note and a deletion.
void CheckKeptWalks(CatalogueStore* store) {
    const MemoryEntry tree = KeptTree();
    MemoryDirectoryReader memory(tree, QStringLiteral("/data/root"));
    std::unique_ptr<CatalogueWriter> writer = store->BeginListing();
    KeepingDirectoryReader keeping(memory, *writer);
    const QStringList live = Walk(keeping);
    CatalogueListing facts;
    facts.root = QStringLiteral("/data/root");
    facts.note = QStringLiteral("'); DROP TABLE listings;--");
    const std::int64_t id = writer->Commit(facts);

    // A listing begun and dropped leaves nothing; two at once both land.
    {
        std::unique_ptr<CatalogueWriter> dropped = store->BeginListing();
        KeepingDirectoryReader again(memory, *dropped);
        Walk(again);
    }
    {
        std::unique_ptr<CatalogueWriter> first = store->BeginListing();
        std::unique_ptr<CatalogueWriter> second = store->BeginListing();
        KeepingDirectoryReader firstReader(memory, *first);
        KeepingDirectoryReader secondReader(memory, *second);
        ASSERT_TRUE(firstReader.OpenRoot(QStringLiteral("/data/root")));
        ASSERT_TRUE(secondReader.OpenRoot(QStringLiteral("/data/root")));
        Facts(firstReader);
        Facts(secondReader);
        // A checksum and its kind come back as they went in, bytes that
        // mean something to the store's text forms included.
        CatalogueEntry summed;
        summed.id = 100000;
        summed.parent = 0;
        summed.rawName = "summed";
        summed.checksum = QByteArray("\x00\t\\\n\xff", 5);
        summed.checksumKind = QStringLiteral("kind\t\\N\n'");
        first->Add(summed);
        const std::int64_t one = first->Commit(facts);
        const std::int64_t two = second->Commit(facts);
        const std::vector<CatalogueEntry> ones = store->Children(one, 0);
        ASSERT_EQ(ones.size(), kRootEntries + 1);
        EXPECT_EQ(ones.back().checksum, summed.checksum);
        EXPECT_EQ(ones.back().checksumKind, summed.checksumKind);
        EXPECT_EQ(ones.back().more.get(), nullptr);
        EXPECT_EQ(store->Children(two, 0).size(), kRootEntries);
        EXPECT_TRUE(store->DeleteListing(one));
        EXPECT_TRUE(store->DeleteListing(two));
    }
    const std::vector<CatalogueListing> listings = store->Listings();
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].note, facts.note);
    // root's, sub's two, locked none.
    EXPECT_EQ(listings[0].entries, static_cast<std::int64_t>(kRootEntries) + 2);

    CatalogueDirectoryReader kept(*store, id, QStringLiteral("/data/root/"));
    EXPECT_EQ(Walk(kept), live);
    EXPECT_TRUE(live.front().contains(QStringLiteral(" more 01")));
    // The entries of a folder whose facts were not examined keep none.
    const std::vector<CatalogueEntry> rootEntries = store->Children(id, 0);
    ASSERT_FALSE(rootEntries.empty());
    EXPECT_NE(rootEntries.front().more.get(), nullptr);
    const std::vector<CatalogueEntry> subEntries = store->Children(id, rootEntries.front().id);
    ASSERT_FALSE(subEntries.empty());
    EXPECT_EQ(subEntries.front().more.get(), nullptr);
    EXPECT_TRUE(subEntries.front().checksum.isEmpty());
    EXPECT_TRUE(live.contains(QStringLiteral("(unreadable)")));
    EXPECT_TRUE(live.contains(QStringLiteral("(not entered) link")));
    // A folder the kept walk never entered cannot be entered now.
    ASSERT_TRUE(kept.OpenRoot(QStringLiteral("/data/root")));
    ASSERT_TRUE(kept.Enter("sub"));
    EXPECT_FALSE(kept.Enter("far"));
    EXPECT_FALSE(kept.OpenRoot(QStringLiteral("/data")));

    EXPECT_TRUE(store->SetNote(id, QStringLiteral("disc 12")));
    EXPECT_EQ(store->Listing(id)->note, QStringLiteral("disc 12"));
    EXPECT_TRUE(store->DeleteListing(id));
    EXPECT_FALSE(store->DeleteListing(id));
    EXPECT_TRUE(store->Children(id, 0).empty());
}

MemoryEntry RawFile(const QByteArray& rawName) {
    MemoryEntry file = MemoryFile(QString(), 1, 1);
    file.rawName = rawName;
    return file;
}

// Names whose letter case, bytes beyond ASCII, invalid UTF-8 or characters
// that mean something to SQL, LIKE or FTS5 an index could get wrong.
MemoryEntry SearchedTree() {
    return MemoryFolder(
        QStringLiteral("root"), 0,
        {MemoryFolder(QStringLiteral("Docs part"), 1,
                      {RawFile("inner.txt"),
                       MemoryFolder(QStringLiteral("deep"), 1, {RawFile("Holiday PART two.txt")})}),
         RawFile("xpartyx"),
         RawFile("\xe2\x84\xaa"
                 "elvin.txt"),
         RawFile("\xc4\xb0"
                 "bc.dat"),
         RawFile("IBC.dat"), RawFile("bad\xff\xfepart.bin"), RawFile("\"quoted\" name"),
         RawFile("50%_off.txt"), RawFile("50xxoff.txt"), RawFile("back\\slash.txt"),
         RawFile("'); DROP TABLE entries;--"), RawFile("abc"), RawFile("caf\xc3\xa9.txt"),
         RawFile("Kitchen.jpg"), RawFile("\u6771\u4eac\u65c5\u884c.jpg"),
         RawFile("\xff\u6771\u4eac.txt"), RawFile("\u0414\u0430\u0447\u0430.txt"),
         RawFile("\u0130stanbul.txt")});
}

using Hits = std::set<std::pair<std::int64_t, QByteArray>>;

// The listings and paths of the hits of pattern, by the pattern test alone.
Hits Found(CatalogueStore& store, const QString& pattern, const QLocale& locale, bool narrowed) {
    std::vector<NamePattern> tests;
    for (const QString& piece : pattern.split(u','))
        tests.emplace_back(piece, locale);
    const auto keep = [&](const CatalogueEntry& entry) {
        QString name = QString::fromUtf8(entry.rawName);
        if (!name.contains(u'.'))
            name += u'.';
        const std::u32string folded = FoldName(name, locale);
        return std::any_of(tests.begin(), tests.end(),
                           [&folded](const NamePattern& test) { return test.Matches(folded); });
    };
    const CatalogueNameRuns runs =
        narrowed ? PatternRuns(pattern.split(u','), locale) : CatalogueNameRuns{};
    Hits hits;
    for (const CatalogueHit& hit : store.Search(runs, keep))
        hits.emplace(hit.listing, hit.path);
    return hits;
}

// Keeps SearchedTree twice and searches it with and without the index.
void CheckSearches(CatalogueStore* store) {
    const MemoryEntry tree = SearchedTree();
    MemoryDirectoryReader memory(tree, QStringLiteral("/data/root"));
    std::vector<std::int64_t> ids;
    for (int copy = 0; copy < 2; ++copy) {
        std::unique_ptr<CatalogueWriter> writer = store->BeginListing();
        KeepingDirectoryReader keeping(memory, *writer);
        ASSERT_TRUE(keeping.OpenRoot(QStringLiteral("/data/root")));
        Facts(keeping);
        ASSERT_TRUE(keeping.Enter("Docs part"));
        Facts(keeping);
        ASSERT_TRUE(keeping.Enter("deep"));
        Facts(keeping);
        ids.push_back(writer->Commit(CatalogueListing{}));
    }
    const QLocale english(QLocale::English);
    const QLocale turkish(QLocale::Turkish);
    const struct {
        QLocale locale;
        const char* pattern;
        std::size_t hits;  // in one listing
    } cases[] = {
        {english, "*PART*", 4},  // the folder, its deep file, xpartyx, the invalid name
        {english, "holiday part two.txt", 1},
        {english, "inner.txt", 1},
        {english, "*kelvin*", 1},
        {english, "kit*", 1},
        {english, "*ibc*", 1},  // "I"; "\u0130" is a letter of its own
        {turkish, "*ibc*", 1},  // "\u0130"; "I" is a dotless i in Turkish
        {english, "*\"quo*", 1},
        {english, "*50%_off*", 1},
        {english, "*k\\sla*", 1},
        {english, "*drop table entries;*", 1},
        {english, "*bc.", 1},  // "abc", tried as "abc."
        {english, "*CAF\u00c9*", 1},
        {english, "*ba[d]*art*", 1},
        {english, "*.txt,xpa*", 11},
        {english, "*.txt,?", 10},  // an alternative without a run reads every entry
        {english, "*\u6771\u4eac\u65c5*", 1},
        {english, "*\u6771\u4eac*", 2},              // next to bytes that are not UTF-8 too
        {english, "*\u4eac.T*", 1},                  // a trigram of both kinds
        {english, "*\u0434\u0430\u0447\u0430*", 1},  // letters with a capital read every entry
        {english, "*\u0414\u0410\u0427\u0410*", 1},
        {english, "*\u0130stanbul*", 1},  // U+0130 is "i" in the index
        {turkish, "*\u0130STANBUL*", 1},
        {english, "*zzz*", 0},
    };
    for (const auto& [locale, pattern, hits] : cases) {
        const QString text = QString::fromUtf8(pattern);
        SCOPED_TRACE(pattern);
        const Hits all = Found(*store, text, locale, false);
        EXPECT_EQ(all.size(), 2 * hits);
        EXPECT_EQ(Found(*store, text, locale, true), all);
    }
    const QByteArray deep = "/data/root/Docs part/deep/Holiday PART two.txt";
    EXPECT_EQ(Found(*store, QStringLiteral("*two*"), english, true),
              (Hits{{ids[0], deep}, {ids[1], deep}}));
    for (const std::int64_t id : ids)
        EXPECT_TRUE(store->DeleteListing(id));
    EXPECT_TRUE(Found(*store, QStringLiteral("*part*"), english, true).empty());
}

TEST(CatalogueStoreTest, WalkKeptInSqliteComesBackAsItWasRead) {
    TempFolder folder;
    const std::unique_ptr<CatalogueStore> store =
        OpenSqliteCatalogue(folder.file(QStringLiteral("deep/er/catalogue.sqlite")));
    CheckKeptWalks(store.get());
}

// The entries of the file's name index that hold trigram.
int IndexedCount(const QString& path, const char* trigram) {
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    int found = -1;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM names WHERE names MATCH ?1", -1, &count,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(count, 1, trigram, -1, SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        found = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return found;
}

TEST(CatalogueStoreTest, SqliteNameIndexFindsWhatReadingEveryEntryFinds) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("catalogue.sqlite"));
    CheckSearches(OpenSqliteCatalogue(path).get());
    // A deleted listing's names left the index with it.
    EXPECT_EQ(IndexedCount(path, "\"par\""), 0);
}

// A file of the schema before the name index and the more facts gets both
// on open, the index of the listings it holds.
TEST(CatalogueStoreTest, SqliteFileWithoutNameIndexGetsOne) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("catalogue.sqlite"));
    {
        const MemoryEntry tree = SearchedTree();
        MemoryDirectoryReader memory(tree, QStringLiteral("/data/root"));
        const std::unique_ptr<CatalogueStore> store = OpenSqliteCatalogue(path);
        std::unique_ptr<CatalogueWriter> writer = store->BeginListing();
        KeepingDirectoryReader keeping(memory, *writer);
        ASSERT_TRUE(keeping.OpenRoot(QStringLiteral("/data/root")));
        Facts(keeping);
        writer->Commit(CatalogueListing{});
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TABLE names; ALTER TABLE entries DROP COLUMN more; "
                           "ALTER TABLE entries DROP COLUMN checksum; "
                           "ALTER TABLE entries DROP COLUMN checksum_kind; PRAGMA user_version = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::unique_ptr<CatalogueStore> store = OpenSqliteCatalogue(path);
    EXPECT_EQ(IndexedCount(path, "\"elv\""), 1);
    const QLocale english(QLocale::English);
    EXPECT_EQ(Found(*store, QStringLiteral("*elvin*"), english, true),
              (Hits{{1,
                     "/data/root/\xe2\x84\xaa"
                     "elvin.txt"}}));
    EXPECT_EQ(store->Children(1, 0).front().more.get(), nullptr);
    EXPECT_TRUE(store->DeleteListing(1));
}

// A character beyond ASCII that a pattern looks up in the index as itself
// is one that only itself lowers to, in either kind of locale.
TEST(CatalogueStoreTest, OnlyCharactersNothingElseLowersToAreLookedUpAsThemselves) {
    const LocaleCase english(QLocale(QLocale::English));
    const LocaleCase turkish(QLocale(QLocale::Turkish));
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        for (const LocaleCase* letters : {&english, &turkish}) {
            const char32_t lower = letters->LowerCodePoint(c);
            if (lower != c && IndexesAsItself(lower))
                FAIL() << std::hex << static_cast<std::uint32_t>(c) << " lowers to "
                       << static_cast<std::uint32_t>(lower);
        }
    }
    EXPECT_TRUE(IndexesAsItself(0x4eac));
    for (const char32_t no : {char32_t{'a'}, char32_t{0x434}, char32_t{0x131}, char32_t{0x130},
                              char32_t{0xfffd}, char32_t{0xdc80}})
        EXPECT_FALSE(IndexesAsItself(no)) << std::hex << static_cast<std::uint32_t>(no);
}

// The index folds only ASCII letters and the two characters beyond ASCII
// whose small letter is ASCII: a run of ASCII characters that a pattern
// matches in any letter case is in the index as the pattern has it.
TEST(CatalogueStoreTest, IndexedNameFoldsEveryCharacterThatLowersToAscii) {
    for (char32_t c = 1; c <= 0x10ffff; ++c) {
        if (c >= 0xd800 && c <= 0xdfff)
            continue;
        const char32_t lower = QChar::toLower(c);
        if (lower >= 0x80)
            continue;
        const QByteArray name = QString::fromUcs4(&c, 1).toUtf8() + '.';
        ASSERT_EQ(IndexedName(name), QByteArray(1, static_cast<char>(lower)) + '.')
            << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(IndexedName("AbC"), "abc.");
    EXPECT_EQ(IndexedName("A\xff.B"), "a\xff.b");
}

// A PostgreSQL server of the test's own, on a Unix socket in a temporary
// folder, with a password that the client finds in a PGPASSFILE. The server
// refuses to run as root: under root it runs as "nobody".
class PrivatePostgres {
  public:
    PrivatePostgres() {
        if (!QFile::exists(Bin(QStringLiteral("initdb")))) {
            skipped_ = "the PostgreSQL server (package postgresql) is not installed";
            return;
        }
        const QByteArray dir = QFile::encodeName(folder_.path());
        ::chmod(dir.constData(), 0755);
        folder_.Write(QStringLiteral("pw"), "s3cret\n");
        folder_.Write(QStringLiteral("pgpass"), "*:*:*:zorvel:s3cret\n");
        ::chmod(QFile::encodeName(folder_.file(QStringLiteral("pgpass"))).constData(), 0600);
        QDir().mkpath(folder_.file(QStringLiteral("server")));
        if (::geteuid() == 0) {
            struct passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr) {
                skipped_ = "running as root, and there is no user nobody to run the server";
                return;
            }
            for (const char* name : {"server", "pw"}) {
                const QByteArray path = QFile::encodeName(folder_.file(QString::fromLatin1(name)));
                if (::chown(path.constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                    skipped_ = "running as root, and the server's folder cannot be given to nobody";
                    return;
                }
            }
        }
        const QString data = folder_.file(QStringLiteral("server/data"));
        started_ =
            Server({Bin(QStringLiteral("initdb")), QStringLiteral("-D"), data, QStringLiteral("-U"),
                    QStringLiteral("zorvel"),
                    QStringLiteral("--pwfile=") + folder_.file(QStringLiteral("pw")),
                    QStringLiteral("-A"), QStringLiteral("scram-sha-256"), QStringLiteral("-E"),
                    QStringLiteral("UTF8"), QStringLiteral("--no-sync")}) &&
            Server({Bin(QStringLiteral("pg_ctl")), QStringLiteral("-D"), data, QStringLiteral("-l"),
                    folder_.file(QStringLiteral("server/log")), QStringLiteral("-w"),
                    QStringLiteral("-o"),
                    QStringLiteral("-k ") + folder_.file(QStringLiteral("server")) +
                        QStringLiteral(" -c listen_addresses=''"),
                    QStringLiteral("start")});
        qputenv("PGPASSFILE", QFile::encodeName(folder_.file(QStringLiteral("pgpass"))));
    }
    ~PrivatePostgres() {
        if (started_)
            Server({Bin(QStringLiteral("pg_ctl")), QStringLiteral("-D"),
                    folder_.file(QStringLiteral("server/data")), QStringLiteral("-m"),
                    QStringLiteral("immediate"), QStringLiteral("stop")});
        qunsetenv("PGPASSFILE");
    }

    const char* Skipped() const { return skipped_; }
    bool Started() const { return started_; }
    QString Connection() const {
        return QStringLiteral("host=%1 user=zorvel dbname=postgres")
            .arg(folder_.file(QStringLiteral("server")));
    }

  private:
    static QString Bin(const QString& name) {
        return QStringLiteral("/usr/lib/postgresql/15/bin/") + name;
    }
    bool Server(QStringList args) const {
        if (::geteuid() == 0)
            args =
                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} +
                args;
        const QString program = ::geteuid() == 0 ? QStringLiteral("runuser") : args.takeFirst();
        QProcess process;
        process.setWorkingDirectory(QStringLiteral("/"));
        // The tests' own locale need not be one the system has generated.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.start(program, args);
        const bool ok = process.waitForFinished(120000) &&
                        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        EXPECT_TRUE(ok) << args.join(u' ').toStdString() << "\n"
                        << process.readAllStandardError().toStdString();
        return ok;
    }

    TempFolder folder_;
    const char* skipped_ = nullptr;
    bool started_ = false;
};

TEST(CatalogueStoreTest, WalkKeptOnPostgresComesBackAsItWasRead) {
    PrivatePostgres server;
    if (server.Skipped() != nullptr)
        GTEST_SKIP() << server.Skipped();
    ASSERT_TRUE(server.Started());
    const std::unique_ptr<CatalogueStore> store = OpenCatalogue(server.Connection());
    CheckKeptWalks(store.get());
    CheckSearches(store.get());
    // A second program's open finds the schema made.
    EXPECT_TRUE(OpenCatalogue(server.Connection())->Listings().empty());

    // A password belongs in the password file, never in the setting; a
    // wrong one is refused by the server.
    EXPECT_THROW(OpenCatalogue(server.Connection() + QStringLiteral(" password=s3cret")),
                 CatalogueError);
    qputenv("PGPASSFILE", "/nonexistent");
    EXPECT_THROW(OpenCatalogue(server.Connection()), CatalogueError);
}

TEST(CatalogueStoreTest, RefusesAFileItCannotTake) {
    TempFolder folder;
    const QString newer = folder.file(QStringLiteral("newer.sqlite"));
    OpenSqliteCatalogue(newer);
    // A file a later version wrote: its schema is not this one's.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(newer).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_THROW(OpenSqliteCatalogue(newer), CatalogueError);
    const QString garbage = folder.Write(QStringLiteral("garbage.sqlite"), QByteArray(2048, 'g'));
    EXPECT_THROW(OpenSqliteCatalogue(garbage), CatalogueError);
    EXPECT_EQ(ReadBytes(garbage), QByteArray(2048, 'g'));
    const QString blocked = folder.Write(QStringLiteral("file"), "x");
    EXPECT_THROW(OpenSqliteCatalogue(blocked + QStringLiteral("/catalogue.sqlite")),
                 CatalogueError);
}

}  // namespace
}  // namespace zorvel::test
