// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many cells of a terminal or of fixed-column text a text takes: East
// Asian wide and full-width characters and emoji two, combining marks and
// other zero-width characters none, everything else one.

#include <QString>
#include <QStringView>

namespace zorvel {

// The cells of one character (a code point).
int CharCells(char32_t c);

// The cells of text; a text of characters below U+0300 only (ASCII and the
// Latin letters, the common case) is counted by a quick look at each unit.
qsizetype DisplayCells(QStringView text);

// The longest start of text that takes at most cells cells; the marks that
// follow the last character kept stay with it.
QStringView LeftCells(QStringView text, qsizetype cells);

// The longest end of text that takes at most cells cells, never starting on
// a mark whose character was cut away.
QStringView RightCells(QStringView text, qsizetype cells);

}  // namespace zorvel
