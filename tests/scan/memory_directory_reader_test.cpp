// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a tree in memory: which paths and names open, and the facts
// it hands to a walk.

#include "scan/memory_directory_reader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

// The tree both tests walk. The children's order matters: the second test picks its records by
// index, so a child added anywhere but at the end shifts them.
MemoryEntry SmallTree() {
    MemoryEntry link = MemoryFolder(QStringLiteral("link"), 3);
    link.isLink = true;
    MemoryEntry locked = MemoryFolder(QStringLiteral("locked"), 4, {MemoryFile("x", 1, 5)});
    locked.readable = false;
    // The name stays empty and only the raw bytes are set. The byte e9 alone is not valid UTF-8,
    // so the name a listing shows ends in a replacement character.
    MemoryEntry odd = MemoryFile(QString(), 9, 10, kAttrBitHidden | kAttrBitSystem);
    odd.rawName = QByteArrayLiteral(".caf\xe9");
    return MemoryFolder(
        QStringLiteral("root"), 0,
        {MemoryFolder(QStringLiteral("sub"), 1, {MemoryFile("inner", 7, 2)}),
         MemoryFile(QStringLiteral("file"), 42, 8, kAttrBitReadOnly), link, locked, odd});
}

// The marker tells a folder that cannot be read from an empty one, which would give an empty list.
QStringList Names(MemoryDirectoryReader& reader) {
    QStringList names;
    const bool readable =
        reader.ReadEntries([&names](FindRecord& entry) { names.append(entry.name); });
    if (!readable)
        names.append(QStringLiteral("(unreadable)"));
    return names;
}

TEST(MemoryDirectoryReaderTest, OpensOnlyTheListedPathAndEntersOnlyRealFolders) {
    const MemoryEntry tree = SmallTree();
    MemoryDirectoryReader reader(tree, QStringLiteral("/data/root/"));
    // Trailing slashes count neither in the path the reader was given nor in the one asked for.
    // The opened root itself is depth 1.
    for (const char* path : {"/data/root", "/data/root/", "/data/root//"}) {
        EXPECT_TRUE(reader.OpenRoot(QString::fromLatin1(path))) << path;
        EXPECT_EQ(reader.Depth(), 1u) << path;
    }
    // The loop above left the root open, so depth 0 here shows that a refused open also drops the
    // folder held before.
    for (const char* path : {"/data", "/data/root/sub", "/data/rootx", "", "/"}) {
        EXPECT_FALSE(reader.OpenRoot(QString::fromLatin1(path))) << path;
        EXPECT_EQ(reader.Depth(), 0u) << path;
        EXPECT_EQ(Names(reader), QStringList{"(unreadable)"}) << path;
    }

    ASSERT_TRUE(reader.OpenRoot(QStringLiteral("/data/root")));
    // A refused Enter leaves the depth at 1 and so needs no Leave. Names match by case, and a link
    // is refused although it counts as a folder.
    for (const QByteArray& name : {QByteArray("file"), QByteArray("link"), QByteArray("missing"),
                                   QByteArray("Sub"), QByteArray()}) {
        EXPECT_FALSE(reader.Enter(name)) << name.constData();
        EXPECT_EQ(reader.Depth(), 1u) << name.constData();
    }
    ASSERT_TRUE(reader.Enter("sub"));
    EXPECT_EQ(Names(reader), QStringList{"inner"});
    reader.Leave();
    // Entering succeeds even though reading fails, so this folder needs its Leave too.
    ASSERT_TRUE(reader.Enter("locked"));
    EXPECT_EQ(Names(reader), QStringList{"(unreadable)"});
    reader.Leave();
    EXPECT_EQ(Names(reader),
              (QStringList{"sub", "file", "link", "locked",
                           QStringLiteral(".caf") + QChar(QChar::ReplacementCharacter)}));
    // The first Leave closes the root, 1 to 0; the second finds nothing open and the depth stays 0
    // instead of wrapping.
    reader.Leave();
    reader.Leave();
    EXPECT_EQ(reader.Depth(), 0u);
}

TEST(MemoryDirectoryReaderTest, HandsOverTheFactsAsTheTreeHoldsThem) {
    const MemoryEntry tree = SmallTree();
    MemoryDirectoryReader reader(tree, QStringLiteral("/root"));
    ASSERT_TRUE(reader.OpenRoot(QStringLiteral("/root")));
    std::vector<FindRecord> found;
    ASSERT_TRUE(reader.ReadEntries([&found](FindRecord& entry) { found.push_back(entry); }));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].attributes, std::uint32_t{kAttrBitDirectory});
    EXPECT_TRUE(found[0].IsWalkable());
    EXPECT_EQ(found[0].lastWriteTime, 1);
    EXPECT_EQ(found[1].size, 42u);
    EXPECT_EQ(found[1].attributes, std::uint32_t{kAttrBitReadOnly});
    EXPECT_EQ(found[1].lastWriteTime, 8);
    // A link to a folder keeps its folder attribute, but must not be walkable.
    EXPECT_TRUE(found[2].isLink);
    EXPECT_TRUE(found[2].IsFolder());
    EXPECT_FALSE(found[2].IsWalkable());
    EXPECT_EQ(found[4].rawName, QByteArrayLiteral(".caf\xe9"));
    EXPECT_EQ(found[4].attributes, std::uint32_t{kAttrBitHidden | kAttrBitSystem});
    EXPECT_EQ(found[4].size, 9u);
    for (const FindRecord& entry : found)
        EXPECT_TRUE(entry.shortName.isEmpty());
}

}  // namespace
}  // namespace zorvel::test
