// SPDX-License-Identifier: GPL-3.0-or-later
// What becomes of a folder under the walk's rules: names in the skip list
// in the name filter's pattern language, folders the attribute filter
// leaves out, mount points and mounted system file systems.

#include <gtest/gtest.h>

#include <QMap>

#include "scan/posix_directory_reader.h"
#include "scan/walk_rules.h"

namespace zorvel::test {
namespace {

constexpr std::uint32_t kFolder = kAttrBitDirectory;
constexpr std::uint32_t kHiddenFolder = kAttrBitDirectory | kAttrBitHidden;

TEST(WalkRulesTest, SkipListNamesFoldersInThePatternLanguage) {
    Settings settings;
    settings.SkipFolders = QStringLiteral(
        " @eaDir ,, .snapshot,[#]snap, #recycle, $RECYCLE.BIN, lost+found, cache., Tmp?");
    const WalkRules rules(settings, QLocale(QLocale::English));
    const struct {
        const char* name;
        bool leftOut;
    } cases[] = {
        {"@eaDir", true},      {"@EADIR", true},   {".snapshot", true},    {"#snap", true},
        {"#recycle", true},    {"1recycle", true}, {"$RECYCLE.BIN", true}, {"lost+found", true},
        {"cache", true},       {"Tmp1", true},     {"photos.2024", false}, {"@eaDir2", false},
        {"x.snapshot", false}, {"Tmp12.d", false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(rules.FateOf(name, kFolder, false, false, false),
                  c.leftOut ? FolderFate::LeaveOut : FolderFate::Enter)
            << c.name;
        // A file of that name is the name filter's business alone.
        EXPECT_EQ(rules.FateOf(name, 0, false, false, false), FolderFate::Enter) << c.name;
    }
    EXPECT_TRUE(rules.LooksAtNames());
    EXPECT_FALSE(WalkRules(Settings{}, QLocale::c()).LooksAtNames());
}

TEST(WalkRulesTest, AttributeFilterFileSystemsAndSystemMounts) {
    const struct {
        const char* label;
        bool attrFilter;
        bool skipFiltered;
        bool oneFileSystem;
        bool skipSystem;
        std::uint32_t attributes;
        bool isLink;
        bool otherDevice;
        bool systemMount;
        FolderFate fate;
    } cases[] = {
        {"hidden, contents kept", true, false, false, true, kHiddenFolder, false, false, false,
         FolderFate::Enter},
        {"hidden left out", true, true, false, true, kHiddenFolder, false, false, false,
         FolderFate::LeaveOut},
        {"attribute filter off", false, true, false, true, kHiddenFolder, false, false, false,
         FolderFate::Enter},
        {"visible folder", true, true, false, true, kFolder, false, false, false,
         FolderFate::Enter},
        {"mount point", false, false, false, true, kFolder, false, true, false, FolderFate::Enter},
        {"mount point, one file system", false, false, true, true, kFolder, false, true, false,
         FolderFate::ListOnly},
        {"/proc", false, false, false, true, kFolder, false, true, true, FolderFate::ListOnly},
        {"/proc entered when asked", false, false, false, false, kFolder, false, true, true,
         FolderFate::Enter},
        {"link to a mount point", false, false, true, true, kFolder, true, true, true,
         FolderFate::Enter},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.Filter[kFilterAttr] = c.attrFilter;
        settings.SkipFilteredFolders = c.skipFiltered;
        settings.OneFileSystem = c.oneFileSystem;
        settings.SkipSystemFolders = c.skipSystem;
        const WalkRules rules(settings, QLocale::c());
        EXPECT_EQ(rules.FateOf(QStringLiteral(".x"), c.attributes, c.isLink, c.otherDevice,
                               c.systemMount),
                  c.fate)
            << c.label;
    }
}

// The reader marks the mount points among a folder's entries, and the
// kernel's file systems among them, as the root folder of this system
// shows them: /proc is always one; /sys is one where it is mounted; a
// folder of the root's own file system is neither.
TEST(MountMarksTest, TheKernelsFileSystemsAreMarkedAmongTheRootsFolders) {
    PosixDirectoryReader reader;
    ASSERT_TRUE(reader.OpenRoot(QStringLiteral("/")));
    QMap<QString, std::pair<bool, bool>> marks;
    ASSERT_TRUE(reader.ReadEntries([&](FindRecord& entry) {
        marks.insert(entry.name, {entry.otherDevice, entry.systemMount});
    }));
    ASSERT_TRUE(marks.contains(QStringLiteral("proc")));
    EXPECT_EQ(marks.value(QStringLiteral("proc")), std::pair(true, true));
    if (marks.value(QStringLiteral("sys")).first) {
        EXPECT_TRUE(marks.value(QStringLiteral("sys")).second);
    }
    for (const char* own : {"etc", "usr"}) {
        if (marks.contains(QString::fromUtf8(own))) {
            EXPECT_FALSE(marks.value(QString::fromUtf8(own)).second) << own;
        }
    }
}

}  // namespace
}  // namespace zorvel::test
