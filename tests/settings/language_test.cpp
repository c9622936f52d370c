// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFile>

#include "settings/profile_file.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "util/files.h"

namespace zorvel {
namespace {

using test::TempFolder;

// A program folder holding the given language files.
class LanguageTest : public ::testing::Test {
  protected:
    // The language goes into settings_ first because LoadLanguage reads the name from there and
    // may write another back: after a fallback, settings_.Language holds the name that was loaded.
    // Tests therefore check settings_ after the call.
    LanguageTexts Load(const QString& language) {
        settings_.Language = language;
        return LoadLanguage(settings_, folder_.path());
    }

    TempFolder folder_;
    Settings settings_;
};

TEST_F(LanguageTest, ReadsTheMessagesWithTheirRules) {
    // Longer than a message may be, so that the cut shows: of these 400 characters 299 come back.
    const QByteArray longText(400, 'L');
    // The file holds a NUL inside message 17.
    folder_.Write(QStringLiteral("german.ini"),
                  QByteArray("[messages]\r\n13=OK\r\n  14  =  &Schlie\xC3\x9F"
                             "en  \r\n"
                             "15=\"  Hilfe  \"\r\n16=") +
                      longText + QByteArray("\r\n17=vor") + QByteArray(1, '\0') +
                      QByteArray("nach\r\n720=beyond\r\n[Other]\r\n18=x\r\n"));
    const LanguageTexts texts = Load(QStringLiteral("german.ini"));
    EXPECT_EQ(settings_.Language, QStringLiteral("german.ini"));
    EXPECT_EQ(texts.messages.msg(13), QStringLiteral("OK"));
    // Spaces around both the number and the text are dropped, and the bytes C3 9F are read as
    // UTF-8. The literal is split after \x9F because the "e" that follows would otherwise count as
    // another hex digit of the escape.
    EXPECT_EQ(texts.messages.msg(14), QStringLiteral("&Schließen"));
    EXPECT_EQ(texts.messages.msg(15), QStringLiteral("Hilfe"));
    EXPECT_EQ(texts.messages.msg(16), QString(299, u'L'));
    // The text ends at the NUL, so "nach" is lost. The NUL is added as a QByteArray of its own
    // because a plain C string would end there.
    EXPECT_EQ(texts.messages.msg(17), QStringLiteral("vor"));
    // Key 18 stands under [Other], so it counts as missing, and a missing message reads as its
    // number between asterisks.
    EXPECT_EQ(texts.messages.msg(18), QStringLiteral("**18**"));
    EXPECT_EQ(texts.messages.msg(0), QStringLiteral("**0**"));
    EXPECT_EQ(texts.messages.msg(719), QStringLiteral("**719**"));
    // The file does hold 720, but the number lies past the table; asking for it still gives a
    // placeholder.
    EXPECT_EQ(texts.messages.msg(720), QStringLiteral("**720**"));
}

// 100,000 lines: every message, a later duplicate of each (the first
// counts), numbers far past the table, and lines that are no keys at all.
TEST_F(LanguageTest, HundredThousandLineFileLoads) {
    QByteArray text = "[Messages]\r\nLanguage=Big\r\n";
    for (int line = 0; line < 100000; ++line) {
        // Each number n comes up on lines n and n + 50000. As 50000 % 7 is 6, a number skipped in
        // the first half (remainder 3) has remainder 2 in the second and gets its key there.
        const QByteArray n = QByteArray::number(line % 50000);
        text +=
            line % 7 == 3 ? "no key on this line " + n : n + "=text " + QByteArray::number(line);
        text += "\r\n";
    }
    folder_.Write(QStringLiteral("big.ini"), text);
    const LanguageTexts texts = Load(QStringLiteral("big.ini"));
    EXPECT_EQ(texts.messages.msg(0), QStringLiteral("text 0"));
    EXPECT_EQ(texts.messages.msg(13), QStringLiteral("text 13"));
    // Line 3 holds no key, so message 3 comes from the second half.
    EXPECT_EQ(texts.messages.msg(3), QStringLiteral("text 50003"));
    EXPECT_EQ(texts.messages.msg(300), QStringLiteral("text 300"));
}

TEST_F(LanguageTest, FallsBackToEnglishThenToPlaceholders) {
    folder_.Write(QStringLiteral("english.ini"), "[Messages]\n13=OK\n");
    const struct {
        const char* configured;
    } cases[] = {{"missing.ini"}, {""}, {"."}, {".."}, {"../english.ini"}, {"sub/x.ini"}};
    for (const auto& c : cases) {
        const LanguageTexts texts = Load(QString::fromUtf8(c.configured));
        // The setting is rewritten to the plain name of the fallback file, also when the
        // configured name was a folder or held a path.
        EXPECT_EQ(settings_.Language, QStringLiteral("english.ini")) << c.configured;
        EXPECT_EQ(texts.messages.msg(13), QStringLiteral("OK")) << c.configured;
    }

    // With the fallback file gone too, the load still returns usable texts, in which every message
    // asked for is a placeholder.
    QFile::remove(folder_.file(QStringLiteral("english.ini")));
    const LanguageTexts none = Load(QStringLiteral("missing.ini"));
    for (int n : {0, 13, 150, 300}) {
        EXPECT_EQ(none.messages.msg(n), QStringLiteral("**%1**").arg(n));
    }
}

TEST_F(LanguageTest, AnyEntryOfTheNameCountsAsPresent) {
    // A language file that is hidden or read-only still loads.
    const QString hidden = folder_.Write(QStringLiteral(".odd.ini"), "[Messages]\n13=Hidden OK\n");
    // Mode 0444 leaves reading allowed and takes writing away, so a load that opened the file for
    // writing would fail here.
    ASSERT_EQ(::chmod(QFile::encodeName(hidden).constData(), 0444), 0);
    EXPECT_EQ(Load(QStringLiteral(".odd.ini")).messages.msg(13), QStringLiteral("Hidden OK"));
    EXPECT_EQ(settings_.Language, QStringLiteral(".odd.ini"));
}

TEST_F(LanguageTest, HelpFileFollowsTheLanguageFileName) {
    folder_.Write(QStringLiteral("german.ini"), "[Messages]\n");
    folder_.Write(QStringLiteral("french.lang.ini"), "[Messages]\n");
    folder_.Write(QStringLiteral("deutsch"), "[Messages]\n");
    folder_.Write(QStringLiteral("dutch.ini"), "[Messages]\n");
    folder_.Write(QStringLiteral("german.html"), "<p>Hilfe</p>");
    folder_.Write(QStringLiteral("french.html"), "<p>Aide</p>");
    folder_.Write(QStringLiteral("deutsch.html"), "<p>Hilfe</p>");
    folder_.MakeFolder(QStringLiteral("dutch.html"));  // a folder is no help page
    const QString base = folder_.path() + u'/';
    EXPECT_EQ(Load(QStringLiteral("german.ini")).helpFile, base + QStringLiteral("german.html"));
    // The page name is cut at the first dot: french.lang.ini gives french.html, not
    // french.lang.html.
    EXPECT_EQ(Load(QStringLiteral("french.lang.ini")).helpFile,
              base + QStringLiteral("french.html"));
    EXPECT_EQ(Load(QStringLiteral("deutsch")).helpFile, base + QStringLiteral("deutsch.html"));
    // The default path comes back although this test writes no zorvel35.html, so a caller cannot
    // take helpFile as proof that the page exists.
    EXPECT_EQ(Load(QStringLiteral("dutch.ini")).helpFile, base + QStringLiteral("zorvel35.html"));
    EXPECT_EQ(Load(QStringLiteral("none.ini")).helpFile, base + QStringLiteral("zorvel35.html"));
}

TEST(ShippedLanguage, EnglishNamesItselfAndFillsTheMainTexts) {
    Settings settings;
    const LanguageTexts texts = LoadLanguage(settings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
    EXPECT_EQ(settings.Language, QStringLiteral("english.ini"));
    // A number without a text would come back as "**n**", so the prefix finds gaps in the shipped
    // file.
    for (int n = 0; n <= 28; ++n) {
        EXPECT_FALSE(texts.messages.msg(n).startsWith(QStringLiteral("**"))) << n;
    }
    EXPECT_EQ(texts.messages.msg(13), QStringLiteral("OK"));
    // English has its own page; the build makes the default page from it.
    EXPECT_EQ(texts.helpFile, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR "/english.html"));
    EXPECT_TRUE(IsPlainFile(texts.helpFile));
    // Language is a key without a number, which msg cannot return, so it is read from the profile
    // itself.
    const ProfileFile file =
        ProfileFile::Load(QStringLiteral(ZORVEL_SHIPPED_DATA_DIR "/english.ini"));
    EXPECT_EQ(file.Value(kMessagesSection, QStringLiteral("Language")), QStringLiteral("English"));
}

}  // namespace
}  // namespace zorvel
