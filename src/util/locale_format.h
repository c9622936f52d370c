// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Separators of the user's locale, which Qt does not offer as properties.

#include <QLocale>
#include <QString>

namespace zorvel {

// First character of the short date format that is neither a letter nor a
// space; "/" where there is none.
QChar DateSeparator(const QLocale& locale);

// Likewise from the short time format; ":" where there is none.
QChar TimeSeparator(const QLocale& locale);

// text with every decimal digit of another script (Arabic-Indic, Persian,
// ...) written as its ASCII digit. Listings write ASCII digits in every
// locale, as their dates always do, so that one listing never mixes two
// sets of digits and its numbers read alike on every machine.
QString WithAsciiDigits(QString text);

}  // namespace zorvel
