// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name-pattern language of the filter: "?" any one character, "*" any
// run, "#" one digit, "[abc]" / "[!abc]" one character in or not in a group
// (with ranges such as "a-z"), anything else itself. The whole name must
// match. A "[" that is never closed stands for itself.

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

class LocaleCase;

// A name in lower case by locale, one code point for one, as code points:
// the form patterns match ("?" is one character before and after folding).
std::u32string FoldName(const QString& name, const QLocale& locale);
std::u32string FoldName(const QString& name, const LocaleCase& letterCase);

// The code points of a text (a lone surrogate counts as one).
std::u32string CodePoints(QStringView text);

class NamePattern {
  public:
    // Letter case is ignored: pattern and names are folded with locale.
    NamePattern(const QString& pattern, const QLocale& locale);

    // name as FoldName gives it, with the same locale.
    bool Matches(std::u32string_view foldedName) const;

    // True for "*" and "*.*", which match every name that holds a ".".
    bool MatchesEveryDottedName() const;

    // The runs of plain characters (folded) between the wildcards and
    // groups: every name the pattern matches holds each of them.
    std::vector<std::u32string> LiteralRuns() const;

  private:
    enum class Kind { Literal, AnyOne, AnyRun, Digit, Group };
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        Kind kind = Kind::Literal;
        char32_t literal = 0;
        bool negated = false;
        std::vector<Range> ranges;
    };

    bool TokenMatches(const Token& token, char32_t c) const;
    static qsizetype ParseGroup(const std::u32string& text, qsizetype open, Token& token);

    std::vector<Token> tokens_;
};

}  // namespace zorvel
