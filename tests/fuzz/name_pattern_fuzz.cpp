// SPDX-License-Identifier: GPL-3.0-or-later
// The name-pattern matchers against a pattern and a name from the input
// (split at the first NUL byte). Every match must end in time bounded by
// names × patterns, so a hang here is exponential backtracking; and each
// answer must agree with a plain table-filling matcher.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "scan/name_pattern.h"
#include "util/files.h"

namespace zorvel::fuzz {
namespace {

// matches[i][j]: the first i pattern characters match the first j name
// characters. Stars take any run, one rule per character otherwise.
template <typename Char, typename One>
bool TableMatch(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name,
                One matchesOne) {
    std::vector<char> previous(name.size() + 1, 0);
    std::vector<char> current(name.size() + 1, 0);
    previous[0] = 1;
    for (const Char p : pattern) {
        current[0] = p == Char('*') && previous[0];
        for (std::size_t j = 1; j <= name.size(); ++j) {
            if (p == Char('*'))
                current[j] = previous[j] || current[j - 1];
            else
                current[j] = previous[j - 1] && matchesOne(p, name[j - 1]);
        }
        std::swap(previous, current);
    }
    return previous[name.size()];
}

void CheckNamePattern(const QString& pattern, const QString& name) {
    const QLocale locale(QStringLiteral("en_US"));
    const NamePattern compiled(pattern, locale);
    const std::u32string foldedName = FoldName(name, locale);
    const bool matched = compiled.Matches(foldedName);
    if (pattern.contains(u'['))
        return;  // groups have their own unit tests
    const std::u32string foldedPattern = FoldName(pattern, locale);
    const bool expected =
        TableMatch<char32_t>(foldedPattern, foldedName, [](char32_t p, char32_t c) {
            return p == U'?' || (p == U'#' ? c >= U'0' && c <= U'9' : p == c);
        });
    if (matched != expected)
        Fail("pattern matcher disagrees", pattern + u'|' + name);
}

// The folder-side wildcards: "*" and "?" in exact case, and a trailing ".*"
// that also takes a name without any ".".
void CheckWildcard(const QString& pattern, const QString& name) {
    const bool matched = MatchesWildcard(pattern, name);
    auto one = [](char16_t p, char16_t c) { return p == u'?' || p == c; };
    const std::u16string_view p(reinterpret_cast<const char16_t*>(pattern.utf16()),
                                static_cast<std::size_t>(pattern.size()));
    const std::u16string_view n(reinterpret_cast<const char16_t*>(name.utf16()),
                                static_cast<std::size_t>(name.size()));
    bool expected = TableMatch<char16_t>(p, n, one);
    if (!expected && p.ends_with(u".*") && !name.contains(u'.'))
        expected = TableMatch<char16_t>(p.substr(0, p.size() - 2), n, one);
    if (matched != expected)
        Fail("wildcard matcher disagrees", pattern + u'|' + name);
}

}  // namespace
}  // namespace zorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = zorvel::fuzz::InputBytes(data, size);
    const qsizetype cut = input.indexOf('\0');
    const QString pattern = QString::fromUtf8(cut < 0 ? input : input.left(cut));
    const QString name = cut < 0 ? QString() : QString::fromUtf8(input.mid(cut + 1));
    zorvel::fuzz::CheckNamePattern(pattern, name);
    zorvel::fuzz::CheckWildcard(pattern, name);
    return 0;
}
