// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path texts with "/" as the separator. A folder path carries no trailing "/"
// except the root itself.

#include <QString>

namespace zorvel {

inline constexpr QChar kPathSeparator = u'/';

// text with "/" appended unless it already ends in one; "" gives "/".
QString AddSeparator(const QString& text);

// Of TrimAtNul(text): the part after the last "."; the whole text without one.
QString FileExtension(const QString& text);

// Of TrimAtNul(text): the part after the last "/"; the whole text without one.
QString FileNamePart(const QString& text);

// Of TrimAtNul(text): the part before the last "/"; "" when there is none or
// only a leading one.
QString ParentPath(const QString& text);

}  // namespace zorvel
