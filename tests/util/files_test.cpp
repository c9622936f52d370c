// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::TempFolder;

// One of each kind of entry the file questions must tell apart.
class FilesTest : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, and a failed ASSERT here ends the set-up and keeps the
    // test body from running. The names mislead on purpose: x.zvf is a folder with a file's
    // extension, and a[1].zvf holds brackets that a shell-style matcher would read as a character
    // class.
    void SetUp() override {
        folder_.Write(QStringLiteral("a.zvf"), "data");
        folder_.Write(QStringLiteral("README"), "data");
        folder_.Write(QStringLiteral(".hidden.zvf"), "data");
        folder_.Write(QStringLiteral("a[1].zvf"), "data");
        folder_.MakeFolder(QStringLiteral("x.zvf"));
        folder_.MakeFolder(QStringLiteral("sub"));
        folder_.Write(QStringLiteral("sub/b.zvf"), "data");
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.fifo")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(Path("a.zvf"), Path("link.zvf")));
        // QFile::link takes the target first and the link's name second. Nothing here writes
        // gone.zvf, so this link leads nowhere.
        ASSERT_TRUE(QFile::link(Path("gone.zvf"), Path("dangling.lnk")));
        ASSERT_TRUE(QFile::link(Path("sub"), Path("folder.lnk")));
    }

    // Only joins the name to the test's folder, so patterns and names of missing entries can be
    // passed as well.
    QString Path(const char* name) const { return folder_.file(QString::fromUtf8(name)); }

    TempFolder folder_;
};

// A link is judged by what it leads to: link.zvf counts because a.zvf is a file, folder.lnk does
// not because sub is a folder. A regular file whose name begins with a dot does not count either.
TEST_F(FilesTest, OnlyPlainFilesCount) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"a.zvf", true},        {"README", true},       {"a[1].zvf", true},
        {"link.zvf", true},     {"sub/b.zvf", true},    {"x.zvf", false},
        {".hidden.zvf", false}, {"pipe.fifo", false},   {"dangling.lnk", false},
        {"folder.lnk", false},  {"missing.zvf", false}, {"sub", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainFile(Path(c.name)), c.plain) << c.name;
        // Without wildcards FileExists asks the same question.
        EXPECT_EQ(FileExists(Path(c.name)), c.plain) << c.name;
    }
    // An empty path names no file, and neither does a path that ends in a slash.
    EXPECT_FALSE(IsPlainFile(QString()));
    EXPECT_FALSE(IsPlainFile(folder_.path() + u'/'));
}

TEST_F(FilesTest, WildcardsInTheLastComponent) {
    const struct {
        const char* pattern;
        bool found;
    } cases[] = {
        {"*.zvf", true},      {"?.zvf", true},     {"a.*", true},       {"*.*", true},
        {"READ??", true},     {"a[?].zvf", true},  {"??.zvf", false},   {"*.ZVF", false},
        {"x.*", false},       {".hidden*", false}, {"pipe*", false},    {"dangling*", false},
        {"folder*", false},   {"*.none", false},   {"sub/*.zvf", true}, {"s*/b.zvf", false},
        {"nowhere/*", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(Path(c.pattern)), c.found) << c.pattern;
    }
}

TEST(FileExists, StarDotStarFindsAFileWithoutExtension) {
    const TempFolder folder;
    folder.Write(QStringLiteral("README"), "data");
    // The folder has a dot in its name but must not count, so README is the one entry that can
    // make "*.*" true.
    folder.MakeFolder(QStringLiteral("x.y"));
    EXPECT_TRUE(FileExists(folder.file(QStringLiteral("*.*"))));
    EXPECT_FALSE(FileExists(folder.file(QStringLiteral("*.zvf"))));
}

TEST(FileExists, BareNameSearchesTheCurrentFolder) {
    const TempFolder folder;
    folder.Write(QStringLiteral("a.zvf"), "data");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The current folder belongs to the whole process, so the answers are gathered first and
    // judged after the old folder is back.
    const bool found = FileExists(QStringLiteral("*.zvf"));
    const bool plain = IsPlainFile(QStringLiteral("a.zvf"));
    const bool other = FileExists(QStringLiteral("*.txt"));
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_TRUE(found);
    EXPECT_TRUE(plain);
    EXPECT_FALSE(other);
}

// The pattern must cover the whole name, and "?" takes exactly one character. A ".*" at the end
// also fits a name that stops before the dot, so "x.*" matches "x" but not "xy", and "*.*" matches
// "README".
TEST(MatchesWildcard, Patterns) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.zvf", "a.zvf", true},
        {"*.zvf", "a.zvf.bak", false},
        {"?.zvf", "a.zvf", true},
        {"?.zvf", "ab.zvf", false},
        {"?.zvf", ".zvf", false},
        {"*.ZVF", "a.zvf", false},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"x.*", "x", true},
        {"x.*", "xy", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*", "a", true},
        {"a?c", "ac", false},
        {"*b", "aab", true},
        {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybzcd", false},
        {"a[1].zvf", "a[1].zvf", true},
        {"[a].zvf", "a.zvf", false},
        // A "*" in the name is no reason to stop treating the pattern's as a star.
        {"*", "*x", true},
        {"a*", "a*bc", true},
        {"*.*", "*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)),
                  c.matches)
            << c.pattern << " vs " << c.name;
    }
}

// A backtracking matcher would take exponential time on these.
TEST(MatchesWildcard, ManyStarsOnALongName) {
    // The name without a "b" is the costly case, since no way of sharing the 10000 letters among
    // the six stars can succeed. With one "b" added the same pattern must match.
    const QString pattern = QStringLiteral("*a*a*a*a*a*b");
    const QString name(10000, u'a');
    EXPECT_FALSE(MatchesWildcard(pattern, name));
    EXPECT_TRUE(MatchesWildcard(pattern, name + u'b'));
}

}  // namespace
}  // namespace zorvel
