#pragma once
// Texts that describe sizes, dates and attributes of entries, as listings
// print them.

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scan/find_record.h"
#include "settings/language.h"

namespace zorvel {

// A size as a short number and a two-character unit: up to 9,999 of a unit,
// then the next unit (bytes, Kb, Mb, Gb from the message table, then "Tb"),
// always cut down. Formatted numbers are cached: a listing repeats them.
class SizeFormatter {
  public:
    SizeFormatter(const MessageTable& messages, const QLocale& locale);

    QString FormatSize(std::uint64_t bytes) const;

  private:
    const QString& SmallNumber(std::uint32_t value) const;

    QLocale locale_;
    std::array<QString, 5> units_;
    mutable std::vector<QString> cache_;
};

// A moment in local time, to the second.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalDateTime&) const = default;
};

// The local time of a file time (seconds since 1970 UTC), with the time-zone
// rules in force at that moment (a summer file shows its summer time). Times
// outside the years 1 to 9999 are clamped to them.
LocalDateTime FileTimeToLocalDate(std::int64_t utcSeconds);

// The date pattern of a DateFormat setting ("yyyy/mm/dd" for 5); nothing for
// a value outside 0 to 5.
std::optional<QString> DatePatternFor(std::int32_t dateFormat);

// A date pattern ("dd", "mm", "yy", "yyyy", "hh", "nn"; "/" the locale's
// date separator, ":" its time separator; anything else as it stands),
// parsed once and applied to many dates.
class DateTextFormat {
  public:
    DateTextFormat(const QString& pattern, QChar dateSeparator, QChar timeSeparator);

    QString Format(const LocalDateTime& time) const;

  private:
    enum class Field { Literal, Day, Month, Year2, Year4, Hour, Minute };
    struct Piece {
        Field field;
        QString text;
    };
    std::vector<Piece> pieces_;
};

// Five letters: "d" folder, "a" archive, "r" read-only, "s" system, "h"
// hidden, each a space when its bit is clear.
QString MakeAttrText(std::uint32_t attributes);

// A name written in one letter case gets a capital first letter and small
// letters after it; a name that mixes cases, or has no letters, stays as it
// is. Names are exact here, so no blanks are trimmed.
QString CapitalizeName(const QString& name, const QLocale& locale);

}  // namespace zorvel
