#include "scan/display_format.h"

#include <ctime>

namespace zorvel {

namespace {

constexpr std::uint64_t kUnitLimit = 10000;
constexpr std::int64_t kFirstSecond = -62135596800;  // 0001-01-01 00:00:00 UTC
constexpr std::int64_t kLastSecond = 253402300799;   // 9999-12-31 23:59:59 UTC
const QString kTerabyteUnit = QStringLiteral("Tb");

void AppendDigits(QString& text, int value, int digits) {
    QString number = QString::number(value < 0 ? -value : value);
    if (number.size() < digits)
        number.prepend(QString(digits - number.size(), u'0'));
    text += number.right(digits);
}

}  // namespace

SizeFormatter::SizeFormatter(const MessageTable& messages, const QLocale& locale)
    : locale_(locale), cache_(kUnitLimit) {
    for (int i = 0; i < 4; ++i)
        units_[i] = (messages.msg(128 + i) + QStringLiteral("  ")).left(2);
    units_[4] = kTerabyteUnit;
}

const QString& SizeFormatter::SmallNumber(std::uint32_t value) const {
    QString& cached = cache_[value];
    if (cached.isEmpty())
        cached = locale_.toString(value);
    return cached;
}

QString SizeFormatter::FormatSize(std::uint64_t bytes) const {
    std::uint64_t value = bytes;
    std::size_t unit = 0;
    while (value >= kUnitLimit && unit < 4) {
        value /= 1024;
        ++unit;
    }
    const QString number = value < kUnitLimit ? SmallNumber(static_cast<std::uint32_t>(value))
                                              : locale_.toString(static_cast<qulonglong>(value));
    return number + u' ' + units_[unit];
}

LocalDateTime FileTimeToLocalDate(std::int64_t utcSeconds) {
    if (utcSeconds < kFirstSecond)
        utcSeconds = kFirstSecond;
    if (utcSeconds > kLastSecond)
        utcSeconds = kLastSecond;
    const std::time_t moment = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    if (localtime_r(&moment, &parts) == nullptr)
        gmtime_r(&moment, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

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
    static constexpr Token kTokens[] = {{"yyyy", Field::Year4}, {"yy", Field::Year2},
                                        {"dd", Field::Day},     {"mm", Field::Month},
                                        {"hh", Field::Hour},    {"nn", Field::Minute}};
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
}

QString DateTextFormat::Format(const LocalDateTime& time) const {
    QString text;
    text.reserve(20);
    for (const Piece& piece : pieces_) {
        switch (piece.field) {
            case Field::Literal:
                text += piece.text;
                break;
            case Field::Day:
                AppendDigits(text, time.day, 2);
                break;
            case Field::Month:
                AppendDigits(text, time.month, 2);
                break;
            case Field::Year2:
                AppendDigits(text, time.year % 100, 2);
                break;
            case Field::Year4:
                AppendDigits(text, time.year, 4);
                break;
            case Field::Hour:
                AppendDigits(text, time.hour, 2);
                break;
            case Field::Minute:
                AppendDigits(text, time.minute, 2);
                break;
        }
    }
    return text;
}

QString MakeAttrText(std::uint32_t attributes) {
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
        if ((attributes & kLetters[i].bit) != 0)
            text[i] = kLetters[i].letter;
    }
    return text;
}

QString CapitalizeName(const QString& name, const QLocale& locale) {
    const QString lower = locale.toLower(name);
    const QString upper = locale.toUpper(name);
    if (name != lower && name != upper)
        return name;
    if (name.isEmpty())
        return name;
    // The first letter by its title case, which keeps one character one
    // character (an upper-case mapping may grow it).
    const bool pair = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate();
    const char32_t first = pair ? QChar::surrogateToUcs4(name[0], name[1]) : name[0].unicode();
    const qsizetype firstLength = pair ? 2 : 1;
    const char32_t title = QChar::toTitleCase(first);
    return QString::fromUcs4(&title, 1) + locale.toLower(name.mid(firstLength));
}

}  // namespace zorvel
