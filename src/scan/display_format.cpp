// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/display_format.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "settings/message_ids.h"
#include "util/locale_format.h"

namespace zorvel {

namespace {

// Turns the raw facts of listed entries into column texts: byte counts into short sizes, UTC
// seconds into local dates, attribute bits into letters, and names into another letter case.
// RecordTexts ties the size and date parts together: a size goes through SizeFormatter, while a
// time goes first through LocalTimes and then through DateTextFormat, whose pattern was parsed
// when it was made. LocalTimes keeps one distance from UTC per day in atomic slots, so threads may
// share it, and leaves the times it cannot derive that way to FileTimeToLocalDate. RecordTexts
// also remembers its last texts without a lock, so one object must not make texts on two threads
// at once.
constexpr std::uint64_t kUnitLimit = 10000;
// Times further than two days outside the years 1 to 9999 are not converted
// at all (the C library cannot hold every such year).
constexpr std::int64_t kFirstSecond = -62135596800 - 2 * 86400;  // 0001-01-01 UTC - 2 days
constexpr std::int64_t kLastSecond = 253402300799 + 2 * 86400;   // 9999-12-31 UTC + 2 days
constexpr LocalDateTime kFirstLocal{1, 1, 1, 0, 0, 0};
constexpr LocalDateTime kLastLocal{9999, 12, 31, 23, 59, 59};
const QString kTerabyteUnit = QStringLiteral("Tb");

// The last digits of value, with leading zeros, written at out.
char16_t* PutDigits(char16_t* out, int value, int digits) {
    unsigned rest = static_cast<unsigned>(value < 0 ? -value : value);
    // Filled from the right, so short values get zeros in front and digits that do not fit are
    // dropped: 7 in two digits gives "07".
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    }
    return out + digits;
}

// Each letter has a fixed column, set by its place in kLetters; a hidden folder with no other bit
// set gives "d", three spaces, "h".
QString AttrLetters(std::uint32_t attributes) {
    struct Letter {
        std::uint32_t bit;
        QChar letter;
    };
    static constexpr Letter kLetters[] = {{kAttrBitDirectory, u'd'},
                                          {kAttrBitArchive, u'a'},
                                          {kAttrBitReadOnly, u'r'},
                                          {kAttrBitSystem, u's'},
                                          {kAttrBitHidden, u'h'}};
    QString text(5, u' ');
    for (int i = 0; i < 5; ++i) {
        if ((attributes & kLetters[i].bit) != 0) {
            text[i] = kLetters[i].letter;
        }
    }
    return text;
}

// What locale writes between the first digit and the last three of a
// number of four digits; nothing when its numbers below 10,000 are not
// plain ASCII digits with at most that one separator.
std::optional<QString> ThousandsSeparator(const QLocale& locale) {
    const auto text = [&locale](qulonglong value) {
        return WithAsciiDigits(locale.toString(value));
    };
    // A number of four digits shows whether the locale separates thousands that early: "1,234"
    // yields ",", and "1234" yields an empty separator, which is still a valid answer.
    const QString probe = text(1234);
    if (probe.size() < 4 || !probe.startsWith(u'1') || !probe.endsWith(QLatin1StringView("234")))
        return std::nullopt;
    const QString separator = probe.mid(1, probe.size() - 4);
    // The numbers at the edges must follow the same scheme, because FormatSize writes every number
    // below 10,000 from this one separator without asking the locale again.
    const bool plain = text(0) == QLatin1StringView("0") && text(999) == QLatin1StringView("999") &&
                       text(1000) == u'1' + separator + QLatin1StringView("000") &&
                       text(9999) == u'9' + separator + QLatin1StringView("999");
    return plain ? std::optional<QString>(separator) : std::nullopt;
}

}  // namespace

SizeFormatter::SizeFormatter(const MessageTable& messages, const QLocale& locale)
    : locale_(locale), thousands_(ThousandsSeparator(locale)) {
    for (std::size_t i = 0; i + 1 < kUnitCount; ++i) {
        // Padding before the cut makes each unit exactly two characters, so a one-letter unit gets
        // a trailing blank and the numbers before the units line up. The message ids of these
        // units must follow one another from kMsgFirstSizeUnit.
        units_[i] =
            (messages.msg(kMsgFirstSizeUnit + static_cast<int>(i)) + QStringLiteral("  ")).left(2);
    }
    units_[kUnitCount - 1] = kTerabyteUnit;
}

// QLocale takes no integer wider than qulonglong, so a larger total is written as plain digits
// without separators.
QString SizeFormatter::LocaleNumber(ByteTotal value) const {
    return value <= std::numeric_limits<qulonglong>::max()
               ? WithAsciiDigits(locale_.toString(static_cast<qulonglong>(value)))
               : ByteTotalDigits(value);
}

QString ByteTotalDigits(ByteTotal bytes) {
    QString digits;
    // The body runs once even for 0, which therefore gives "0" and not an empty text. Digits come
    // out lowest first, hence the prepending.
    do {
        digits.prepend(QChar(u'0' + static_cast<char16_t>(bytes % 10)));
        bytes /= 10;
    } while (bytes != 0);
    return digits;
}

QString SizeFormatter::FormatSize(ByteTotal bytes) const {
    QString text;
    FormatSize(bytes, text);
    return text;
}

// Finds the unit first, then writes the number by hand where the locale allows it. The branches
// that give up on that use LocaleNumber and give the same layout: number, space, unit.
void SizeFormatter::FormatSize(ByteTotal bytes, QString& text) const {
    std::uint64_t small = 0;
    std::size_t unit = 0;
    if (bytes < kUnitLimit) {
        small = static_cast<std::uint64_t>(bytes);
    } else {
        ByteTotal value = bytes;
        // Each division drops the remainder, so sizes are never rounded up: 10,000 bytes become 9
        // of the next unit, and 10,239,999 bytes become 9,999 of it. The last unit has no
        // successor, so the value may stay at 10,000 or more there.
        while (value >= kUnitLimit && unit < kUnitCount - 1) {
            value /= 1024;
            ++unit;
        }
        if (value >= kUnitLimit || !thousands_) {
            text = LocaleNumber(value) + u' ' + units_[unit];
            return;
        }
        small = static_cast<std::uint64_t>(value);
    }
    if (!thousands_) {
        text = LocaleNumber(small) + u' ' + units_[unit];
        return;
    }
    // At most four digits, the separator after the first of four: made in
    // place and copied once.
    const QString& unitText = units_[unit];
    const QString& separator = *thousands_;
    constexpr qsizetype kRoom = 16;
    // The 5 stands for four digits and the space before the unit. This check is what keeps the
    // writes into made within its bounds, whatever separator the locale has.
    if (separator.size() + unitText.size() + 5 > kRoom) {
        text = LocaleNumber(small) + u' ' + unitText;
        return;
    }
    std::array<char16_t, kRoom> made{};
    qsizetype length = 0;
    // At least one digit, so that a size of zero shows "0".
    const int digits = small >= 1000 ? 4 : small >= 100 ? 3 : small >= 10 ? 2 : 1;
    for (int i = digits - 1; i >= 0; --i) {
        std::uint64_t place = 1;
        for (int k = 0; k < i; ++k)
            place *= 10;
        made[length++] = static_cast<char16_t>(u'0' + (small / place) % 10);
        // Only a number of four digits reaches place 3, so shorter ones get no separator: 1234 is
        // written as 1, the separator, then 234.
        if (i == 3) {
            for (const QChar c : separator)
                made[length++] = c.unicode();
        }
    }
    made[length++] = u' ';
    for (const QChar c : unitText)
        made[length++] = c.unicode();
    // Into the text's own buffer, which a caller that reuses it keeps.
    text.resize(length);
    // The non-const data() detaches a shared buffer first, so texts handed out earlier keep their
    // content.
    std::copy_n(made.data(), length, reinterpret_cast<char16_t*>(text.data()));
}

LocalDateTime FileTimeToLocalDate(std::int64_t utcSeconds) {
    // No time zone is two days away from UTC, so beyond this margin the local date lies outside
    // the years 1 to 9999 in any zone. Within the margin the time is converted first and clamped
    // afterwards.
    if (utcSeconds < kFirstSecond) {
        return kFirstLocal;
    }
    if (utcSeconds > kLastSecond) {
        return kLastLocal;
    }
    const auto moment = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    // When the zone conversion fails, the UTC date is shown instead.
    if (localtime_r(&moment, &parts) == nullptr) {
        gmtime_r(&moment, &parts);
    }
    const LocalDateTime local{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                              parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    // The comparison goes through the members in their declared order, year first, which makes it
    // an order in time.
    return std::clamp(local, kFirstLocal, kLastLocal);
}

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// A slot's day number and distance are kept with these added, so that both
// are positive and a kept day is never 0.
constexpr std::int64_t kDayBias = std::int64_t{1} << 23;
// Distances west of Greenwich are negative; with this added they fit the unsigned lower half of a
// slot. Two hours ahead is kept as 1073741824 + 7200.
constexpr std::int64_t kDistanceBias = std::int64_t{1} << 30;
// A slot holds the day in its upper 32 bits and the distance in its lower 32 bits.
constexpr int kDayShift = 32;

// The day since 1970-01-01 that seconds (since its start, UTC) fall in.
std::int64_t DayOf(std::int64_t seconds) {
    // Division rounds toward zero, so negative times are moved down first: second -1 gives (-1 -
    // 86399) / 86400 = -1, the day before 1970, and not day 0.
    return (seconds >= 0 ? seconds : seconds - (kSecondsPerDay - 1)) / kSecondsPerDay;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the C library's calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March here, which puts the leap day at the end of the year and lets
    // one formula give the start of every month. January and February therefore belong to the year
    // before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days, after which the calendar repeats. For 1970-01-01 the
    // year is 1969, the era 4 and the day of the era 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the time of day added. It expects seconds already moved to
// local time, and does not consult the zone.
LocalDateTime CivilFromSeconds(std::int64_t seconds) {
    const std::int64_t days = DayOf(seconds);
    // Never negative, because DayOf rounds down: second -1 becomes 86399 of day -1, which is
    // 23:59:59.
    const std::int64_t second = seconds - days * kSecondsPerDay;
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days passed so far in the era, so that dividing by 365 gives the right
    // year even on a leap year's last day.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year,
            month,
            day,
            static_cast<int>(second / 3600),
            static_cast<int>(second / 60 % 60),
            static_cast<int>(second % 60)};
}

// How far local time is ahead of utcSeconds, as the C library converts it
// (leap seconds of the zone's rules included); nothing when it cannot.
std::optional<std::int64_t> LocalDistance(std::int64_t utcSeconds) {
    const auto moment = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    // A leap second shown as 60 has no place in a day of 86400 seconds, so no distance is given
    // for it.
    if (localtime_r(&moment, &parts) == nullptr || parts.tm_sec > 59)
        return std::nullopt;
    // Reads the local clock as if it were UTC; the difference from the real UTC seconds is the
    // distance, positive east of Greenwich.
    const std::int64_t local =
        DaysFromCivil(std::int64_t{parts.tm_year} + 1900, parts.tm_mon + 1, parts.tm_mday) *
            kSecondsPerDay +
        parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
    return local - utcSeconds;
}

}  // namespace

// make_unique sets the slots to zero, the mark of an empty one.
LocalTimes::LocalTimes() : days_(std::make_unique<std::atomic<std::uint64_t>[]>(kDays)) {}

// Looks up the day's slot, fills it if it holds another day, and then computes the date by plain
// arithmetic without the C library.
LocalDateTime LocalTimes::Convert(std::int64_t utcSeconds) const {
    if (utcSeconds < kFirstSecond || utcSeconds > kLastSecond)
        return FileTimeToLocalDate(utcSeconds);
    const std::int64_t day = DayOf(utcSeconds);
    // Days 8192 apart share a slot and the later one replaces the earlier, which costs a new
    // lookup but never a wrong date. Days before 1970 wrap around as unsigned numbers, and since
    // kDays is a power of two, neighbouring days still get different slots.
    std::atomic<std::uint64_t>& slot = days_[static_cast<std::size_t>(day) % kDays];
    const auto keptDay = static_cast<std::uint64_t>(day + kDayBias) << kDayShift;
    // Relaxed order is enough, because day and distance sit in one word: a thread sees both or
    // neither. Two threads that miss together each compute the value and store it.
    std::uint64_t kept = slot.load(std::memory_order_relaxed);
    if ((kept >> kDayShift) << kDayShift != keptDay) {
        // The day's distance, kept when it is the same at its first and
        // its last second.
        const std::optional<std::int64_t> first = LocalDistance(day * kSecondsPerDay);
        const std::optional<std::int64_t> last =
            LocalDistance(day * kSecondsPerDay + kSecondsPerDay - 1);
        // Comparing the optionals also catches a missing last distance. Such a day is not stored,
        // so each of its times takes the slower way.
        if (!first || first != last)
            return FileTimeToLocalDate(utcSeconds);
        kept = keptDay | static_cast<std::uint64_t>(*first + kDistanceBias);
        slot.store(kept, std::memory_order_relaxed);
    }
    const std::int64_t distance =
        static_cast<std::int64_t>(kept & ((std::uint64_t{1} << kDayShift) - 1)) - kDistanceBias;
    return std::clamp(CivilFromSeconds(utcSeconds + distance), kFirstLocal, kLastLocal);
}

// The setting is an index into this table, so the order of the patterns must stay: 3 is
// "dd/mm/yyyy".
std::optional<QString> DatePatternFor(std::int32_t dateFormat) {
    static const std::array<QString, 6> patterns = {
        QStringLiteral("dd/mm/yy"),   QStringLiteral("mm/dd/yy"),   QStringLiteral("yy/mm/dd"),
        QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("yyyy/mm/dd")};
    if (dateFormat < 0 || dateFormat >= static_cast<std::int32_t>(patterns.size())) {
        return std::nullopt;
    }
    return patterns[dateFormat];
}

DateTextFormat::DateTextFormat(const QString& pattern, QChar dateSeparator, QChar timeSeparator) {
    struct Token {
        const char* text;
        Field field;
    };
    // The first match wins, so "yyyy" must stand before "yy"; otherwise a four-digit year would be
    // read as two short ones. Minutes are "nn" because "mm" is the month.
    static constexpr Token kTokens[] = {{"yyyy", Field::Year4}, {"yy", Field::Year2},
                                        {"dd", Field::Day},     {"mm", Field::Month},
                                        {"hh", Field::Hour},    {"nn", Field::Minute}};
    // Neighbouring literal characters are joined in one piece, which keeps the list short for
    // Format.
    auto appendLiteral = [this](QChar c) {
        if (pieces_.empty() || pieces_.back().field != Field::Literal) {
            pieces_.push_back({Field::Literal, QString()});
        }
        pieces_.back().text += c;
    };
    for (qsizetype i = 0; i < pattern.size();) {
        bool matched = false;
        for (const Token& token : kTokens) {
            const QLatin1StringView text(token.text);
            if (QStringView(pattern).mid(i).startsWith(text)) {
                pieces_.push_back({token.field, QString()});
                i += text.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        const QChar c = pattern[i++];
        appendLiteral(c == u'/' ? dateSeparator : c == u':' ? timeSeparator : c);
    }
    for (const Piece& piece : pieces_) {
        // Must agree with the widths Format writes, since it sizes the text by this sum and does
        // not check again. "dd/mm/yy hh:nn" gives 14.
        length_ += piece.field == Field::Literal ? piece.text.size()
                   : piece.field == Field::Year4 ? 4
                                                 : 2;
    }
}

// Written straight into a text of the final length: listings format one
// date per entry.
QString DateTextFormat::Format(const LocalDateTime& time) const {
    QString text;
    Format(time, text);
    return text;
}

void DateTextFormat::Format(const LocalDateTime& time, QString& text) const {
    text.resize(length_);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const Piece& piece : pieces_) {
        switch (piece.field) {
            case Field::Literal:
                out = std::copy_n(reinterpret_cast<const char16_t*>(piece.text.constData()),
                                  piece.text.size(), out);
                break;
            case Field::Day:
                out = PutDigits(out, time.day, 2);
                break;
            case Field::Month:
                out = PutDigits(out, time.month, 2);
                break;
            case Field::Year2:
                out = PutDigits(out, time.year % 100, 2);
                break;
            case Field::Year4:
                out = PutDigits(out, time.year, 4);
                break;
            case Field::Hour:
                out = PutDigits(out, time.hour, 2);
                break;
            case Field::Minute:
                out = PutDigits(out, time.minute, 2);
                break;
        }
    }
}

// The three blanks after the folder marker take the place of the space and two-character unit that
// end the other sizes. Without given times the object makes a LocalTimes of its own.
RecordTexts::RecordTexts(const MessageTable& messages, const QLocale& locale,
                         const QString& datePattern, std::shared_ptr<const LocalTimes> times)
    : sizes_(messages, locale),
      folderSize_(messages.msg(kMsgFolderMarker) + QStringLiteral("   ")),
      date_(datePattern + QStringLiteral(" hh:nn"), DateSeparator(locale), TimeSeparator(locale)),
      times_(times ? std::move(times) : std::make_shared<const LocalTimes>()) {}

QString RecordTexts::Size(const FileRecord& record) const {
    if ((record.Attributes & kAttrBitDirectory) != 0)
        return folderSize_;
    // The returned text shares lastSize_'s buffer. If the caller still holds it at the next call,
    // that call writes to a new buffer; if not, the old one is used again.
    sizes_.FormatSize(record.Bytes, lastSize_);
    return lastSize_;
}

QString RecordTexts::Date(const FileRecord& record) const {
    LocalDateTime minute = times_->Convert(record.LastWriteTime);
    // The pattern language has no field for seconds, so times within one minute give the same text
    // and need formatting once.
    minute.second = 0;
    if (minute != lastMinute_) {
        date_.Format(minute, lastDate_);
        lastMinute_ = minute;
    }
    return lastDate_;
}

// Formats into a new text and leaves the remembered minute alone, so that calls between two
// records do not spoil the reuse in Date.
QString RecordTexts::Time(std::int64_t utcSeconds) const {
    LocalDateTime minute = times_->Convert(utcSeconds);
    minute.second = 0;
    return date_.Format(minute);
}

QString RecordTexts::Attributes(const FileRecord& record) {
    return MakeAttrText(record.Attributes);
}

// Every listed entry needs one of these few texts: they are made once and
// shared.
QString MakeAttrText(std::uint32_t attributes) {
    constexpr std::uint32_t kAllBits =
        kAttrBitDirectory | kAttrBitArchive | kAttrBitReadOnly | kAttrBitSystem | kAttrBitHidden;
    // Built on first use, which the language guards against threads arriving together. The table
    // has an entry for every value up to the mask, so the masked attributes are always a valid
    // index, whatever other bits are set.
    static const std::array<QString, kAllBits + 1> texts = [] {
        std::array<QString, kAllBits + 1> all;
        for (std::uint32_t bits = 0; bits <= kAllBits; ++bits)
            all[bits] = AttrLetters(bits);
        return all;
    }();
    return texts[attributes & kAllBits];
}

QString CapitalizeName(const QString& name, const QLocale& locale) {
    const LocaleCase letterCase(locale);
    // A name equal to its lower or its upper form uses one letter case: "README.TXT" goes on and
    // becomes "Readme.txt", while "ReadMe" is returned as it is. A name without letters equals
    // both forms and passes through unchanged.
    if (name.isEmpty() || (name != letterCase.Lower(name) && name != letterCase.Upper(name))) {
        return name;
    }
    // The first letter by its title case, which keeps one character one
    // character (an upper-case mapping may grow it).
    const bool pair = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate();
    // A character beyond the 16-bit range takes two code units, which must be converted together
    // and skipped together below.
    const char32_t first = pair ? QChar::surrogateToUcs4(name[0], name[1]) : name[0].unicode();
    const char32_t title = QChar::toTitleCase(first);
    return QString::fromUcs4(&title, 1) + letterCase.Lower(name.mid(pair ? 2 : 1));
}

// specialRules_ reads turkic_, so turkic_ must stay declared before it in the class.
LocaleCase::LocaleCase(const QLocale& locale)
    : locale_(locale),
      turkic_(locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani),
      specialRules_(turkic_ || locale.language() == QLocale::Lithuanian) {}

char32_t LocaleCase::LowerCodePoint(char32_t c) const {
    if (turkic_) {
        if (c == U'I') {
            return U'\u0131';
        }
        if (c == U'\u0130') {
            return U'i';
        }
    }
    return QChar::toLower(c);
}

QString LocaleCase::Lower(const QString& text) const {
    if (specialRules_)
        return locale_.toLower(text);
    // Most names are plain ASCII: those are lowered here, and one without a
    // capital is shared as it is.
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype firstCapital = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        // One character outside ASCII hands the whole text to Qt; nothing has been changed by
        // then.
        if (c >= 0x80)
            return text.toLower();
        if (firstCapital < 0 && c >= u'A' && c <= u'Z')
            firstCapital = i;
    }
    if (firstCapital < 0)
        return text;
    // Copies the characters into a buffer of its own, so the writes below cannot reach the
    // caller's text.
    QString lower(text.constData(), size);
    char16_t* out = reinterpret_cast<char16_t*>(lower.data());
    for (qsizetype i = firstCapital; i < size; ++i) {
        if (out[i] >= u'A' && out[i] <= u'Z')
            out[i] = static_cast<char16_t>(out[i] + (u'a' - u'A'));
    }
    return lower;
}

QString LocaleCase::Upper(const QString& text) const {
    return specialRules_ ? locale_.toUpper(text) : text.toUpper();
}

}  // namespace zorvel
