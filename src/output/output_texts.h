// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts every writer shares: header and footer with their macros, the
// filter description, the totals line and the free-space line; and the two
// conversions that keep names from breaking a listing's lines or markup.

#include <QLocale>
#include <QString>
#include <optional>
#include <string>

#include "output/output_context.h"

namespace zorvel {

// The longest expanded header or footer, in characters; a longer one is cut
// and ends in "...".
inline constexpr qsizetype kMaxExpandedLength = 65536;

// Header (or footer) with its macros %p, %f, %g, %d, %t, %n and %c (the
// number of pages) replaced in one pass from left to right. A macro's value
// is inserted as plain text and never searched for macros again. %p stands
// for path when one is given (the listed folder shortened to fit), else for
// the listed folder; a listing of several folders shows the first and adds
// MoreFoldersSuffix.
QString ExpandHeaderFooter(const OutputContext& context, bool isHeader,
                           const std::optional<QString>& path = std::nullopt);

// " (+2)" when two more folders follow the first; "" for one folder.
QString MoreFoldersSuffix(const Settings& settings);

// The active name, size and date filters in one line; "" when none is on.
QString DescribeFilter(const Settings& settings, const MessageTable& messages,
                       const QLocale& locale);

// "12 files in 3 directories, 1,234 kb" from the run's totals.
QString MakeTotalsLine(const OutputContext& context);

// "1,234 Mb free of 9,876 Mb." for the disk that holds folder; "" when the
// system cannot tell.
QString MakeFreeSpaceLine(const OutputContext& context, const QString& folder);

// text with every control character (below U+0020, and U+007F) and every
// bidirectional formatting character (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069) shown as "?", so that no name or path can break
// a line, a column or a field or reorder the text around it, and
// every byte of a name that is not UTF-8 as U+FFFD, as the walk shows it.
QString ListingText(const QString& text);

// ListingText(text) in UTF-8, appended to line, and its length in
// characters (a surrogate pair counts once). A text without surrogates, the
// usual name, is shown and encoded in the one pass that copies it.
qsizetype AppendListingUtf8(std::string& line, const QString& text);

// ListingText with "&", "<", ">" and '"' written as entities, for HTML.
QString HtmlText(const QString& text);

// Whether text holds a letter written from right to left (Hebrew, Arabic,
// Syriac, Thaana, N'Ko, ...): such a name, shown as it is, could draw the
// columns beside it into its own order.
bool HoldsRightToLeft(QStringView text);

// shown (a ListingText: a name or a path) with each name in it that holds
// right-to-left letters between FIRST STRONG ISOLATE and POP DIRECTIONAL
// ISOLATE, so that it keeps its own order without reordering the text
// around it (the other names of a path, the columns of a line); as it is
// otherwise, so that listings of other names stay byte for byte what they
// were. Both marks are invisible and take no cell.
QString IsolatedText(const QString& shown);

// HtmlText(text) with each such name in <bdi>.
QString IsolatedHtmlText(const QString& text);

}  // namespace zorvel
