// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own buttons and dialogs speak the chosen language.

#include "ui/toolkit_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "settings/language.h"

namespace zorvel {
namespace {

// Checks that ToolkitLanguage switches Qt's own texts, using the platform theme's Yes button as
// the probe. Each test calls Use with a locale and then reads the button through QCoreApplication,
// so the installed translation is what is measured. That state belongs to the whole application,
// so it matters when a ToolkitLanguage object ends.
QString YesButton() {
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

TEST(ToolkitLanguageTest, UsesTheTranslationOfTheLocaleAndPutsEnglishBack) {
    {
        // The inner scope ends with Dutch in use, so the check after it shows that destroying the
        // object brings English back.
        ToolkitLanguage toolkit;
        EXPECT_TRUE(toolkit.Use(QStringLiteral("de")));
        EXPECT_EQ(YesButton(), QStringLiteral("&Ja"));
        EXPECT_TRUE(toolkit.Use(QStringLiteral("fr")));
        EXPECT_EQ(YesButton(), QStringLiteral("&Oui"));
        // No translation: English again, never the previous language.
        EXPECT_FALSE(toolkit.Use(QStringLiteral("xx")));
        EXPECT_EQ(YesButton(), QStringLiteral("&Yes"));
        EXPECT_TRUE(toolkit.Use(QStringLiteral("nl")));
    }
    EXPECT_EQ(YesButton(), QStringLiteral("&Yes"));
    ToolkitLanguage toolkit;
    // An empty locale counts as no translation: Use returns false and the text stays English.
    EXPECT_FALSE(toolkit.Use(QString()));
    EXPECT_EQ(YesButton(), QStringLiteral("&Yes"));
}

TEST(ToolkitLanguageTest, EveryShippedLanguageWithALocaleHasTheToolkitsTranslation) {
    const QString dataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);
    for (const QString& file : QDir(dataDir).entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        Settings settings;
        settings.Language = file;
        const LanguageTexts language = LoadLanguage(settings, dataDir);
        SCOPED_TRACE(file.toStdString());
        // English has no locale to load, and its button would rightly read "&Yes", which the last
        // check forbids.
        if (file == QStringLiteral("english.ini")) {
            EXPECT_TRUE(language.locale.isEmpty());
            continue;
        }
        ToolkitLanguage toolkit;
        EXPECT_TRUE(toolkit.Use(language.locale)) << language.locale.toStdString();
        EXPECT_NE(YesButton(), QStringLiteral("&Yes"));
    }
}

}  // namespace
}  // namespace zorvel
