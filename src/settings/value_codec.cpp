// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/value_codec.h"

#include <QRegularExpression>
#include <algorithm>

#include "util/locale_format.h"
#include "util/number_text.h"

namespace zorvel {

// Turns setting values into stored text and back. The encoders write one form each; the decoders
// accept more than that and return nullopt for text they cannot read, which leaves the default to
// the caller. Reals and dates depend on locale_, so their decoders also try forms that do not,
// while the other kinds read the same under every locale. Dates pass through the file-local
// helpers, which try numeric forms before the locale's own.
ValueCodec::ValueCodec(QLocale locale) : locale_(std::move(locale)) {
    // Stored numbers never carry thousands separators.
    locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
}

QString ValueCodec::EncodeBool(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> ValueCodec::DecodeBool(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0) {
        return false;
    }
    // Whole numbers count as well: "0" is false, "1" and "-1" are true.
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    if (ok) {
        return number != 0;
    }
    return std::nullopt;
}

QString ValueCodec::EncodeInt(std::int64_t value) {
    return QString::number(value);
}

std::optional<std::int64_t> ValueCodec::DecodeInt(const QString& text, std::int64_t low,
                                                  std::int64_t high) {
    // Narrower than toLongLong, which would also take a leading "+". Digits too long for 64 bits
    // still match here and are caught by ok below; low and high themselves are allowed.
    static const QRegularExpression kInteger(QStringLiteral("^-?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!kInteger.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!ok || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

QString ValueCodec::EncodeReal(float value) const {
    return SingleText(value, locale_);
}

std::optional<float> ValueCodec::DecodeReal(const QString& text) const {
    const QString trimmed = text.trimmed();
    if (const std::optional<float> value = ReadSingle(trimmed, locale_))
        return value;
    // A file written under another locale may use a plain ".".
    return ReadSingle(trimmed, QLocale::c());
}

namespace {

QString TwoDigits(int number) {
    return QString::number(number).rightJustified(2, u'0');
}

// The number of a part of a written date or time: ASCII digits only, from
// fewest to most of them.
std::optional<int> Number(const QString& part, int fewest, int most) {
    // Checked by hand because toInt would also accept a sign. Callers ask for at most four digits,
    // so toInt cannot overflow.
    if (part.size() < fewest || part.size() > most)
        return std::nullopt;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return part.toInt();
}

// Three numbers split at one separator: a four-digit year, then the month
// and the day (year first), or the day, the month and the year.
QDate NumericDate(const QString& text, QChar separator, bool yearFirst) {
    const QStringList parts = text.split(separator);
    if (parts.size() != 3)
        return {};
    const int yearAt = yearFirst ? 0 : 2;
    const int dayAt = yearFirst ? 2 : 0;
    const std::optional<int> year = Number(parts[yearAt], 4, 4);
    const std::optional<int> month = Number(parts[1], 1, 2);
    const std::optional<int> day = Number(parts[dayAt], 1, 2);
    // QDate turns down impossible days, so "2023-02-30" gives an invalid date and the caller moves
    // on to its next form.
    return year && month && day ? QDate(*year, *month, *day) : QDate();
}

// The locale's short date format with four-digit years, then as it is. Two
// digits name a year from 1970, when file times begin, to 2069 (the
// toolkit alone would read "24" as 1924).
QDate LocaleDate(const QString& text, const QLocale& locale) {
    // Matches exactly two y's: "dd.MM.yy" becomes "dd.MM.yyyy", and a format that already has
    // "yyyy" is left alone.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const QString fourDigitFormat = QString(format).replace(twoDigitYear, QStringLiteral("yyyy"));
    // An invalid QDate has year 0, so this one test rejects both unread text and years before 1.
    if (const QDate date = locale.toDate(text, fourDigitFormat); date.year() >= 1)
        return date;
    QDate date = locale.toDate(text, format);
    // "24" arrives as 1924 and becomes 2024, "69" becomes 2069, and "70" stays 1970. Formats with
    // a four-digit year skip this, so a written 1924 is kept.
    if (date.isValid() && format != fourDigitFormat && date.year() < 1970)
        date = date.addYears(100);
    // Years before 1 could not be written back.
    return date.year() >= 1 ? date : QDate();
}

QDate WrittenDate(const QString& text, const QLocale& locale) {
    // Year first is safe to try before the locale's format because the year must have four digits:
    // "03/04/2024" fails here, and LocaleDate then decides which number is the month.
    for (const QChar separator : {DateSeparator(locale), QChar(u'/'), QChar(u'-'), QChar(u'.')}) {
        if (const QDate date = NumericDate(text, separator, true); date.isValid())
            return date;
    }
    if (const QDate date = LocaleDate(text, locale); date.isValid())
        return date;
    return NumericDate(text, u'.', false);
}

QTime WrittenTime(const QString& text, const QLocale& locale) {
    // The colon goes first since EncodeDate writes it under every locale.
    for (const QChar separator : {QChar(u':'), TimeSeparator(locale)}) {
        const QStringList parts = text.split(separator);
        if (parts.size() != 2 && parts.size() != 3)
            continue;
        const std::optional<int> hour = Number(parts[0], 1, 2);
        const std::optional<int> minute = Number(parts[1], 2, 2);
        // Missing seconds count as zero, so "9:05" is 09:05:00; minutes and seconds need both
        // digits.
        const std::optional<int> second = parts.size() == 3 ? Number(parts[2], 2, 2) : 0;
        if (hour && minute && second) {
            if (const QTime time(*hour, *minute, *second); time.isValid())
                return time;
        }
    }
    return locale.toTime(text, QLocale::ShortFormat);
}

}  // namespace

QString ValueCodec::EncodeDate(const QDateTime& value) const {
    const QDate date = value.date();
    const QChar separator = DateSeparator(locale_);
    // Builds the year-first form that WrittenDate tries first, with the same separator, so the
    // text reads back under the same locale. With "-" as separator, 5 March 2024 at 07:08 becomes
    // "2024-03-05 07:08".
    QString text = QString::number(date.year()).rightJustified(4, u'0') + separator +
                   TwoDigits(date.month()) + separator + TwoDigits(date.day());
    const QTime time = value.time();
    // Midnight is left out because DecodeDate gives a bare date the time 0:00. Milliseconds are
    // not stored.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return text;
    text += u' ' + TwoDigits(time.hour()) + u':' + TwoDigits(time.minute());
    if (time.second() != 0)
        text += u':' + TwoDigits(time.second());
    return text;
}

std::optional<QDateTime> ValueCodec::DecodeDate(const QString& text) const {
    const QString trimmed = text.trimmed();
    // The whole text is tried as a date first. "2024-03-05 07:08" fails, as its last part "05
    // 07:08" is no day number, and is then split at the blank below.
    if (const QDate date = WrittenDate(trimmed, locale_); date.isValid())
        return QDateTime(date, QTime(0, 0));
    // The day and its time of day, split at a blank (the locale's forms may
    // hold blanks of their own, so every one is tried).
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (!trimmed[i].isSpace())
            continue;
        const QDate date = WrittenDate(trimmed.left(i).trimmed(), locale_);
        if (!date.isValid())
            continue;
        if (const QTime time = WrittenTime(trimmed.mid(i + 1).trimmed(), locale_); time.isValid())
            return QDateTime(date, time);
    }
    return std::nullopt;
}

QString ValueCodec::EncodeAttrStates(const std::array<AttrState, kAttrCount>& states) {
    QString text;
    for (const AttrState state : states) {
        // One digit per state in array order, so a state's position is its only label and
        // reordering the attributes would change what stored text means.
        text += QChar(u'0' + static_cast<char16_t>(state));
    }
    return text;
}

std::optional<std::array<AttrState, kAttrCount>> ValueCodec::DecodeAttrStates(const QString& text) {
    // Too short a text is refused, while characters past kAttrCount are ignored. The text is not
    // trimmed, so a leading blank makes it unreadable.
    if (text.size() < kAttrCount) {
        return std::nullopt;
    }
    std::array<AttrState, kAttrCount> states{};
    for (int i = 0; i < kAttrCount; ++i) {
        const char16_t c = text[i].unicode();
        // One bad character rejects the whole text, so no half-read set is returned; the check
        // also keeps the subtraction below within 0 to 2.
        if (c < u'0' || c > u'2') {
            return std::nullopt;
        }
        states[i] = static_cast<AttrState>(c - u'0');
    }
    return states;
}

QString ValueCodec::EncodeMoreColumns(const std::vector<MoreColumn>& columns) {
    QString text;
    for (const MoreColumn column : columns) {
        if (!text.isEmpty())
            text += u',';
        // The enumerator is the index into kMoreColumnIds, and DecodeMoreColumns turns the index
        // back into the enumerator, so the two must stay in the same order.
        text += QLatin1StringView(kMoreColumnIds[static_cast<std::size_t>(column)]);
    }
    return text;
}

std::optional<std::vector<MoreColumn>> ValueCodec::DecodeMoreColumns(const QString& text) {
    std::vector<MoreColumn> columns;
    // Empty text is a valid list without columns, not an unreadable value; split would otherwise
    // yield one empty part to look up.
    if (text.trimmed().isEmpty())
        return columns;
    for (const QString& part : text.split(u',')) {
        const QString id = part.trimmed();
        const auto known =
            std::find_if(kMoreColumnIds.begin(), kMoreColumnIds.end(), [&id](const char* name) {
                return id.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
            });
        if (known == kMoreColumnIds.end())
            return std::nullopt;
        const auto column = static_cast<MoreColumn>(known - kMoreColumnIds.begin());
        // A repeated column refuses the whole list, as an unknown id does, so each column appears
        // at most once in the result, in the order written.
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            return std::nullopt;
        columns.push_back(column);
    }
    return columns;
}

}  // namespace zorvel
