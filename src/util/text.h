// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small stateless text routines shared by every layer. Positions are 1-based
// character positions; 0 means "not found". Comparisons are exact.

#include <QString>

namespace zorvel {

// The part of text before its first NUL, with spaces (U+0020 only) trimmed
// from both ends. Serves every name that comes out of a fixed-size buffer.
QString TrimAtNul(const QString& text);

// Replaces every occurrence of search, scanning on right after each inserted
// replacement so that the replacement is never searched again.
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement);

// Start position of the last (possibly overlapping) occurrence; 0 when none.
int LastPos(const QString& text, const QString& search);

// text repeated count times; "" when count <= 0.
QString RepeatText(int count, const QString& text);

// Number of characters (code points) in text.
qsizetype CharCount(QStringView text);

// The first count characters of text, never splitting a surrogate pair.
QString LeftChars(const QString& text, qsizetype count);

}  // namespace zorvel
