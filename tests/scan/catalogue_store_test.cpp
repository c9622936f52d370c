// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's SQLite file and its two readers: a walk kept through one
// comes back through the other as it was read, folders that could not be
// read and folders never entered included, and the file refuses what it
// cannot take.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QStringList>

#include "scan/catalogue_readers.h"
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
    return MemoryFolder(
        QStringLiteral("root"), 0,
        {MemoryFolder(QStringLiteral("sub"), 1,
                      {MemoryFile("inner", 7, 2),
                       MemoryFolder(QStringLiteral("far"), 6, {MemoryFile("y", 1, 1)})}),
         MemoryFile(QStringLiteral("file"), 42, 8, kAttrBitReadOnly), link, locked, odd});
}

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

TEST(CatalogueStoreTest, WalkKeptComesBackAsItWasRead) {
    TempFolder folder;
    const std::unique_ptr<CatalogueStore> store =
        OpenSqliteCatalogue(folder.file(QStringLiteral("deep/er/catalogue.sqlite")));
    const MemoryEntry tree = KeptTree();
    MemoryDirectoryReader memory(tree, QStringLiteral("/data/root"));
    std::unique_ptr<CatalogueWriter> writer = store->BeginListing();
    KeepingDirectoryReader keeping(memory, *writer);
    const QStringList live = Walk(keeping);
    CatalogueListing facts;
    facts.root = QStringLiteral("/data/root");
    facts.note = QStringLiteral("'); DROP TABLE listings;--");
    const std::int64_t id = writer->Commit(facts);

    // A listing begun and dropped leaves nothing.
    {
        std::unique_ptr<CatalogueWriter> dropped = store->BeginListing();
        KeepingDirectoryReader again(memory, *dropped);
        Walk(again);
    }
    const std::vector<CatalogueListing> listings = store->Listings();
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].note, facts.note);
    // root's five, sub's two, locked none.
    EXPECT_EQ(listings[0].entries, 7);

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
