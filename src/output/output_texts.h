#pragma once
// The texts every writer shares: header and footer with their macros, the
// filter description, the totals line and the free-space line; and the two
// conversions that keep names from breaking a listing's lines or markup.

#include <QLocale>
#include <QString>
#include <optional>

#include "output/output_context.h"

namespace zorvel {

// Header (or footer) with %p, %f, %g, %d, %t, %c and %n replaced in that
// order. Each step replaces every occurrence in what the step before left,
// without searching its own insertions again. %p stands for path when one is
// given (a shortened listed folder), else for the listed folder; %c for the
// number of pages.
QString ExpandHeaderFooter(const OutputContext& context, bool isHeader,
                           const std::optional<QString>& path = std::nullopt);

// The active name, size and date filters in one line; "" when none is on.
QString DescribeFilter(const Settings& settings, const MessageTable& messages,
                       const QLocale& locale);

// "12 files in 3 directories, 1,234 kb" from the run's totals.
QString MakeTotalsLine(const OutputContext& context);

// "1,234 Mb free of 9,876 Mb." for the disk that holds folder; "" when the
// system cannot tell.
QString MakeFreeSpaceLine(const OutputContext& context, const QString& folder);

// text with every control character (below U+0020, and U+007F) shown as
// "?", so that no name or path can break a line, a column or a field.
QString ListingText(const QString& text);

// ListingText with "&", "<", ">" and '"' written as entities, for HTML.
QString HtmlText(const QString& text);

}  // namespace zorvel
