#include "settings/value_codec.h"

#include <QRegularExpression>

#include "util/locale_format.h"
#include "util/number_text.h"

namespace zorvel {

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

QDate ParseWithSeparator(const QString& text, QChar separator) {
    const QStringList parts = text.split(separator);
    if (parts.size() != 3 || parts[0].size() != 4) {
        return {};
    }
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    const QDate date(parts[0].toInt(&okYear), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
    return okYear && okMonth && okDay ? date : QDate();
}

}  // namespace

QString ValueCodec::EncodeDate(const QDateTime& value) const {
    const QDate date = value.date();
    const QChar separator = DateSeparator(locale_);
    const auto digits = [](int number, int width) {
        return QString::number(number).rightJustified(width, u'0');
    };
    return digits(date.year(), 4) + separator + digits(date.month(), 2) + separator +
           digits(date.day(), 2);
}

std::optional<QDateTime> ValueCodec::DecodeDate(const QString& text) const {
    const QString trimmed = text.trimmed();
    QDate date = ParseWithSeparator(trimmed, DateSeparator(locale_));
    if (!date.isValid()) {
        date = ParseWithSeparator(trimmed, u'/');
    }
    if (!date.isValid()) {
        date = locale_.toDate(trimmed, QLocale::ShortFormat);
    }
    if (!date.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, QTime(0, 0));
}

QString ValueCodec::EncodeAttrStates(const std::array<AttrState, kAttrCount>& states) {
    QString text;
    for (const AttrState state : states) {
        text += QChar(u'0' + static_cast<char16_t>(state));
    }
    return text;
}

std::optional<std::array<AttrState, kAttrCount>> ValueCodec::DecodeAttrStates(const QString& text) {
    if (text.size() < kAttrCount) {
        return std::nullopt;
    }
    std::array<AttrState, kAttrCount> states{};
    for (int i = 0; i < kAttrCount; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'2') {
            return std::nullopt;
        }
        states[i] = static_cast<AttrState>(c - u'0');
    }
    return states;
}

}  // namespace zorvel
