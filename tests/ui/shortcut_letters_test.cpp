// SPDX-License-Identifier: GPL-3.0-or-later
// Shortcut letters in every shipped language: the captions the language
// files leave without one get a letter, and no other control that can be
// reached at the same time underlines it too.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTabWidget>

#include "ui/columns_dialog.h"
#include "ui/filter_dialog.h"
#include "ui/format_dialog.h"
#include "ui/mnemonics.h"
#include "ui/options_dialog.h"
#include "ui/printer_dialog.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Checks the underlined shortcut letters, first on single captions, then in the dialogs of every
// shipped language. The table test fixes what WithFreeMnemonic and MnemonicLetter do with one
// caption. The language test loads each .ini file into a fresh rig, builds the dialogs from that
// rig's setup and passes them to ExpectOwnLetters, which compares named controls with the list
// from UnderlinedCaptions. The options dialog also has its tabs compared with the controls on
// every page.
TEST(MnemonicsTest, TheFirstFreeLetterIsUnderlinedAndExistingOnesAreKept) {
    const struct {
        const char* caption;
        const char* taken;
        const char* expected;
    } cases[] = {
        {"Name", "", "&Name"},    {"Name", "n", "N&ame"},  {"MS-DOS Name", "msdo", "MS-DOS &Name"},
        {"Größe", "g", "G&röße"}, {"&Size", "s", "&Size"}, {"A && B", "a", "A && &B"},
        {"12", "", "12"},         {"ab", "ab", "ab"},
    };
    for (const auto& c : cases) {
        // The set holds lower-case letters, yet capitals match them: with "n" taken, "Name" skips
        // its N and becomes "N&ame".
        QSet<QChar> taken;
        for (const QChar letter : QString::fromUtf8(c.taken))
            taken.insert(letter);
        // A caption with no free letter comes back unchanged, as "ab" does when both letters are
        // taken, and digits are not used, so "12" stays plain. An existing mark wins even over a
        // taken letter: "&Size" keeps its S.
        EXPECT_EQ(WithFreeMnemonic(QString::fromUtf8(c.caption), taken),
                  QString::fromUtf8(c.expected))
            << c.caption;
    }
    EXPECT_EQ(MnemonicLetter(QStringLiteral("Fo&rmat")), u'r');
    // The letter is returned in lower case, so two captions can be compared directly whatever case
    // they are written in.
    EXPECT_EQ(MnemonicLetter(QStringLiteral("S&IZE")), u'i');
    // A doubled ampersand is a literal one and marks nothing, so the result is a null QChar.
    EXPECT_TRUE(MnemonicLetter(QStringLiteral("A && B")).isNull());
}

// Every caption of root's enabled controls with its underlined letter.
QStringList UnderlinedCaptions(const QWidget& root) {
    QStringList captions;
    // The search goes through all descendants but leaves out root itself. Visibility is not
    // tested, so an enabled control on a hidden tab page counts too.
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isEnabled())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            captions << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            captions << button->text();
        // A tab widget keeps its captions per tab and is neither a label nor a button, so its tabs
        // are read one by one.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                captions << tabs->tabText(i);
        }
    }
    // Captions without a letter are dropped here, so callers can take the letter of any entry
    // without testing for null.
    captions.removeIf([](const QString& text) { return MnemonicLetter(text).isNull(); });
    return captions;
}

// Each of the named controls underlines a letter that no other enabled
// control of window underlines.
void ExpectOwnLetters(const QWidget& window, const QStringList& names) {
    // The list includes the named controls' own captions, which is why the expected count below is
    // one and not zero.
    const QStringList captions = UnderlinedCaptions(window);
    for (const QString& name : names) {
        const QWidget* control = window.findChild<QWidget*>(name);
        // A failed assertion leaves only this function; the caller goes on to its next dialog.
        ASSERT_NE(control, nullptr) << name.toStdString();
        const auto* label = qobject_cast<const QLabel*>(control);
        // A name that is not a label must belong to a button, because the result of the second
        // cast is used without a test.
        const QString caption =
            label ? label->text() : qobject_cast<const QAbstractButton*>(control)->text();
        const QChar letter = MnemonicLetter(caption);
        ASSERT_FALSE(letter.isNull()) << caption.toStdString();
        int holders = 0;
        for (const QString& other : captions)
            holders += MnemonicLetter(other) == letter ? 1 : 0;
        // Two holders mean a clash: "&Skip" and "&Size" both give s. Zero means the named control
        // is disabled, since its caption is then not in the list.
        EXPECT_EQ(holders, 1) << caption.toStdString() << " in "
                              << captions.join(u'|').toStdString();
    }
}

TEST(ShortcutLettersTest, EveryShippedLanguageGivesTheUnmarkedCaptionsTheirOwnLetter) {
    const QString dataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);
    const QStringList files = QDir(dataDir).entryList({QStringLiteral("*.ini")}, QDir::Files);
    // With no files the loop would run no checks and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // A new rig for each file keeps the settings and captions of one language out of the next.
        WindowRig rig;
        Settings chosen;
        chosen.Language = file;
        rig.language = LoadLanguage(chosen, dataDir);
        // The rig starts with the default texts, so the new captions go in before the setup for
        // the dialogs is taken.
        rig.window->ApplyCaptions(rig.language);
        const DialogSetup setup = rig.window->DialogSetupNow();

        // The dialog is a temporary that lives until the whole call ends, so the reference passed
        // on stays valid.
        ExpectOwnLetters(
            frmColumns(setup, rig.window.get()),
            {QStringLiteral("chkName"), QStringLiteral("chkDOS"), QStringLiteral("chkTime")});
        ExpectOwnLetters(
            frmFormat(setup, rig.window.get()),
            {QStringLiteral("optNoSub"), QStringLiteral("optSub"), QStringLiteral("optSubTree"),
             QStringLiteral("optTree"), QStringLiteral("optFull"), QStringLiteral("Command1")});

        ExpectOwnLetters(frmFilter(setup, rig.window.get()),
                         {QStringLiteral("lblSkip"), QStringLiteral("chkSkipFiltered"),
                          QStringLiteral("chkOneFs"), QStringLiteral("chkSkipSystem")});

        ExpectOwnLetters(frmPrinter(setup, {QStringLiteral("Test")}, rig.window.get()),
                         {QStringLiteral("Label2"), QStringLiteral("Label3"),
                          QStringLiteral("Label4"), QStringLiteral("optDuplex0"),
                          QStringLiteral("optDuplex1"), QStringLiteral("optDuplex2")});

        frmOptions options(setup, rig.window.get());
        auto* tabs = options.findChild<QTabWidget*>(QStringLiteral("TabStrip"));
        ASSERT_NE(tabs, nullptr);
        // The tabs' letters are free on every page; the language box's on its own.
        QStringList tabLetters;
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            const QString tab = tabs->tabText(page);
            EXPECT_FALSE(MnemonicLetter(tab).isNull()) << tab.toStdString();
            tabLetters << MnemonicLetter(tab);
            // The page's own tab is among those compared. Tab captions are not in the page's list,
            // because the search starts below the page widget, so a tab never clashes with itself.
            for (int other = 0; other < tabs->count(); ++other) {
                for (const QString& caption : UnderlinedCaptions(*tabs->widget(page)))
                    EXPECT_NE(MnemonicLetter(caption), MnemonicLetter(tabs->tabText(other)))
                        << caption.toStdString();
            }
        }
        tabLetters.removeDuplicates();
        // Repeated letters shrink the list: g, p, g leaves two entries for three tabs and fails.
        EXPECT_EQ(tabLetters.size(), tabs->count());
        ExpectOwnLetters(options, {QStringLiteral("Label16")});
    }
}

}  // namespace
}  // namespace zorvel::test
