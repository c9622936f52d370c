// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text encodings of setting values, the same in the per-user store and in
// filter files. Every decoder returns nothing for text it cannot convert, so
// the caller can fall back to the key's default.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "settings/settings.h"

namespace zorvel {

class ValueCodec {
  public:
    explicit ValueCodec(QLocale locale = QLocale::system());

    const QLocale& locale() const { return locale_; }

    // "True" / "False"; read back in any letter case, or as a whole number
    // (0 false, anything else true).
    static QString EncodeBool(bool value);
    static std::optional<bool> DecodeBool(const QString& text);

    // Decimal digits with an optional minus sign, within [low, high].
    static QString EncodeInt(std::int64_t value);
    static std::optional<std::int64_t> DecodeInt(const QString& text, std::int64_t low,
                                                 std::int64_t high);

    // Up to 7 significant digits with the locale's decimal separator.
    QString EncodeReal(float value) const;
    std::optional<float> DecodeReal(const QString& text) const;

    // "yyyy/mm/dd" with the locale's date separator, followed by " hh:mm" (or
    // " hh:mm:ss") only when the value has a time of day other than 00:00, so
    // that a whole day is written as it always was.
    QString EncodeDate(const QDateTime& value) const;
    // The day in any of the common written forms, so that a file moves
    // between machines: year first with "/", "-", "." or the locale's
    // separator (yyyy/mm/dd), dd.mm.yyyy, or the locale's short date. A time
    // of day may follow after a blank: hh:mm[:ss] with ":" or the locale's
    // time separator, or the locale's short time; without one it is 00:00.
    std::optional<QDateTime> DecodeDate(const QString& text) const;

    // One "1" or "0" per flag; a text with fewer digits than flags, or another
    // character among them, cannot be converted. Extra characters are ignored.
    template <std::size_t N>
    static QString EncodeFlags(const std::array<bool, N>& flags);
    template <std::size_t N>
    static std::optional<std::array<bool, N>> DecodeFlags(const QString& text);

    // One "0", "1" or "2" per attribute condition.
    static QString EncodeAttrStates(const std::array<AttrState, kAttrCount>& states);
    static std::optional<std::array<AttrState, kAttrCount>> DecodeAttrStates(const QString& text);

    // The ids of kMoreColumnIds joined by ","; read back with blanks around
    // the ids allowed, in any letter case. An unknown id or one named twice
    // makes the text unusable, so that a typing error is reported rather
    // than a column silently lost.
    static QString EncodeMoreColumns(const std::vector<MoreColumn>& columns);
    static std::optional<std::vector<MoreColumn>> DecodeMoreColumns(const QString& text);

  private:
    QLocale locale_;
};

template <std::size_t N>
QString ValueCodec::EncodeFlags(const std::array<bool, N>& flags) {
    QString text;
    for (const bool on : flags) {
        text += on ? u'1' : u'0';
    }
    return text;
}

template <std::size_t N>
std::optional<std::array<bool, N>> ValueCodec::DecodeFlags(const QString& text) {
    if (static_cast<std::size_t>(text.size()) < N) {
        return std::nullopt;
    }
    std::array<bool, N> flags{};
    for (std::size_t i = 0; i < N; ++i) {
        const QChar c = text[static_cast<qsizetype>(i)];
        if (c != u'0' && c != u'1') {
            return std::nullopt;
        }
        flags[i] = c == u'1';
    }
    return flags;
}

}  // namespace zorvel
