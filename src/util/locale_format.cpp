// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/locale_format.h"

namespace zorvel {

namespace {

QChar FirstSeparator(const QString& format, QChar fallback) {
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            // Quoted literal text in a Qt format is not a separator.
            quoted = !quoted;
            continue;
        }
        // Bidi marks and other invisible format characters (Arabic puts
        // U+200F before each "/") are no separator.
        if (!quoted && !c.isLetter() && !c.isSpace() && c.category() != QChar::Other_Format) {
            return c;
        }
    }
    return fallback;
}

}  // namespace

QString WithAsciiDigits(QString text) {
    for (QChar& c : text) {
        if (c.unicode() > u'9' && c.category() == QChar::Number_DecimalDigit)
            c = QChar(static_cast<char16_t>(u'0' + c.digitValue()));
    }
    return text;
}

QChar DateSeparator(const QLocale& locale) {
    return FirstSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar TimeSeparator(const QLocale& locale) {
    return FirstSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
}

}  // namespace zorvel
