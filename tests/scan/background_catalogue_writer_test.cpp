// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping a listing through the writing thread: every entry lands in the
// SQLite file in the order the walk read it, however far the walk runs
// ahead of the store; a failure of the store on that thread ends the
// listing on the walk's thread and keeps nothing.

#include <gtest/gtest.h>

#include "scan/background_catalogue_writer.h"
#include "scan/catalogue_readers.h"
#include "scan/memory_directory_reader.h"
#include "scan/sqlite_catalogue_store.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

// More names than the queue may hold at once: the walk waits for room.
MemoryEntry LargeTree() {
    std::vector<MemoryEntry> folders;
    for (int folder = 0; folder < 20; ++folder) {
        std::vector<MemoryEntry> files;
        for (int file = 0; file < 5000; ++file) {
            files.push_back(MemoryFile(QString(), 1, file));
            files.back().rawName = QByteArray(200, 'n') + QByteArray::number(file);
        }
        folders.push_back(
            MemoryFolder(QStringLiteral("f%1").arg(folder), folder, std::move(files)));
    }
    return MemoryFolder(QStringLiteral("root"), 0, std::move(folders));
}

// Every name of the tree as a walk of reader reads them.
QByteArrayList Names(DirectoryReader& reader) {
    QByteArrayList names;
    const auto read = [&names](FindRecord& entry) { names.append(entry.rawName); };
    if (!reader.OpenRoot(QStringLiteral("/big")) || !reader.ReadEntries(read))
        return {"(no root)"};
    for (int folder = 0; folder < 20; ++folder) {
        if (!reader.Enter(QByteArray("f") + QByteArray::number(folder)))
            return {"(not entered)"};
        reader.ReadEntries(read);
        reader.Leave();
    }
    return names;
}

TEST(BackgroundCatalogueWriterTest, EveryEntryLandsInTheOrderItWasRead) {
    ASSERT_GT(20 * 5000 * 200, static_cast<int>(BackgroundCatalogueWriter::kMostQueuedBytes));
    TempFolder folder;
    const std::unique_ptr<CatalogueStore> store =
        OpenSqliteCatalogue(folder.file(QStringLiteral("catalogue.sqlite")));
    const MemoryEntry tree = LargeTree();
    MemoryDirectoryReader memory(tree, QStringLiteral("/big"));
    BackgroundCatalogueWriter writer(store->BeginListing());
    KeepingDirectoryReader keeping(memory, writer);
    const QByteArrayList live = Names(keeping);
    ASSERT_EQ(live.size(), 20 + 20 * 5000);
    const std::int64_t id = writer.Commit(CatalogueListing{});
    EXPECT_EQ(store->Listing(id)->entries, 20 + 20 * 5000);
    CatalogueDirectoryReader kept(*store, id, QStringLiteral("/big"));
    EXPECT_EQ(Names(kept), live);

    // Dropped before its commit, a listing leaves nothing.
    {
        BackgroundCatalogueWriter dropped(store->BeginListing());
        KeepingDirectoryReader again(memory, dropped);
        Names(again);
    }
    EXPECT_EQ(store->Listings().size(), 1u);
}

// Two entries with one id are refused by the store, on the writing thread:
// the walk's thread hears of it by the time the listing is committed.
TEST(BackgroundCatalogueWriterTest, AFailureOfTheStoreEndsTheListingAndKeepsNothing) {
    TempFolder folder;
    const std::unique_ptr<CatalogueStore> store =
        OpenSqliteCatalogue(folder.file(QStringLiteral("catalogue.sqlite")));
    bool thrown = false;
    try {
        BackgroundCatalogueWriter writer(store->BeginListing());
        CatalogueEntry entry;
        entry.rawName = QByteArray(200, 'x');
        for (int i = 0; i < 200000; ++i)
            writer.Add(entry);
        writer.Commit(CatalogueListing{});
    } catch (const CatalogueError& error) {
        thrown = true;
        EXPECT_NE(std::string(error.what()).find("UNIQUE"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(store->Listings().empty());
}

}  // namespace
}  // namespace zorvel::test
