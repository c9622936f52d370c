// SPDX-License-Identifier: GPL-3.0-or-later
// The filter dialog: its texts, how it shows and stores each setting, the
// size box's refusals, and how it is opened and closed.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "ui/accessible_names.h"
#include "ui/filter_dialog.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Drives the filter dialog through its widgets, which are found by object name, and checks what
// reaches the settings in memory, the per-user store and the main window's summary label. A test
// puts values into rig.settings first and then calls Open, because the dialog shows the settings
// as they are when it is built. It then changes controls, ends with cmdOK or one of the ways out,
// and compares rig.settings with ReadBackFromStore. GoogleTest builds a new fixture for each test,
// but passes of a loop inside one test share the rig, so what one pass stored is still there for
// the next.
class FilterDialogTest : public ::testing::Test {
  protected:
    // The window is the dialog's Qt parent, yet the unique_ptr owns it. Callers keep the pointer
    // in a local variable, so the dialog is destroyed before the rig and takes itself off the
    // parent's child list; the window never deletes it a second time.
    std::unique_ptr<frmFilter> Open() {
        return std::make_unique<frmFilter>(rig.window->DialogSetupNow(), rig.window.get());
    }

    // Searches the whole widget tree below the dialog, by type and object name together, so a
    // control of another class counts as not found. A miss is recorded with EXPECT, because ASSERT
    // cannot be used in a function that returns a value, and null is returned.
    template <class T>
    static T* Get(const QWidget& dialog, const QString& name) {
        T* found = dialog.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <class T>
    static T* Get(const QWidget& dialog, const char* name) {
        return Get<T>(dialog, QString::fromLatin1(name));
    }
    // QAbstractButton covers push buttons, check boxes and radio buttons alike. A click toggles a
    // check box from whatever state it is in, so its outcome depends on the settings the dialog
    // was opened with.
    static void Click(const QWidget& dialog, const char* name) {
        Get<QAbstractButton>(dialog, name)->click();
    }
    // Replaces the whole text in one step, without key presses; the text is not judged until a
    // test clicks cmdOK.
    static void TypeSize(const QWidget& dialog, const QString& text) {
        Get<QLineEdit>(dialog, "txtSize")->setText(text);
    }

    // The filter group as the per-user store now holds it.
    Settings ReadBackFromStore() {
        // Starts from fresh Settings instead of a copy of rig.settings, so a value that never
        // reached the store cannot pass by being read from memory.
        Settings stored;
        LoadFilterSettings(stored, rig.window->DialogSetupNow().store);
        return stored;
    }

    // Every control changed from the defaults, none of them confirmed.
    static void ChangeEveryControl(const QWidget& dialog) {
        // These clicks toggle. From the defaults the name filter goes off and the size filter on,
        // which is the {false, true, false, false} that WhatTheUserSetsIsStored expects. A second
        // call on the same dialog would switch the check boxes back. DTPickMax, chkDate, chkAttr
        // and chkSkipFiltered are not touched here.
        Click(dialog, "chkName");
        Click(dialog, "chkSize");
        Get<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("*.txt"));
        // Index 1 is the "at most" entry, so OK stores FilterSizeMin as false.
        Get<QComboBox>(dialog, "cmbSize")->setCurrentIndex(1);
        TypeSize(dialog, QStringLiteral("64"));
        Get<QDateTimeEdit>(dialog, "DTPickMin")->setDateTime(LocalMidnight(2001, 2, 3));
        // The digit is the attribute's index in Settings::Attr, and chkY is the column for Set;
        // row 2 is the one read back as kAttrHidden.
        Click(dialog, "chkY2");
        Click(dialog, "optDate");
        Click(dialog, "optZA");
        Get<QLineEdit>(dialog, "txtSkip")->setText(QStringLiteral("@eaDir, .snapshot"));
        // From the defaults this switches OneFileSystem on, and the next click switches
        // SkipSystemFolders off.
        Click(dialog, "chkOneFs");
        Click(dialog, "chkSkipSystem");
    }

    WindowRig rig;
};

// Builds the object name of one radio button in the attribute grid: column "chkY" and row 2 give
// "chkY2".
QString AttrButton(const char* column, int row) {
    return QString::fromLatin1(column) + QString::number(row);
}

// Expected texts are looked up in the rig's own message table, so the test ties each control to
// its message id and does not depend on the wording.
TEST_F(FilterDialogTest, EveryTextComesFromTheLanguage) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zorvel - Filter"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmFilter"));
    const struct {
        const char* control;
        int message;
    } texts[] = {
        {"chkName", kMsgNameFilter},       {"chkSize", kMsgSizeFilter},
        {"Label2", kMsgSizeFilterUnit},    {"chkDate", kMsgDateFilter},
        {"Label1", kMsgBetween},           {"Label3", kMsgAnd},
        {"chkAttr", kMsgAttributesFilter}, {"Label19", kMsgAttrSet},
        {"Label20", kMsgAttrEither},       {"Label21", kMsgAttrClear},
        {"Label13", kMsgArchive},          {"Label18", kMsgReadOnly},
        {"Label17", kMsgHidden},           {"Label16", kMsgSystem},
        {"Label15", kMsgDirectoryAttr},    {"Label23", kMsgOrderBy},
        {"optName", kMsgNameHead},         {"optExt", kMsgExtension},
        {"optDOS", kMsgShortNameHead},     {"optSize", kMsgSizeColumn},
        {"optDate", kMsgDateHead},         {"optAZ", kMsgAscending},
        {"optZA", kMsgDescending},         {"cmdOK", kMsgOK},
        {"cmdCancel", kMsgCancel},
    };
    const MessageTable& m = rig.language.messages;
    for (const auto& t : texts) {
        // The table mixes labels and buttons, so each control is fetched as a plain QWidget and
        // its class decides below how the text is read.
        QWidget* control = Get<QWidget>(*dialog, t.control);
        ASSERT_NE(control, nullptr);
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(label->text(), m.msg(t.message)) << t.control;
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), m.msg(t.message))
                << t.control;
    }
    auto* cmbSize = Get<QComboBox>(*dialog, "cmbSize");
    // The order of the two entries matters as much as their texts: index 0 stands for
    // FilterSizeMin true and index 1 for false.
    ASSERT_EQ(cmbSize->count(), 2);
    EXPECT_EQ(cmbSize->itemText(0), m.msg(kMsgAtLeast));
    EXPECT_EQ(cmbSize->itemText(1), m.msg(kMsgAtMost));

    // No control is left with a message number instead of its text.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("**")))
            << label->objectName().toStdString();
    // The search takes in the buttons that the table above leaves out, such as chkOneFs and
    // chkSkipSystem.
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->text().contains(QStringLiteral("**")))
            << button->objectName().toStdString();
}

TEST_F(FilterDialogTest, EachAttributeRowShowsAndStoresItsTriState) {
    // 3 is no tri-state: the row shows nothing and OK makes it 0.
    const struct {
        // A plain int, so that 3, which is none of the three states, can be put into the settings
        // with a cast.
        int value;
        const char* checked;  // nullptr: no button of the row
        AttrState stored;
    } cases[] = {
        {0, "chkN", AttrState::Clear},
        {1, "chkY", AttrState::Set},
        {2, "chkX", AttrState::Either},
        {3, nullptr, AttrState::Clear},
    };
    for (int row = 0; row < kAttrCount; ++row) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "row " << row << " value " << c.value);
            rig.settings.Attr[static_cast<std::size_t>(row)] = static_cast<AttrState>(c.value);
            auto dialog = Open();
            for (const char* column : {"chkY", "chkX", "chkN"}) {
                // The null test comes first, as the row without a button has no name to compare.
                // QLatin1String makes this a comparison of text, not of pointers.
                const bool expected = c.checked && QLatin1String(c.checked) == column;
                EXPECT_EQ(Get<QRadioButton>(*dialog, AttrButton(column, row))->isChecked(),
                          expected)
                    << column;
            }
            // OK is clicked with nothing changed, so the stored value comes from the button that
            // opening the dialog checked, or from none being checked.
            Click(*dialog, "cmdOK");
            EXPECT_EQ(rig.settings.Attr[static_cast<std::size_t>(row)], c.stored);
            // Compares all rows, not just the current one, so a row written to the wrong place in
            // the store shows up too.
            EXPECT_EQ(ReadBackFromStore().Attr, rig.settings.Attr);
        }
    }
}

// The number behind each button does not follow the order of the list below: optExt is second
// there but stores 5. Numbers without a button, here 7, 0 and -1, check nothing and are stored as
// 0.
TEST_F(FilterDialogTest, OrderButtonsShowAndStoreOrderBy) {
    const struct {
        std::int16_t value;
        const char* checked;  // nullptr: no order button
        std::int16_t stored;
    } cases[] = {
        {1, "optName", 1}, {2, "optDOS", 2}, {3, "optSize", 3}, {4, "optDate", 4},
        {5, "optExt", 5},  {7, nullptr, 0},  {0, nullptr, 0},   {-1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        rig.settings.OrderBy = static_cast<SortOrder>(c.value);
        auto dialog = Open();
        for (const char* order : {"optName", "optExt", "optDOS", "optSize", "optDate"}) {
            const bool expected = c.checked && QLatin1String(c.checked) == order;
            EXPECT_EQ(Get<QRadioButton>(*dialog, order)->isChecked(), expected) << order;
        }
        Click(*dialog, "cmdOK");
        EXPECT_EQ(static_cast<int>(rig.settings.OrderBy), c.stored);
        // Reads the raw stored entry, without going through LoadFilterSettings. The cases share
        // one store, so the pass for 7 must really write its 0 over the 5 left by the pass before
        // it.
        EXPECT_EQ(
            rig.window->DialogSetupNow()
                .store.ReadUserSetting(kAppName, kUserSection, QStringLiteral("OrderBy"), QString())
                .toInt(),
            c.stored);
    }
}

TEST_F(FilterDialogTest, SwitchesTextsDatesAndDirectionShowAndStoreAsTheyAre) {
    // Two opposite sets of values, each loaded and stored back by OK.
    Settings first;
    // The four switches are in the order name, size, date, attributes, which is also the order of
    // the switches array below.
    first.Filter = {true, true, true, true};
    first.FilterName = QStringLiteral("*.txt");
    first.FilterSizeMin = true;
    first.FilterSize = 1234;
    // The odd seconds are deliberate test data: after OK the setting must still hold 23:58:17, not
    // a time cut to the minute.
    first.FilterDateMin = QDateTime(QDate(1999, 12, 31), QTime(23, 58, 17));
    first.FilterDateMax = QDateTime(QDate(2030, 6, 1), QTime(7, 5));
    first.OrderAZ = true;
    Settings second;
    second.Filter = {false, false, false, false};
    second.FilterName = QString();  // stored empty, as typed
    second.FilterSizeMin = false;
    // A negative size is a valid whole number here; it is shown as "-7" and stored unchanged.
    second.FilterSize = -7;
    second.FilterDateMin = LocalMidnight(2020, 1, 1);  // after the end: kept
    second.FilterDateMax = LocalMidnight(1985, 3, 4);
    second.OrderAZ = false;

    // The second set runs on a rig that already holds the first, so each false or empty value has
    // to replace a true or filled one, in memory and in the store.
    for (const Settings& values : {first, second}) {
        SCOPED_TRACE(values.FilterName.toStdString());
        Settings& s = rig.settings;
        s.Filter = values.Filter;
        s.FilterName = values.FilterName;
        s.FilterSizeMin = values.FilterSizeMin;
        s.FilterSize = values.FilterSize;
        s.FilterDateMin = values.FilterDateMin;
        s.FilterDateMax = values.FilterDateMax;
        s.OrderAZ = values.OrderAZ;
        auto dialog = Open();
        const char* switches[] = {"chkName", "chkSize", "chkDate", "chkAttr"};
        for (std::size_t i = 0; i < kFilterSwitchCount; ++i)
            EXPECT_EQ(Get<QCheckBox>(*dialog, switches[i])->isChecked(), values.Filter[i]);
        EXPECT_EQ(Get<QLineEdit>(*dialog, "txtName")->text(), values.FilterName);
        // The combo box index runs against the flag: "at least" is true in the setting but entry 0
        // in the list.
        EXPECT_EQ(Get<QComboBox>(*dialog, "cmbSize")->currentIndex(), values.FilterSizeMin ? 0 : 1);
        // QString::number puts in no group separators, so 1234 must appear as "1234", although the
        // box also accepts "1,024" when typed.
        EXPECT_EQ(Get<QLineEdit>(*dialog, "txtSize")->text(), QString::number(values.FilterSize));
        EXPECT_EQ(Get<QDateTimeEdit>(*dialog, "DTPickMin")->dateTime(), values.FilterDateMin);
        EXPECT_EQ(Get<QDateTimeEdit>(*dialog, "DTPickMax")->dateTime(), values.FilterDateMax);
        EXPECT_EQ(Get<QRadioButton>(*dialog, "optAZ")->isChecked(), values.OrderAZ);
        EXPECT_EQ(Get<QRadioButton>(*dialog, "optZA")->isChecked(), !values.OrderAZ);

        Click(*dialog, "cmdOK");
        EXPECT_EQ(s.Filter, values.Filter);
        EXPECT_EQ(s.FilterName, values.FilterName);
        EXPECT_EQ(s.FilterSizeMin, values.FilterSizeMin);
        EXPECT_EQ(s.FilterSize, values.FilterSize);
        EXPECT_EQ(s.FilterDateMin, values.FilterDateMin);  // time of day kept
        EXPECT_EQ(s.FilterDateMax, values.FilterDateMax);
        EXPECT_EQ(s.OrderAZ, values.OrderAZ);

        const Settings stored = ReadBackFromStore();
        EXPECT_EQ(stored.Filter, values.Filter);
        EXPECT_EQ(stored.FilterName, values.FilterName);
        EXPECT_EQ(stored.FilterSizeMin, values.FilterSizeMin);
        EXPECT_EQ(stored.FilterSize, values.FilterSize);
        // For the store only the day is compared, while the time of day is checked just on the
        // settings in memory above.
        EXPECT_EQ(stored.FilterDateMin.date(), values.FilterDateMin.date());
        EXPECT_EQ(stored.FilterDateMax.date(), values.FilterDateMax.date());
        EXPECT_EQ(stored.OrderAZ, values.OrderAZ);
    }
}

TEST_F(FilterDialogTest, WhatTheUserSetsIsStored) {
    auto dialog = Open();
    ChangeEveryControl(*dialog);
    // A pattern with an unclosed bracket is taken as typed.
    Get<QLineEdit>(*dialog, "txtName")->setText(QStringLiteral("[ab*"));
    // ChangeEveryControl leaves the end date alone, so it is set here, with a time of day that
    // must come through OK.
    const QDateTime evening(QDate(2024, 5, 6), QTime(21, 30));
    Get<QDateTimeEdit>(*dialog, "DTPickMax")->setDateTime(evening);
    Click(*dialog, "cmdOK");

    const Settings& s = rig.settings;
    EXPECT_EQ(s.Filter, (std::array<bool, kFilterSwitchCount>{false, true, false, false}));
    EXPECT_EQ(s.FilterName, QStringLiteral("[ab*"));
    EXPECT_FALSE(s.FilterSizeMin);
    EXPECT_EQ(s.FilterSize, 64);
    EXPECT_EQ(s.FilterDateMin, LocalMidnight(2001, 2, 3));
    EXPECT_EQ(s.FilterDateMax, evening);
    EXPECT_EQ(s.Attr[kAttrHidden], AttrState::Set);
    EXPECT_EQ(s.OrderBy, SortOrder::Date);
    EXPECT_FALSE(s.OrderAZ);
    EXPECT_EQ(s.SkipFolders, QStringLiteral("@eaDir, .snapshot"));
    EXPECT_TRUE(s.OneFileSystem);
    EXPECT_FALSE(s.SkipSystemFolders);
    EXPECT_EQ(ReadBackFromStore().FilterName, QStringLiteral("[ab*"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The folders the walk leaves out or does not enter: two opposite sets,
// each shown, stored by OK and read back from the store; the captions are
// the language's, each with a shortcut letter, the text box named by its.
TEST_F(FilterDialogTest, TheWalksFoldersShowAndStoreAsTheyAre) {
    // Each of the four values differs from what the second set holds, so neither pass can succeed
    // on values left over from the other or from the start.
    Settings first;
    first.SkipFolders = QStringLiteral("@eaDir, #recycle, lost+found");
    first.SkipFilteredFolders = true;
    first.OneFileSystem = true;
    first.SkipSystemFolders = false;
    Settings second;  // the defaults
    for (const Settings& values : {first, second}) {
        SCOPED_TRACE(values.SkipFolders.toStdString());
        Settings& s = rig.settings;
        s.SkipFolders = values.SkipFolders;
        s.SkipFilteredFolders = values.SkipFilteredFolders;
        s.OneFileSystem = values.OneFileSystem;
        s.SkipSystemFolders = values.SkipSystemFolders;
        auto dialog = Open();
        EXPECT_EQ(Get<QLineEdit>(*dialog, "txtSkip")->text(), values.SkipFolders);
        EXPECT_EQ(Get<QCheckBox>(*dialog, "chkSkipFiltered")->isChecked(),
                  values.SkipFilteredFolders);
        EXPECT_EQ(Get<QCheckBox>(*dialog, "chkOneFs")->isChecked(), values.OneFileSystem);
        EXPECT_EQ(Get<QCheckBox>(*dialog, "chkSkipSystem")->isChecked(), values.SkipSystemFolders);
        Click(*dialog, "cmdOK");
        // The braces make copies, so the same four checks run first on the settings in memory and
        // then on what the store gives back.
        for (const Settings& got : {Settings(s), ReadBackFromStore()}) {
            EXPECT_EQ(got.SkipFolders, values.SkipFolders);
            EXPECT_EQ(got.SkipFilteredFolders, values.SkipFilteredFolders);
            EXPECT_EQ(got.OneFileSystem, values.OneFileSystem);
            EXPECT_EQ(got.SkipSystemFolders, values.SkipSystemFolders);
        }
    }
    auto dialog = Open();
    const MessageTable& m = rig.language.messages;
    const std::pair<const char*, int> captions[] = {{"lblSkip", kMsgSkipFolders},
                                                    {"chkSkipFiltered", kMsgSkipFilteredFolders},
                                                    {"chkOneFs", kMsgOneFileSystem},
                                                    {"chkSkipSystem", kMsgSkipSystemFolders}};
    for (const auto& [name, message] : captions) {
        QWidget* control = Get<QWidget>(*dialog, name);
        const auto* label = qobject_cast<QLabel*>(control);
        // Only lblSkip is a label; the other three captions are the check boxes' own texts.
        const QString text =
            label ? label->text() : qobject_cast<QAbstractButton*>(control)->text();
        EXPECT_TRUE(text.contains(u'&')) << name;
        // The dialog adds the shortcut mark, the message itself has none, so the mark is removed
        // before comparing. The copy is needed because remove() changes the string it is called
        // on.
        EXPECT_EQ(QString(text).remove(u'&'), m.msg(message)) << name;
    }
    EXPECT_EQ(Get<QLabel>(*dialog, "lblSkipExample")->text(), m.msg(kMsgSkipFoldersExample));
    EXPECT_EQ(Get<QLineEdit>(*dialog, "txtSkip")->accessibleName(),
              SpokenCaption(m.msg(kMsgSkipFolders)));
    // A label can pass its shortcut letter on only through a buddy: without this link the letter
    // would not move the focus to the text box.
    EXPECT_EQ(Get<QLabel>(*dialog, "lblSkip")->buddy(), Get<QWidget>(*dialog, "txtSkip"));
}

// A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Blanks around the
// number and the locale's group separator are accepted, so " 1,024 " gives 1024. Both ends of the
// 32-bit range are still valid.
TEST_F(FilterDialogTest, SizeIsReadInTheLocaleWithHalvesToEven) {
    const struct {
        const char* typed;
        std::int32_t stored;
    } cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {" 1,024 ", 1024},
        {"0.49", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto dialog = Open();
        TypeSize(*dialog, QString::fromLatin1(c.typed));
        Click(*dialog, "cmdOK");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(rig.settings.FilterSize, c.stored);
        EXPECT_EQ(ReadBackFromStore().FilterSize, c.stored);
    }
    // The rig collects the messages of all passes, so this one check shows that no case raised a
    // warning.
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST_F(FilterDialogTest, SizeThatIsNoWholeNumberKeepsTheDialogOpenAndStoresNothing) {
    const Settings before = rig.settings;
    const QString label = rig.Label("lblFilter")->text();
    auto dialog = Open();
    // The dialog has to be visible from the start, or the later checks that it stayed open and
    // then closed would mean nothing.
    dialog->show();
    // Called once, before the loop, since its clicks toggle; inside the loop every second pass
    // would undo them. The passes change only the size text.
    ChangeEveryControl(*dialog);
    // The last text fails only because of rounding: 2147483647.5 is a tie, its even neighbour is
    // 2147483648, and that is one more than 32 bits can hold.
    for (const char* typed : {"", "abc", "99999999999", "12kb", "2147483647.5"}) {
        SCOPED_TRACE(typed);
        // Cleared on each pass, so the count of one below belongs to this text alone.
        rig.dialogs.messages.clear();
        TypeSize(*dialog, QString::fromLatin1(typed));
        // click() does not move the focus. Without this step the focus would still be in txtSize
        // from the refusal before, and the focus check below would prove nothing.
        Get<QWidget>(*dialog, "cmdOK")->setFocus();
        Click(*dialog, "cmdOK");

        ASSERT_EQ(rig.dialogs.messages.size(), 1u);
        EXPECT_EQ(rig.dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(rig.dialogs.messages[0].text, rig.language.messages.msg(kMsgSizeNotWhole));
        EXPECT_TRUE(dialog->isVisible());
        // Rejected is also the result of a dialog that has not finished, so it agrees with the
        // dialog still being open.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->focusWidget(), Get<QWidget>(*dialog, "txtSize"));
        EXPECT_TRUE(rig.settings == before);
        // The default "none" comes back only when the key does not exist, which shows that nothing
        // was written, not even an unchanged value.
        EXPECT_EQ(rig.window->DialogSetupNow().store.ReadUserSetting(
                      kAppName, kUserSection, QStringLiteral("Filter"), QStringLiteral("none")),
                  QStringLiteral("none"));
        EXPECT_EQ(rig.Label("lblFilter")->text(), label);
    }

    // Mended, OK goes through with every change.
    TypeSize(*dialog, QStringLiteral("5"));
    // The same dialog is used on, so the name pattern set before the refusals must still be in its
    // box and be stored now.
    Click(*dialog, "cmdOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.settings.FilterSize, 5);
    EXPECT_EQ(rig.settings.FilterName, QStringLiteral("*.txt"));
    EXPECT_EQ(ReadBackFromStore().FilterSize, 5);
}

TEST_F(FilterDialogTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    const struct {
        const char* how;
        std::function<void(frmFilter&)> close;
    } ways[] = {
        {"cmdCancel", [](frmFilter& d) { Click(d, "cmdCancel"); }},
        {"Escape", [](frmFilter& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](frmFilter& d) { d.close(); }},
    };
    // The label still shows what the window last made of the settings.
    rig.settings.Filter[kFilterSize] = true;
    // The setting was changed behind the window's back. Making the label again brings both into
    // step, so a label that differs later can only come from the dialog.
    rig.window->MakeFilterLabel();
    const Settings before = rig.settings;
    const QString label = rig.Label("lblFilter")->text();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        auto dialog = Open();
        // A dialog that was never shown would pass the isVisible check below without having been
        // closed.
        dialog->show();
        ChangeEveryControl(*dialog);
        way.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(rig.settings == before);
        EXPECT_EQ(rig.Label("lblFilter")->text(), label);
        // All three ways share one store, and the key must still be missing after each of them.
        EXPECT_EQ(rig.window->DialogSetupNow().store.ReadUserSetting(
                      kAppName, kUserSection, QStringLiteral("FilterName"), QStringLiteral("none")),
                  QStringLiteral("none"));
    }
}

TEST_F(FilterDialogTest, OkWithoutChangeStoresTheSameValuesAndRefreshesTheSummary) {
    Settings& s = rig.settings;
    s.Filter = {true, true, false, true};
    s.FilterName = QStringLiteral("*.cpp");
    s.FilterSizeMin = false;
    s.FilterSize = 300;
    s.Attr = {AttrState::Set, AttrState::Clear, AttrState::Either, AttrState::Clear,
              AttrState::Set};
    s.OrderBy = SortOrder::Size;
    s.OrderAZ = false;
    const Settings before = s;
    // The settings above were changed without MakeFilterLabel, so the label still describes the
    // old ones; that makes a refresh by OK visible.
    const QString stale = rig.Label("lblFilter")->text();
    auto dialog = Open();
    Click(*dialog, "cmdOK");

    EXPECT_TRUE(s == before);
    const QString refreshed = rig.Label("lblFilter")->text();
    EXPECT_NE(refreshed, stale);
    EXPECT_TRUE(refreshed.contains(QStringLiteral("*.cpp")));
    // Making the label once more must change nothing: the text that OK left is the one the window
    // makes itself from these settings.
    rig.window->MakeFilterLabel();
    EXPECT_EQ(rig.Label("lblFilter")->text(), refreshed);

    const Settings stored = ReadBackFromStore();
    EXPECT_EQ(stored.Filter, before.Filter);
    EXPECT_EQ(stored.FilterName, before.FilterName);
    EXPECT_EQ(stored.FilterSizeMin, before.FilterSizeMin);
    EXPECT_EQ(stored.FilterSize, before.FilterSize);
    EXPECT_EQ(stored.FilterDateMin, before.FilterDateMin);
    EXPECT_EQ(stored.FilterDateMax, before.FilterDateMax);
    EXPECT_EQ(stored.Attr, before.Attr);
    EXPECT_EQ(stored.OrderBy, before.OrderBy);
    EXPECT_EQ(stored.OrderAZ, before.OrderAZ);
}

TEST_F(FilterDialogTest, AStoreThatCannotBeWrittenIsReportedAndTheFilterStillTakesEffect) {
    // The config home is a file, so no folder can be made in it.
    const QString blocker = rig.work.Write(QStringLiteral("not-a-folder"), "x");
    // The path lies below a plain file, so creating its folder fails whatever the user's
    // permissions are.
    IniUserStore user(blocker + QStringLiteral("/Zorvel"));
    SettingsStore unwritable(user);
    const DialogSetup window = rig.window->DialogSetupNow();
    // Takes over each member of the window's own setup except the store. The values are given by
    // position, so they must follow the order in which DialogSetup declares its members. The two
    // store objects are declared before the dialog and so outlive it.
    const DialogSetup setup{window.settings, unwritable,          window.messages,
                            window.dialogs,  window.mainWindow,   window.showHelp,
                            window.printer,  window.programFolder};
    frmFilter dialog(setup, rig.window.get());
    dialog.show();
    Get<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("*.md"));
    Click(dialog, "cmdOK");

    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_FALSE(rig.dialogs.messages[0].text.isEmpty());
    // Unlike a refused size, a failed write does not hold the dialog open: the new pattern is
    // already in the settings and in the label, and only the store lacks it.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rig.settings.FilterName, QStringLiteral("*.md"));
    EXPECT_TRUE(rig.Label("lblFilter")->text().contains(QStringLiteral("*.md")));
}

TEST_F(FilterDialogTest, DatePickersShowFourDigitYearsAndKeepWhatTheyCannotShow) {
    // A start before the first day the picker knows stays as it was.
    const QDateTime ancient(QDate(50, 7, 1), QTime(12, 0));
    // The picker cannot show the year 50, so taking its date back on OK would move the start; the
    // setting has to keep the date it was loaded with.
    rig.settings.FilterDateMin = ancient;
    auto dialog = Open();
    for (const char* name : {"DTPickMin", "DTPickMax"}) {
        auto* picker = Get<QDateTimeEdit>(*dialog, name);
        EXPECT_TRUE(picker->calendarPopup()) << name;
        EXPECT_TRUE(picker->displayFormat().contains(QStringLiteral("yyyy"))) << name;
    }
    // Only the start was set above, so the 2039 comes from the default end date and shows that the
    // year is written in full.
    EXPECT_TRUE(Get<QDateTimeEdit>(*dialog, "DTPickMax")->text().contains(QStringLiteral("2039")));
    Click(*dialog, "cmdOK");
    EXPECT_EQ(rig.settings.FilterDateMin, ancient);
}

TEST_F(FilterDialogTest, TheFilterButtonOpensTheDialogModallyAndF1AsksForHelp) {
    rig.window->show();
    QString opened;
    bool modal = false;
    bool ownedByTheWindow = false;
    // Queued before the click, because the click returns only when the modal dialog has closed.
    // The timer fires in the dialog's own event loop and looks at it from there.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        opened = dialog->objectName();
        modal = dialog->isModal();
        ownedByTheWindow = dialog->parentWidget() == rig.window.get();
        // Ends the modal loop; without it rig.Click below would not return.
        Click(*dialog, "cmdCancel");
    });
    rig.Click("cmdFilter");
    // The findings were copied out while the dialog was open. Had the timer found no dialog, the
    // name would be empty and both flags false.
    EXPECT_EQ(opened, QStringLiteral("frmFilter"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(ownedByTheWindow);

    int helpAsked = 0;
    DialogSetup setup = rig.window->DialogSetupNow();
    // Changes a copy of the setup, so only this dialog counts its help requests and the window
    // keeps its own handler.
    setup.showHelp = [&helpAsked] { ++helpAsked; };
    frmFilter dialog(setup, rig.window.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // The key goes to a text box, not to the dialog, so F1 has to work while a control inside has
    // the focus.
    QTest::keyClick(Get<QWidget>(dialog, "txtName"), Qt::Key_F1);
    EXPECT_EQ(helpAsked, 1);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace zorvel::test
