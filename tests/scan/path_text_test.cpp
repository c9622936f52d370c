// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <optional>

#include "scan/set_path.h"
#include "scan/shorten_path.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::TempFolder;

// Wide and narrow letters, as a proportional font has them.
class ProportionalMeasure final : public TextMeasure {
  public:
    // Each width is a multiple of one half, which a double holds exactly, so sums made in a
    // different order still compare equal. For example "/Wide/" is 0.5 + 2 + 0.5 + 1 + 1 + 0.5 =
    // 5.5.
    double TextWidth(const QString& text) const override {
        double width = 0;
        for (const QChar c : text) {
            if (c == u'W' || c == u'M')
                width += 2;
            else if (c == u'i' || c == u'l' || c == u'.' || c == u'/')
                width += 0.5;
            else
                width += 1;
        }
        return width;
    }
};

// The plain way to shorten: one character off the parent part at a
// time until the text is narrower than width.
QString ShortenOneByOne(const QString& path, double width, const TextMeasure& measure) {
    // The comparison is strict: a text exactly as wide as width is shortened too.
    if (measure.TextWidth(path) < width)
        return path;
    // The tail keeps its slash: "/c/Data/Projects/Report" splits into "/c/Data/Projects" and
    // "/Report". A path without a slash becomes all tail, and prefix supplies the slash after the
    // dots.
    const qsizetype slash = path.lastIndexOf(u'/');
    QString head = slash <= 0 ? QString() : path.left(slash);
    const QString tail = path.mid(slash < 0 ? 0 : slash);
    const QString prefix = slash < 0 ? QStringLiteral("/") : QString();
    for (;;) {
        const QString candidate = head + QStringLiteral("...") + prefix + tail;
        // An empty head ends the loop even when the result is still too wide, as the last
        // component must stay whole.
        if (measure.TextWidth(candidate) < width || head.isEmpty())
            return candidate;
        // This removes one UTF-16 unit, which could split a character outside the Basic
        // Multilingual Plane, so this reference suits only paths without such characters.
        head.chop(1);
    }
}

// The dots and "/Report" take 10 characters. Under a width of 18 that leaves at most 7 for the
// parent, "/c/Data", and the result is 17 wide. At width 5 even ".../Report" is too wide, but it
// is given all the same.
TEST(ShortenPathTest, CutsTheParentPartToFitAndNeverTheLastComponent) {
    const struct {
        const char* path;
        double width;
        const char* expected;
    } cases[] = {
        {"/c/Data/Projects/Report", 18, "/c/Data.../Report"},
        {"/c/Data/Projects/Report", 5, ".../Report"},
        {"/c/Data/Projects/Report", 24, "/c/Data/Projects/Report"},
        // Exactly as wide as width is too wide.
        {"/c/Data/Projects/Report", 23, "/c/Data/Proj.../Report"},
        {"/c/Data/Projects/Report", 12, "/.../Report"},
        {"/c/Data/Projects/Report", 11, ".../Report"},
        {"/a/b", 5, "/a/b"},
        {"/a/b", 4, ".../b"},
        {"/Report", 3, ".../Report"},
        {"/", 2, "/"},
        {"/", 1, ".../"},
        // Characters outside the Basic Multilingual Plane count once and
        // are never split.
        {"/😀😀😀😀😀/x", 9, "/😀😀😀😀😀/x"},
        {"/😀😀😀😀😀/x", 8, "/😀.../x"},
        {"/ab/😀😀😀", 5, ".../😀😀😀"},
        // The last component keeps its blanks.
        {"/Data/Projects/Report ", 12, ".../Report "},
        {"/Data/Projects/ Report", 13, "/.../ Report"},
    };
    const CharacterMeasure measure;
    for (const auto& c : cases) {
        EXPECT_EQ(ShortenPath(QString::fromUtf8(c.path), c.width, measure),
                  QString::fromUtf8(c.expected))
            << c.path << " in " << c.width;
    }
}

// ShortenOneByOne is slow but plainly right, so it serves as the reference. The path is 544
// characters long, or 514 wide in proportional letters, so widths from 0 to 560 run from nothing
// fitting to no cut at all.
TEST(ShortenPathTest, KeepsTheLongestParentPartThatFits) {
    const QString deep = QStringLiteral("/Wide/MMM/illicit/").repeated(30) + QStringLiteral("Last");
    const ProportionalMeasure proportional;
    const CharacterMeasure characters;
    for (double width = 0; width <= 560; width += 3.5) {
        EXPECT_EQ(ShortenPath(deep, width, proportional),
                  ShortenOneByOne(deep, width, proportional))
            << width;
        EXPECT_EQ(ShortenPath(deep, width, characters), ShortenOneByOne(deep, width, characters))
            << width;
    }
}

// A small tree of real folders, files and links to check typed paths on.
class PathTextTest : public ::testing::Test {
  protected:
    // "Report " exists with its blank but not without it, and one folder's name is just two
    // blanks, so code that trims its input is caught. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        folder_.MakeFolder(QStringLiteral("Data/Projects"));
        folder_.MakeFolder(QStringLiteral("Ärger"));
        folder_.MakeFolder(QStringLiteral("Data/  "));
        folder_.MakeFolder(QStringLiteral("Data/Report "));
        folder_.Write(QStringLiteral("Data/notes.txt"), "text");
        ASSERT_TRUE(QFile::link(Under("@/Data/Projects"), Under("@/Data/link")));
        ASSERT_TRUE(QFile::link(Under("@/Data/notes.txt"), Under("@/Data/filelink")));
        // The target comes first, the link's own name second. "missing" is never created, which
        // leaves this link dangling.
        ASSERT_TRUE(QFile::link(Under("@/Data/missing"), Under("@/Data/gone")));
    }

    // "@" stands for the temporary folder.
    QString Under(const char* text) const {
        // Every "@" is replaced, so the test names cannot hold one of their own. Text without it,
        // such as "Projects" or "/", comes back unchanged.
        QString result = QString::fromUtf8(text);
        return result.replace(u'@', folder_.path());
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's folder.
    TempFolder folder_;
};

// An absolute text ignores its base, even one like "/elsewhere"; a relative text needs an absolute
// base that exists. The check applies to the normal form: "Projects/../notes.txt" is refused
// because it ends at a file. The cases with changed letter case hold only on a file system that
// tells the cases apart.
TEST_F(PathTextTest, SetPathGivesTheNormalFormOfAFolder) {
    const struct {
        const char* text;
        const char* base;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"@/Data", "", "@/Data"},
        {"@/Data/Projects", "/elsewhere", "@/Data/Projects"},
        {"@/Data/", "", "@/Data"},
        {"@/Data//Projects//", "", "@/Data/Projects"},
        {"@/./Data/./Projects/.", "", "@/Data/Projects"},
        {"@/Data/Projects/..", "", "@/Data"},
        {"@/Data/Projects/../../Data", "", "@/Data"},
        {"@/Ärger", "", "@/Ärger"},
        {"@/Data/Report ", "", "@/Data/Report "},
        {"@/Data/  ", "", "@/Data/  "},
        {"/", "", "/"},
        {"//", "", "/"},
        {"/..", "", "/"},
        {"/../.", "", "/"},
        // A link to a folder is a folder; its path is kept as written.
        {"@/Data/link", "", "@/Data/link"},
        {"@/Data/link/", "", "@/Data/link"},
        // Relative text is taken from the base folder.
        {"Projects", "@/Data", "@/Data/Projects"},
        {"./Projects/", "@/Data", "@/Data/Projects"},
        {"Projects", "@/Data/", "@/Data/Projects"},
        {"..", "@/Data", "@"},
        {".", "@/Data", "@/Data"},
        {"Data/Projects", "@", "@/Data/Projects"},
        // Refused.
        {"", "@/Data", nullptr},
        {"@/Missing", "", nullptr},
        {"@/Data/Missing/Projects", "", nullptr},
        {"@/data", "", nullptr},
        {"@/Data/projects", "", nullptr},
        {"@/ärger", "", nullptr},
        {"@/Data/Report", "", nullptr},
        {"@/Data/notes.txt", "", nullptr},
        {"@/Data/notes.txt/", "", nullptr},
        {"@/Data/notes.txt/x", "", nullptr},
        {"@/Data/Projects/../notes.txt", "", nullptr},
        {"@/Data/filelink", "", nullptr},
        {"@/Data/gone", "", nullptr},
        {"Projects", "", nullptr},
        {"Projects", "Data", nullptr},
        {"Projects", "@/Data/Missing", nullptr},
    };
    for (const auto& c : cases) {
        // A refusal must be nullopt. Passing the null pointer through Under would give an optional
        // that holds an empty string, which is not equal to it.
        const std::optional<QString> expected =
            c.expected == nullptr ? std::nullopt : std::optional<QString>(Under(c.expected));
        EXPECT_EQ(SetPath(Under(c.text), Under(c.base)), expected)
            << "'" << c.text << "' from '" << c.base << "'";
    }
    // This case cannot stand in the table, as a C string ends at its first NUL. System calls stop
    // there as well, so without a check the text would pass for the existing "@/Data".
    EXPECT_EQ(SetPath(Under("@/Data") + QChar(u'\0') + QStringLiteral("x"), QString()),
              std::nullopt);
}

// An empty result means there is no such entry. Finding "gone" needs a look at the link itself,
// because following it leads nowhere.
TEST_F(PathTextTest, FindEntryNameGivesTheNameOfAnExistingEntry) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"@/Data", "Data"},
        {"@/Data/notes.txt", "notes.txt"},
        {"@/Ärger", "Ärger"},
        {"@/Data/link", "link"},
        // A link whose target is gone is still an entry.
        {"@/Data/gone", "gone"},
        {"@/Data/Report ", "Report "},
        {"@/Data/  ", "  "},
        {"@/Data/missing", ""},
        {"@/data", ""},
        {"@/Data/NOTES.TXT", ""},
        {"@/Data/notes.txt/x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // QString compares null and empty strings as equal, so either one passes for a missing
        // entry.
        EXPECT_EQ(FindEntryName(Under(c.path)), QString::fromUtf8(c.expected)) << c.path;
    }
}

}  // namespace
}  // namespace zorvel
