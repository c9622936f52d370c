// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers typed into the dialogs' text boxes.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace zorvel {

// The whole text (blanks around it allowed) read as a number in locale, with
// its decimal sign and digit grouping; nothing when it is no number.
std::optional<double> ParseLocaleNumber(const QString& text, const QLocale& locale);

// The number at the start of text, read with "." as the decimal sign after
// any leading blanks; 0 when the text does not start with one ("80 chars."
// gives 80).
double LeadingNumber(const QString& text);

// value rounded to the nearest whole number, halves to the even one;
// nothing when the result lies outside the 32-bit range or value is no
// finite number.
std::optional<std::int32_t> RoundHalfEven32(double value);

// value held in single precision: values just beyond the largest float that
// round to it are taken as it; nothing beyond the float range.
std::optional<float> ToSingle(double value);

// text read as a number in locale and held in single precision (ToSingle);
// nothing when it is no number.
std::optional<float> ReadSingle(const QString& text, const QLocale& locale);

// A single-precision value written in locale with 7 significant digits, or
// with as many more (at most 9) as it takes to read back as the same value,
// so that saving a setting never changes it.
QString SingleText(float value, const QLocale& locale);

}  // namespace zorvel
