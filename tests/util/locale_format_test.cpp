#include "util/locale_format.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

TEST(LocaleFormat, SeparatorsFromShortFormats) {
    const struct {
        QLocale locale;
        char16_t date;
        char16_t time;
    } cases[] = {
        {QLocale(QStringLiteral("en_US")), u'/', u':'},
        {QLocale(QStringLiteral("de_DE")), u'.', u':'},
        // The C locale's short date format is letters and spaces only.
        {QLocale::c(), u'/', u':'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateSeparator(c.locale), QChar(c.date)) << c.locale.name().toStdString();
        EXPECT_EQ(TimeSeparator(c.locale), QChar(c.time)) << c.locale.name().toStdString();
    }
}

}  // namespace
}  // namespace zorvel
