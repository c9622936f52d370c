// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that describe sizes, dates and attributes of entries, as listings
// print them.

#include <QLocale>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scan/file_records.h"
#include "scan/find_record.h"
#include "settings/language.h"

namespace zorvel {

// A size as a short number and a two-character unit: up to 9,999 of a unit,
// then the next unit (bytes, Kb, Mb, Gb from the message table, then "Tb"),
// always cut down. The numbers below 10,000 are written digit by digit with
// the locale's thousands separator, found once: a listing writes one per
// entry.
class SizeFormatter {
  public:
    SizeFormatter(const MessageTable& messages, const QLocale& locale);

    QString FormatSize(ByteTotal bytes) const;
    // The same into text, whose buffer is reused when it is not shared.
    void FormatSize(ByteTotal bytes, QString& text) const;

  private:
    static constexpr std::size_t kUnitCount = 5;

    QString LocaleNumber(ByteTotal value) const;

    QLocale locale_;
    std::array<QString, kUnitCount> units_;
    // What the locale puts between the thousands and the rest of a number
    // below 10,000 ("" for none); nothing when its numbers are not plain
    // digits that way, which then take the locale's own formatting.
    std::optional<QString> thousands_;
};

// bytes in decimal digits, without separators.
QString ByteTotalDigits(ByteTotal bytes);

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

// The same conversions for the many file times of one listing, from any
// number of threads at once. The C library converts one time at a time
// under a lock of its own, which threads making lines at once wait for;
// here each UTC day's distance from local time is asked once and kept, and
// the times of the day are counted from it. A day over which the distance
// changes (a clock change, a leap second) is converted time by time. Made
// for one listing: a time zone set after it was made is not seen.
class LocalTimes {
  public:
    LocalTimes();

    LocalDateTime Convert(std::int64_t utcSeconds) const;

  private:
    static constexpr std::size_t kDays = 8192;  // days kept, by day number

    // Each slot holds a day number and its distance, or 0 for none.
    std::unique_ptr<std::atomic<std::uint64_t>[]> days_;
};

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
    // The same into text, whose buffer is reused when it is not shared.
    void Format(const LocalDateTime& time, QString& text) const;

  private:
    enum class Field { Literal, Day, Month, Year2, Year4, Hour, Minute };
    struct Piece {
        Field field;
        QString text;
    };
    std::vector<Piece> pieces_;
    qsizetype length_ = 0;
};

// The size, date and attribute texts of a record, made from its facts when a
// writer needs them: records carry no texts for their columns, which keeps a
// large folder held whole small and spares the texts of columns not shown.
// The date pattern is the run's ("dd/mm/yy" and so on), extended by the time.
class RecordTexts {
  public:
    // The dates are converted by times, which several texts may share;
    // without it the texts make their own.
    RecordTexts(const MessageTable& messages, const QLocale& locale, const QString& datePattern,
                std::shared_ptr<const LocalTimes> times = nullptr);

    const std::shared_ptr<const LocalTimes>& Times() const { return times_; }

    QString Size(const FileRecord& record) const;
    QString Date(const FileRecord& record) const;
    // Another time of a record (the more columns' times) in the same form.
    QString Time(std::int64_t utcSeconds) const;
    static QString Attributes(const FileRecord& record);

  private:
    SizeFormatter sizes_;
    QString folderSize_;
    DateTextFormat date_;
    std::shared_ptr<const LocalTimes> times_;
    // The last texts made, their buffers reused for the next record; entries
    // of a folder often share their minute.
    mutable QString lastSize_;
    mutable std::optional<LocalDateTime> lastMinute_;
    mutable QString lastDate_;
};

// Five letters: "d" folder, "a" archive, "r" read-only, "s" system, "h"
// hidden, each a space when its bit is clear.
QString MakeAttrText(std::uint32_t attributes);

// Letter case by the rules of a locale. Most locales map case as Unicode's
// default does, which Qt does much faster than the locale-aware path; only
// the languages with rules of their own take that path.
class LocaleCase {
  public:
    explicit LocaleCase(const QLocale& locale);

    QString Lower(const QString& text) const;
    QString Upper(const QString& text) const;
    // One code point to one code point (the simple mapping), so that a
    // folded name keeps its length.
    char32_t LowerCodePoint(char32_t c) const;

  private:
    QLocale locale_;
    bool turkic_;
    bool specialRules_;
};

// A name written in one letter case gets a capital first letter and small
// letters after it; a name that mixes cases, or has no letters, stays as it
// is. Names are exact here, so no blanks are trimmed.
QString CapitalizeName(const QString& name, const QLocale& locale);

}  // namespace zorvel
