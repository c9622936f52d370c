// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/number_text.h"

#include <cmath>
#include <limits>

namespace zorvel {

// Converts typed text to numbers, and numbers to narrower types or back to text. ReadSingle passes
// what it parses through ToSingle, and SingleText runs its own output through ReadSingle to prove
// that it reads back. Input that cannot be used gives nullopt, except in LeadingNumber, which
// gives 0.
std::optional<double> ParseLocaleNumber(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // The locale's reading wins: in German "1.234" is 1234, because the dot groups thousands
    // there.
    if (ok && std::isfinite(value))
        return value;
    // Plain digits with "." are understood in every locale.
    const double plain = QLocale::c().toDouble(trimmed, &ok);
    if (ok && std::isfinite(plain))
        return plain;
    return std::nullopt;
}

double LeadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts; the bound keeps the scan to ASCII.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // j looks ahead so that i moves only past a complete exponent: "2e3" gives 2000, but "5em"
        // gives 5.
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            while (j < n && text[j].isDigit() && text[j].unicode() < 128)
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text.mid(start, i - start), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<std::int32_t> RoundHalfEven32(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    const double rounded = std::nearbyint(value);
    // Checked after rounding and before the cast, which is undefined out of range: 2147483647.5
    // rounds to 2147483648 and is refused.
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

std::optional<float> ToSingle(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest float still rounds to it.
    const double roundsToLargest = kLargest + std::ldexp(1.0, 103);
    // The largest float's last place is worth 2^104, so half is 2^103. The exact midpoint would
    // tie upwards to 2^128, hence >=.
    if (std::abs(value) >= roundsToLargest)
        return std::nullopt;
    // Casting a double beyond the float range is undefined, so this narrow band is set to the
    // limit by hand.
    if (std::abs(value) > kLargest)
        return static_cast<float>(value < 0 ? -kLargest : kLargest);
    return static_cast<float>(value);
}

std::optional<float> ReadSingle(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? ToSingle(value) : std::nullopt;
}

QString SingleText(float value, const QLocale& locale) {
    constexpr int kUsualDigits = 7;
    constexpr int kExactDigits = 9;  // enough for every float
    QString text;
    for (int digits = kUsualDigits; digits <= kExactDigits; ++digits) {
        text = locale.toString(static_cast<double>(value), 'g', digits);
        // 16777216 prints as 1.677722e+07 with 7 digits, which reads back as 16777220, so 8 are
        // used. An infinity or NaN never compares equal and ends with the 9-digit text.
        if (ReadSingle(text, locale) == value)
            break;
    }
    return text;
}

}  // namespace zorvel
