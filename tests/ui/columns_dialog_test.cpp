// SPDX-License-Identifier: GPL-3.0-or-later
// The columns dialog: the nine switches and the level in both directions,
// levels that are no whole number, Cancel, and help.

#include "ui/columns_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QDir>

#include "settings/language.h"
#include "settings/message_ids.h"
#include "ui/mnemonics.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Drives the columns dialog through its real widgets and compares three places after each action:
// the settings in memory, the user store and the messages the rig recorded. The fixture builds one
// setup from the rig's window, and each opened dialog works on that setup, so values put into the
// rig's settings before opening are what the dialog shows. Widgets are reached by object name,
// which makes those names part of what is tested. The last test stands outside the fixture because
// it needs a new rig for each language file.
constexpr const char* kFileBoxes[] = {"chkName", "chkDOS", "chkSize", "chkTime", "chkAttr"};
// The order of both arrays matters: a box's index is its place in FShow or TShow and in the stored
// digit string. For example, chkTTFiles at index 2 gives "0010".
constexpr const char* kDirBoxes[] = {"chkTFiles", "chkTSize", "chkTTFiles", "chkTTSize"};

class ColumnsDialogTest : public ::testing::Test {
  protected:
    // The counter replaces the help callback before any dialog is opened, so a test can tell how
    // often help was asked for without opening a help window.
    ColumnsDialogTest() : setup(rig.window->DialogSetupNow()) {
        setup.showHelp = [this] { ++helps; };
    }

    // Shown with show() rather than exec(), so the test keeps control while the dialog is open.
    // The dialog has the rig's window as parent but belongs to the returned pointer, which must be
    // gone before the rig is; a local in the test body ensures that.
    std::unique_ptr<frmColumns> Open() {
        auto dialog = std::make_unique<frmColumns>(setup, rig.window.get());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // A missing name is reported as a failure here, yet the null pointer is still returned, so the
    // caller's next use of it would crash.
    template <class W>
    static W* Child(const frmColumns& dialog, const char* name) {
        auto* child = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QCheckBox* Box(const frmColumns& dialog, const char* name) {
        return Child<QCheckBox>(dialog, name);
    }
    // The fallback "(none)" tells a key that was never written from one holding a value, which is
    // how the refusal and cancel tests prove that nothing was stored.
    QString Stored(const char* key) {
        return setup.store.ReadUserSetting(kAppName, kUserSection, QString::fromLatin1(key),
                                           QStringLiteral("(none)"));
    }

    // Must stay declared before setup: members are initialised in declaration order, and setup is
    // made from this rig's window.
    WindowRig rig;
    DialogSetup setup;
    int helps = 0;
};

TEST_F(ColumnsDialogTest, OpensWithTheSwitchesAndLevelInTheirFrames) {
    // The mixed pattern would expose boxes wired to the wrong switch, which equal values would
    // hide.
    rig.settings.FShow = {true, false, true, true, false};
    rig.settings.TShow = {true, true, true, true};
    rig.settings.SubLevel = 7;
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zorvel - Columns"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtLevel")->text(), QStringLiteral("7"));
    const bool fileTicks[] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Box(*dialog, kFileBoxes[i])->isChecked(), fileTicks[i]) << kFileBoxes[i];
        EXPECT_EQ(Box(*dialog, kFileBoxes[i])->parentWidget()->objectName(),
                  QStringLiteral("Frame2"));
    }
    for (const char* name : kDirBoxes) {
        EXPECT_TRUE(Box(*dialog, name)->isChecked()) << name;
        EXPECT_EQ(Box(*dialog, name)->parentWidget()->objectName(), QStringLiteral("Frame1"));
    }
    EXPECT_EQ(Child<QGroupBox>(*dialog, "Frame1")->title(), QStringLiteral("Directory view"));
    // The ampersand marks the shortcut letter and is part of the text, so the comparison includes
    // it.
    EXPECT_EQ(Box(*dialog, "chkTTSize")->text(), QStringLiteral("Total si&ze"));
}

TEST_F(ColumnsDialogTest, OKStoresTheBoxesAsDigits) {
    const auto dialog = Open();
    for (const char* name : kFileBoxes)
        Box(*dialog, name)->setChecked(false);
    for (const char* name : kDirBoxes)
        Box(*dialog, name)->setChecked(false);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored("FShow"), QStringLiteral("00000"));
    EXPECT_EQ(Stored("TShow"), QStringLiteral("0000"));
    EXPECT_EQ(rig.settings.FShow, (std::array<bool, 5>{}));
    EXPECT_EQ(rig.settings.TShow, (std::array<bool, 4>{}));

    // The second dialog starts from the all-off state just stored, so the one box ticked in each
    // group must be the only 1. chkDOS at index 1 gives "01000".
    const auto again = Open();
    Box(*again, "chkDOS")->setChecked(true);
    Box(*again, "chkTTFiles")->setChecked(true);
    Child<QPushButton>(*again, "cmdOK")->click();
    EXPECT_EQ(Stored("FShow"), QStringLiteral("01000"));
    EXPECT_EQ(Stored("TShow"), QStringLiteral("0010"));
}

// The kinds keep their own names in every language; the store keeps the
// kind's id, which a filter file written by hand may give in any case.
TEST_F(ColumnsDialogTest, TheChecksumKindIsChosenAndStoredByItsId) {
    rig.settings.ChecksumKind = ChecksumKind::Md5;
    const auto dialog = Open();
    auto* kinds = Child<QComboBox>(*dialog, "cmbChecksumKind");
    EXPECT_EQ(kinds->currentText(), QStringLiteral("MD5"));
    // Only a checksum column makes the kind matter.
    EXPECT_FALSE(kinds->isEnabled());
    Box(*dialog, "chkChecksum")->setChecked(true);
    EXPECT_TRUE(kinds->isEnabled());
    EXPECT_EQ(kinds->count(), 5);
    EXPECT_EQ(kinds->itemText(3), QStringLiteral("BLAKE2b-256"));
    EXPECT_EQ(Child<QLabel>(*dialog, "lblChecksumKind")->buddy(), kinds);
    // Index 4 is the last of the five kinds. The store gets the id "xxh3", not the text shown in
    // the list.
    kinds->setCurrentIndex(4);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(Stored("ChecksumKind"), QStringLiteral("xxh3"));
    EXPECT_EQ(rig.settings.ChecksumKind, ChecksumKind::Xxh3);
}

TEST_F(ColumnsDialogTest, TheLevelIsRoundedHalfToEven) {
    // 2.5 and 3.5 together pin the rule: each is midway between two whole numbers and goes to the
    // even one, 2 and 4, where rounding half up would give 3 and 4. The other rows show that outer
    // blanks, a thousands comma and a minus sign are accepted.
    const struct {
        const char* typed;
        std::int32_t level;
    } cases[] = {{"2", 2}, {"2.5", 2}, {"3.5", 4}, {" 0 ", 0}, {"1,000", 1000}, {"-1", -1}};
    for (const auto& c : cases) {
        const auto dialog = Open();
        Child<QLineEdit>(*dialog, "txtLevel")->setText(QString::fromLatin1(c.typed));
        Child<QPushButton>(*dialog, "cmdOK")->click();
        EXPECT_FALSE(dialog->isVisible()) << c.typed;
        EXPECT_EQ(rig.settings.SubLevel, c.level) << c.typed;
        EXPECT_EQ(Stored("SubLevel"), QString::number(c.level)) << c.typed;
    }
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST_F(ColumnsDialogTest, ALevelThatIsNoWholeNumberIsRefusedAndNothingStored) {
    rig.settings.SubLevel = 3;
    // 4294967296 is 2 to the power 32, which a careless cut to 32 bits would turn into a
    // valid-looking 0.
    for (const char* typed : {"", "abc", "2 levels", "4294967296", "1e10"}) {
        // Messages pile up in the rig, so they are cleared for the count below to cover this case
        // alone.
        rig.dialogs.messages.clear();
        const auto dialog = Open();
        // A valid change beside the bad level: FShow must still have its name switch on
        // afterwards, which shows that a refusal stores no part of the dialog.
        Box(*dialog, "chkName")->setChecked(false);
        auto* level = Child<QLineEdit>(*dialog, "txtLevel");
        level->setText(QString::fromLatin1(typed));
        Child<QPushButton>(*dialog, "cmdOK")->click();
        EXPECT_TRUE(dialog->isVisible()) << typed;
        ASSERT_EQ(rig.dialogs.messages.size(), 1u) << typed;
        EXPECT_EQ(rig.dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(rig.dialogs.messages[0].text, rig.language.messages.msg(kMsgLevelNotWhole));
        EXPECT_EQ(rig.settings.SubLevel, 3) << typed;
        EXPECT_TRUE(rig.settings.FShow[kColName]) << typed;
        EXPECT_EQ(Stored("SubLevel"), QStringLiteral("(none)")) << typed;
        EXPECT_EQ(level->text(), QString::fromLatin1(typed));
    }
}

TEST_F(ColumnsDialogTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    const Settings before = rig.settings;
    for (int way = 0; way < 3; ++way) {
        const auto dialog = Open();
        // Toggling changes every box whatever its starting state, so a leaked change cannot go
        // unnoticed.
        for (const char* name : kFileBoxes)
            Box(*dialog, name)->toggle();
        Box(*dialog, "chkTSize")->toggle();
        Child<QLineEdit>(*dialog, "txtLevel")->setText(QStringLiteral("5"));
        if (way == 0)
            Child<QPushButton>(*dialog, "cmdCancel")->click();
        else if (way == 1)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible()) << way;
        EXPECT_EQ(rig.settings, before) << way;
        EXPECT_EQ(Stored("FShow"), QStringLiteral("(none)")) << way;
        EXPECT_EQ(Stored("SubLevel"), QStringLiteral("(none)")) << way;
    }
}

TEST_F(ColumnsDialogTest, HelpButtonAndF1OpenTheHelp) {
    const auto dialog = Open();
    Child<QPushButton>(*dialog, "cmdHelp")->click();
    EXPECT_EQ(helps, 1);
    // The key press goes to a check box rather than the dialog itself, so F1 has to work from a
    // child widget too.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(Box(*dialog, "chkSize"), Qt::Key_F1);
    EXPECT_EQ(helps, 2);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ColumnsDialogTest, TheLevelBoxSelectsItsTextOnFocus) {
    rig.settings.SubLevel = 12;
    const auto dialog = Open();
    auto* level = Child<QLineEdit>(*dialog, "txtLevel");
    // Focus is first put elsewhere, because setFocus() on a widget that already has it sends no
    // focus event and would select nothing.
    Box(*dialog, "chkName")->setFocus();
    level->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(level->selectedText(), QStringLiteral("12"));
}

TEST_F(ColumnsDialogTest, MoreColumnsKeepTheirOrderAndNewOnesFollow) {
    // Checksum has no box here: it stays as it was stored.
    rig.settings.MoreColumns = {MoreColumn::Type, MoreColumn::Checksum, MoreColumn::Owner};
    const auto dialog = Open();
    EXPECT_EQ(Child<QGroupBox>(*dialog, "FrameMore")->title(), QStringLiteral("More columns"));
    EXPECT_TRUE(Box(*dialog, "chkContentType")->isChecked());
    EXPECT_TRUE(Box(*dialog, "chkOwner")->isChecked());
    EXPECT_FALSE(Box(*dialog, "chkGroup")->isChecked());
    EXPECT_EQ(Box(*dialog, "chkLinkTarget")->text(), QStringLiteral("Lin&k target"));
    // Owner drops out while type and checksum keep their places, and the new columns go to the
    // end. Changed is ticked before group but stored after it, so the order of clicking does not
    // decide.
    Box(*dialog, "chkOwner")->setChecked(false);
    Box(*dialog, "chkChanged")->setChecked(true);
    Box(*dialog, "chkGroup")->setChecked(true);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(Stored("MoreColumns"), QStringLiteral("type,checksum,group,changed"));
    EXPECT_EQ(rig.settings.MoreColumns, (std::vector{MoreColumn::Type, MoreColumn::Checksum,
                                                     MoreColumn::Group, MoreColumn::Changed}));
}

// Alt and a letter reaches one control only, in every shipped language.
TEST(ColumnsDialogLanguagesTest, EveryShortcutLetterIsUnique) {
    const QString dataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);
    const QStringList files = QDir(dataDir).entryList({QStringLiteral("*.ini")}, QDir::Files);
    // Without a fixed count, a wrong or empty folder would let the loop below pass without
    // checking anything.
    ASSERT_EQ(files.size(), 5);
    for (const QString& file : files) {
        WindowRig rig;
        Settings chosen;
        chosen.Language = file;
        rig.language = LoadLanguage(chosen, dataDir);
        // The captions are applied before the dialog is built, so that its buttons carry the texts
        // of this language.
        rig.window->ApplyCaptions(rig.language);
        frmColumns dialog(rig.window->DialogSetupNow(), rig.window.get());
        QSet<QChar> seen;
        // Check boxes and push buttons both derive from QAbstractButton, so one search covers them
        // all. Buttons without a letter are skipped, since they cannot clash.
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            const QChar letter = MnemonicLetter(button->text());
            if (letter.isNull())
                continue;
            EXPECT_FALSE(seen.contains(letter))
                << file.toStdString() << ": " << button->text().toStdString();
            seen.insert(letter);
        }
        // The level's caption reaches the level box.
        const QChar level = MnemonicLetter(rig.language.messages.msg(kMsgMaxLevel));
        EXPECT_FALSE(seen.contains(level)) << file.toStdString();
        // Guards against a translation that loses its ampersands: with no letters there would be
        // no clashes, and the checks above would pass.
        EXPECT_GE(seen.size(), 17) << file.toStdString();
    }
}

}  // namespace
}  // namespace zorvel::test
