// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/name_pattern.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

// Pattern and name are folded with this one fixed locale, so the results do not depend on the
// language settings of the machine that runs the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Matches() is handed a name that FoldName has already folded, while the pattern goes in as typed,
// together with the same locale. A name passed unfolded would not test the matching in any letter
// case.
bool Matches(const QString& pattern, const QString& name) {
    return NamePattern(pattern, kEnglish).Matches(FoldName(name, kEnglish));
}

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// The strings are UTF-8. EXPECT_EQ lets the loop go on after a failure, so one run reports every
// wrong pair in the table.
void ExpectCases(std::initializer_list<PatternCase> cases) {
    for (const PatternCase& c : cases) {
        EXPECT_EQ(Matches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.matches)
            << "pattern '" << c.pattern << "' name '" << c.name << "'";
    }
}

// Capitals stand now in the pattern, now in the name, so folding just one side would fail. The
// Deseret pair needs folding by whole code points, as each of its letters is two UTF-16 units in a
// QString. An empty pattern fits the empty name alone.
TEST(NamePatternTest, LiteralsMatchTheWholeNameInAnyLetterCase) {
    ExpectCases({
        {"readme.txt", "readme.txt", true},
        {"readme.txt", "README.TXT", true},
        {"README.TXT", "readme.txt", true},
        {"readme.txt", "readme.tx", false},
        {"readme.txt", "readme.txtx", false},
        {"readme.txt", "xreadme.txt", false},
        {"ÄRGER.TXT", "ärger.txt", true},
        {"ärger.*", "ÄRGER.DOC", true},
        {"ÉTÉ", "été", true},
        {"𐐀.txt", "𐐨.TXT", true},
        {"", "", true},
        {"", "a", false},
        // A "]" outside a group is an ordinary character.
        {"a]", "a]", true},
    });
}

TEST(NamePatternTest, WildcardsQuestionMarkStarAndDigit) {
    ExpectCases({
        {"?.txt", "a.txt", true},
        {"?.txt", ".txt", false},
        {"?.txt", "ab.txt", false},
        // One character, even outside the Basic Multilingual Plane.
        {"?.txt", "😀.txt", true},
        {"??.txt", "😀.txt", false},
        {"?", "𐐀", true},
        // A capital letter whose small form is longer is still one character.
        {"?.txt", "İ.txt", true},
        {"*", "", true},
        {"*", "anything at all", true},
        {"*.txt", ".txt", true},
        {"*.txt", "a.txt.bak", false},
        {"a*b", "ab", true},
        {"a*b", "axxb", true},
        {"a*b", "axxbx", false},
        {"*a*", "bab", true},
        {"*a*", "bbb", false},
        {"**x", "x", true},
        {"*?*?*?", "ab", false},
        {"*?*?*?", "abc", true},
        {"*.*", "notes.", true},
        {"*.*", "notes", false},
        {"report#.doc", "report7.doc", true},
        {"report#.doc", "reportx.doc", false},
        {"report#.doc", "report.doc", false},
        {"##", "1", false},
        {"##", "42", true},
        // Only 0 to 9 are digits.
        {"#", "٣", false},
        {"#", "²", false},
    });
}

// A negated group still takes exactly one character, which is why "[!abc]" refuses the empty name.
// After "!" a "-" counts as standing at the start: "[!-a]" excludes "-" and "a", and so accepts
// "b". A "[" within a group opens no second group.
TEST(NamePatternTest, GroupsRangesAndNegation) {
    ExpectCases({
        {"[abc].txt", "b.txt", true},
        {"[abc].txt", "d.txt", false},
        {"[abc].txt", "B.TXT", true},
        {"[ABC].txt", "b.txt", true},
        {"[abc]", "ab", false},
        {"[!abc].txt", "d.txt", true},
        {"[!abc].txt", "a.txt", false},
        {"[!abc].txt", "A.txt", false},
        {"[!abc]", "", false},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[A-C]x", "bx", true},
        {"[0-9a-f]", "E", true},
        {"[0-9a-f]", "7", true},
        {"[0-9a-f]", "g", false},
        {"[!0-9]", "x", true},
        {"[!0-9]", "5", false},
        {"[é-ë]", "Ê", true},
        {"[😀-😂]", "😁", true},
        {"[😀-😂]", "😃", false},
        // A "-" at either end stands for itself.
        {"[-a]", "-", true},
        {"[-a]", "a", true},
        {"[-a]", "b", false},
        {"[a-]", "-", true},
        {"[a-]", "b", false},
        {"[!-]", "-", false},
        {"[!-]", "x", true},
        {"[!-a]", "-", false},
        {"[!-a]", "b", true},
        // Inside a group the wildcards are ordinary characters.
        {"[?]", "?", true},
        {"[?]", "a", false},
        {"[*]", "*", true},
        {"[*]", "ab", false},
        {"[#]", "#", true},
        {"[#]", "1", false},
        {"[[]", "[", true},
        {"[[]x", "[x", true},
    });
}

// Without a closing "]" the bracket is plain text, yet wildcards after it keep their meaning:
// "*[*" finds the bracket in "x[y". "[]" is closed but has no members, so no character can satisfy
// it, and even stars around it cannot help.
TEST(NamePatternTest, UnclosedBracketIsLiteralAndEmptyGroupMatchesNothing) {
    ExpectCases({
        {"[abc", "[abc", true},
        {"[abc", "a", false},
        {"[abc", "[ABC", true},
        {"a[", "a[", true},
        {"a[", "a", false},
        {"*[*", "x[y", true},
        {"*[*", "xy", false},
        {"[", "[", true},
        {"[]", "x", false},
        {"[]", "[]", false},
        {"[]", "", false},
        {"a[]b", "ab", false},
        {"a[]b", "a]b", false},
        {"*[]*", "anything", false},
    });
}

// No time is asserted; a matcher that retries every placement of every star would simply not come
// back. With eight "a" to place among 10000 and no final "b", the failing patterns are the costly
// ones, since no early success cuts the search short.
TEST(NamePatternTest, ManyStarsAgainstALongNameFinish) {
    const QString name(10000, u'a');
    EXPECT_FALSE(Matches(QStringLiteral("*a*a*a*a*a*a*a*a*b"), name));
    EXPECT_TRUE(Matches(QStringLiteral("*a*a*a*a*a*a*a*a*"), name));
    EXPECT_TRUE(Matches(QStringLiteral("*a*a*a*a*a*a*a*a*b"), name + u'b'));
    EXPECT_FALSE(Matches(QStringLiteral("*?*?*?*?*?*?*?*?*b"), name));
}

}  // namespace
}  // namespace zorvel
