// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/locale_format.h"

#include <gtest/gtest.h>

#include <QDate>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

// The separator is a single character taken without the marks around it. For the C locale the "/"
// cannot come from the date format, so it is the fallback.
TEST(LocaleFormat, SeparatorsFromShortFormats) {
    const struct {
        QLocale locale;
        char16_t date;
        char16_t time;
    } cases[] = {
        {QLocale(QStringLiteral("en_US")), u'/', u':'},
        {QLocale(QStringLiteral("de_DE")), u'.', u':'},
        // Arabic marks each "/" with an invisible right-to-left mark.
        {QLocale(QStringLiteral("ar_SA")), u'/', u':'},
        {QLocale(QStringLiteral("fa_IR")), u'/', u':'},
        // The C locale's short date format is letters and spaces only.
        {QLocale::c(), u'/', u':'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateSeparator(c.locale), QChar(c.date)) << c.locale.name().toStdString();
        EXPECT_EQ(TimeSeparator(c.locale), QChar(c.time)) << c.locale.name().toStdString();
    }
}

TEST(LocaleFormat, DigitsOfOtherScriptsBecomeAscii) {
    const QLocale arabic(QStringLiteral("ar_SA"));
    const QString date = arabic.toString(QDate(2001, 7, 15), QLocale::ShortFormat);
    // Only the digits change: the right-to-left marks after day and month stay in the text, as
    // does the Arabic thousands separator U+066C in the number below.
    EXPECT_EQ(WithAsciiDigits(date), QStringLiteral("15\u200F/7\u200F/2001"));
    EXPECT_EQ(WithAsciiDigits(QLocale(QStringLiteral("fa_IR")).toString(1234567)),
              QStringLiteral("1\u066C234\u066C567"));
    // A superscript two is no decimal digit, so it is left as it is rather than turned into "2".
    EXPECT_EQ(WithAsciiDigits(QStringLiteral("x 42 \u00B2")), QStringLiteral("x 42 \u00B2"));
}

}  // namespace
}  // namespace zorvel
