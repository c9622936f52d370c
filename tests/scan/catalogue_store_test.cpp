// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's SQLite file and its two readers: a walk kept through one
// comes back through the other as it was read, folders that could not be
// read and folders never entered included, and the file refuses what it
// cannot take.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "scan/catalogue_readers.h"
#include "scan/catalogue_store.h"
#include "scan/memory_directory_reader.h"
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

// Every fact of the entries of the reader's current folder, one a line.
QStringList Facts(DirectoryReader& reader) {
    QStringList facts;
    const bool readable = reader.ReadEntries([&facts](FindRecord& entry) {
        facts.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(QString::fromLatin1(entry.rawName.toHex()))
                         .arg(entry.attributes)
                         .arg(entry.size)
                         .arg(entry.lastWriteTime)
                         .arg(entry.isLink));
    });
    if (!readable)
        facts.append(QStringLiteral("(unreadable)"));
    return facts;
}

// The walk both readers get: the root, sub, locked, and sub/far left unread.
QStringList Walk(DirectoryReader& reader) {
    QStringList seen;
    if (!reader.OpenRoot(QStringLiteral("/data/root")))
        return {QStringLiteral("(no root)")};
    seen << Facts(reader);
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
        const std::int64_t one = first->Commit(facts);
        const std::int64_t two = second->Commit(facts);
        EXPECT_EQ(store->Children(one, 0).size(), kRootEntries);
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

TEST(CatalogueStoreTest, WalkKeptInSqliteComesBackAsItWasRead) {
    TempFolder folder;
    const std::unique_ptr<CatalogueStore> store =
        OpenSqliteCatalogue(folder.file(QStringLiteral("deep/er/catalogue.sqlite")));
    CheckKeptWalks(store.get());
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
