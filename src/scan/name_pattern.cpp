// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/name_pattern.h"

#include "scan/display_format.h"

namespace zorvel {

// Matches names against wildcard patterns, both as lower-case code points. The constructor folds
// the pattern and cuts it into tokens, and Matches runs these over a name the caller has already
// folded with FoldName. Both sides need the same locale, or letters that should agree may differ.
// Surrogate pairs are joined first, so that a character stored as two QChars is one step for "?".
std::u32string CodePoints(QStringView text) {
    std::u32string points;
    points.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

std::u32string FoldName(const QString& name, const QLocale& locale) {
    return FoldName(name, LocaleCase(locale));
}

std::u32string FoldName(const QString& name, const LocaleCase& letterCase) {
    std::u32string folded = CodePoints(name);
    for (char32_t& c : folded) {
        c = letterCase.LowerCodePoint(c);
    }
    return folded;
}

NamePattern::NamePattern(const QString& pattern, const QLocale& locale) {
    // Folding comes before parsing, so the ends of ranges are folded too: "[A-F]" is read as
    // "[a-f]".
    const std::u32string text = FoldName(pattern, locale);
    for (qsizetype i = 0; i < static_cast<qsizetype>(text.size()); ++i) {
        Token token;
        switch (text[i]) {
            case U'?':
                token.kind = Kind::AnyOne;
                break;
            case U'*':
                // A run of stars matches what one star matches.
                if (!tokens_.empty() && tokens_.back().kind == Kind::AnyRun)
                    continue;
                token.kind = Kind::AnyRun;
                break;
            case U'#':
                token.kind = Kind::Digit;
                break;
            case U'[': {
                const qsizetype close = ParseGroup(text, i, token);
                if (close < 0) {
                    token.literal = U'[';
                } else {
                    // The loop's own step then moves past the closing bracket.
                    i = close;
                }
                break;
            }
            default:
                token.literal = text[i];
                break;
        }
        tokens_.push_back(std::move(token));
    }
}

// Reads the group that opens at text[open]; the position of its "]", or -1
// when there is none (the "[" is then an ordinary character).
qsizetype NamePattern::ParseGroup(const std::u32string& text, qsizetype open, Token& token) {
    const auto size = static_cast<qsizetype>(text.size());
    qsizetype close = open + 1;
    while (close < size && text[close] != U']')
        ++close;
    if (close >= size)
        return -1;
    token.kind = Kind::Group;
    qsizetype i = open + 1;
    if (i < close && text[i] == U'!') {
        token.negated = true;
        ++i;
    }
    const qsizetype first = i;
    while (i < close) {
        const char32_t low = text[i];
        // A "-" at either end of the group stands for itself.
        if (low != U'-' || i == first || i + 1 == close) {
            // In "[a-z]" low is "a" at 1 and close is 4, so the range a to z is stored and i moves
            // to 4. In "[a-]" close is 3, which leaves no room for an upper end, and both
            // characters are stored singly.
            if (i + 2 < close && text[i + 1] == U'-') {
                token.ranges.push_back({low, text[i + 2]});
                i += 3;
                continue;
            }
        }
        token.ranges.push_back({low, low});
        ++i;
    }
    return close;
}

// Runs of stars are already one token here, so "**.**" counts as "*.*". An empty pattern has no
// tokens and gives false.
bool NamePattern::MatchesEveryDottedName() const {
    auto isRun = [this](std::size_t i) { return tokens_[i].kind == Kind::AnyRun; };
    if (tokens_.size() == 1)
        return isRun(0);
    return tokens_.size() == 3 && isRun(0) && isRun(2) && tokens_[1].kind == Kind::Literal &&
           tokens_[1].literal == U'.';
}

// The last run is the one being filled, and a new one starts only when that is not empty: "ab*?c"
// gives "ab" and "c", and "*" gives no runs at all.
std::vector<std::u32string> NamePattern::LiteralRuns() const {
    std::vector<std::u32string> runs(1);
    for (const Token& token : tokens_) {
        if (token.kind == Kind::Literal)
            runs.back().push_back(token.literal);
        else if (!runs.back().empty())
            runs.emplace_back();
    }
    if (runs.back().empty())
        runs.pop_back();
    return runs;
}

bool NamePattern::TokenMatches(const Token& token, char32_t c) const {
    switch (token.kind) {
        case Kind::Literal:
            return c == token.literal;
        case Kind::AnyOne:
            return true;
        case Kind::Digit:
            return c >= U'0' && c <= U'9';
        case Kind::Group: {
            bool inGroup = false;
            for (const Range& range : token.ranges) {
                if (c >= range.low && c <= range.high) {
                    inGroup = true;
                    break;
                }
            }
            // With no ranges inGroup stays false, so "[]" matches no character and "[!]" matches
            // any one.
            return inGroup != token.negated;
        }
        case Kind::AnyRun:
            return true;
    }
    return false;
}

// Every token but "*" takes exactly one character, so a failed match only
// ever needs to retry from the latest "*" with one more character taken by
// it: time at most names × tokens, never exponential.
bool NamePattern::Matches(std::u32string_view name) const {
    const std::size_t tokenCount = tokens_.size();
    std::size_t t = 0;
    std::size_t n = 0;
    std::size_t starToken = SIZE_MAX;
    std::size_t starName = 0;
    while (n < name.size()) {
        // A star is tested for first, because TokenMatches would let it take exactly one
        // character. It starts by taking none: only t moves on.
        if (t < tokenCount && tokens_[t].kind == Kind::AnyRun) {
            starToken = t++;
            starName = n;
        } else if (t < tokenCount && TokenMatches(tokens_[t], name[n])) {
            ++t;
            ++n;
        } else if (starToken != SIZE_MAX) {
            // With "a*b" and "aab", the star first takes nothing and "b" fails at position 1. The
            // star then takes that "a", n becomes 2, and "b" matches there.
            t = starToken + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over can match nothing, so "ab*" matches "ab"; any other token left over means
    // that the name was too short.
    while (t < tokenCount && tokens_[t].kind == Kind::AnyRun)
        ++t;
    return t == tokenCount;
}

}  // namespace zorvel
