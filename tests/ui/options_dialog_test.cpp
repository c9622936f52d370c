// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog driven as a user would, on the shipped English texts,
// the rig's per-user store and, for the margin check, the test spooler's
// printer "Test" (strips of 4.23 mm, 1/6 inch, on every side).

#include "ui/options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "settings/message_ids.h"
#include "settings/settings_store.h"
#include "ui/help_window.h"
#include "ui/printer_dialog.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

class OptionsDialogTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, although they are declared at the end of the
    // class, so rig and program can be used here.
    OptionsDialogTest() { UsePrinter(nullptr); }

    // A new main window whose dialogs see printer (nullptr: none) and the
    // test's program folder.
    void UsePrinter(PrinterDevice* printer) {
        // MakeWindow comes first: the program folder belongs to the window, and a new window has
        // to be told about it again.
        rig.MakeWindow(printer);
        rig.window->SetProgramFolder(program.path());
    }

    std::unique_ptr<frmOptions> Open() {
        // The dialog is shown and not executed, so the call returns at once and the test goes on
        // while the dialog is open. It takes its setup from the window of this moment; a dialog
        // opened before UsePrinter would not know the new one.
        auto dialog = std::make_unique<frmOptions>(rig.window->DialogSetupNow(), rig.window.get());
        dialog->show();
        return dialog;
    }

    SettingsStore& Store() { return rig.window->DialogSetupNow().store; }
    // The default "(absent)" tells a key that was never written from one stored as an empty text.
    QString Stored(const char* key) {
        return Store().ReadUserSetting(kAppName, kUserSection, QString::fromLatin1(key),
                                       QStringLiteral("(absent)"));
    }
    void StoreLastTab(const QString& tab) {
        Store().WriteUserSetting(kAppName, kUserSection, QStringLiteral("LastTab"), tab);
    }

    template <typename T>
    static T* Find(const frmOptions& dialog, const char* name) {
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. A
        // wrong name or type is reported here, and the caller gets nullptr.
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QLineEdit* Box(const frmOptions& dialog, const char* name) {
        return Find<QLineEdit>(dialog, name);
    }
    // setText also works on a disabled box, so unlike Click this needs no page change and leaves
    // the selected tab as it is.
    static void Type(const frmOptions& dialog, const char* box, const QString& text) {
        Box(dialog, box)->setText(text);
    }
    // Only the selected page takes clicks: the control's page comes first.
    static void Click(const frmOptions& dialog, const char* button) {
        auto* control = Find<QAbstractButton>(dialog, button);
        ShowPageOf(dialog, control);
        control->click();
    }
    static void ShowPageOf(const frmOptions& dialog, QWidget* control) {
        auto* tabs = Find<QTabWidget>(dialog, "TabStrip");
        // Climbs from the control to the dialog. indexOf is -1 for everything but a page of the
        // tab widget, so for txtLeft the walk selects the page around it, while for cmdOK, which
        // lies on no page, the tab stays.
        for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
            if (const int page = tabs->indexOf(w); page >= 0)
                tabs->setCurrentIndex(page);
        }
    }
    // Counts from 1, as LastTab does: index 2 is tab 3.
    static int Tab(const frmOptions& dialog) {
        return Find<QTabWidget>(dialog, "TabStrip")->currentIndex() + 1;
    }
    QString Msg(int n) const { return rig.language.messages.msg(n); }

    WindowRig rig;
    TempFolder program;
};

TEST_F(OptionsDialogTest, ControlsTakeTheirTextsAndTheLegendKeepsItsSpacing) {
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zorvel - Options"));
    const auto* tabs = Find<QTabWidget>(*dialog, "TabStrip");
    ASSERT_EQ(tabs->count(), 4);
    // The four tab texts have consecutive message numbers. Index 2, for example, reads "&3 "
    // followed by message kMsgFirstOptionsTab + 2, and its page is Frame2.
    for (int tab = 0; tab < 4; ++tab) {
        // The tabs' numbers are their shortcuts.
        EXPECT_EQ(tabs->tabText(tab),
                  QStringLiteral("&%1 ").arg(tab + 1) + Msg(kMsgFirstOptionsTab + tab));
        EXPECT_EQ(tabs->widget(tab)->objectName(), QStringLiteral("Frame%1").arg(tab));
    }
    const struct {
        const char* control;
        int message;
    } captions[] = {
        {"cmdOK", kMsgOK},
        {"cmdCancel", kMsgCancel},
        {"cmdHelp", kMsgHelp},
        {"Label31", kMsgViewer},
        {"cmdBrowse", kMsgBrowse},
        {"Label10", kMsgWidth},
        {"Label32", kMsgChars},
        {"Label12", kMsgHeight},
        {"Label13", kMsgLines},
        {"Label2", kMsgDateFormat},
        {"Label1", kMsgMarginsUnit},
        {"optInches", kMsgInches},
        {"optMilimeter", kMsgMillimeter},
        {"chkExit", kMsgExitAfterPrinting},
        {"chkFF", kMsgFilesFirst},
        {"chkCapitalize", kMsgCapitalize},
        {"cmdPrinter", kMsgPrinter},
        {"Label27", kMsgLeftMargin},
        {"Label14", kMsgRightMargin},
        {"Label26", kMsgTopMargin},
        {"Label25", kMsgBottomMargin},
        {"Label29", kMsgOrientation},
        {"Label11", kMsgCopies},
        {"cmdFont", kMsgChooseFont},
        {"Label9", kMsgHeader},
        {"Label8", kMsgFooter},
        {"Label16", kMsgLanguageLabel},
        {"LabelMM1", kMsgUnitMm},
    };
    // In labels the "&" that marks a shortcut is removed on both sides, so it does not matter here
    // whether the dialog adds or drops one. Button texts have to match exactly.
    for (const auto& c : captions) {
        QWidget* control = Find<QWidget>(*dialog, c.control);
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(QString(label->text()).remove(u'&'), QString(Msg(c.message)).remove(u'&'))
                << c.control;
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), Msg(c.message)) << c.control;
    }
    // The number of spaces after each code differs, two or three, and is part of the expected
    // text.
    const struct {
        const char* label;
        const char* code;
        int message;
    } legend[] = {
        {"Label3", "%p  ", kMsgMacroDirectory},      {"Label4", "%f   ", kMsgMacroNameFilter},
        {"Label15", "%g  ", kMsgMacroFilter},        {"Label5", "%d  ", kMsgMacroDate},
        {"Label6", "%t   ", kMsgMacroTime},          {"Label7", "%n  ", kMsgMacroPageNumber},
        {"lblPageCount", "%c  ", kMsgMacroPageCount}};
    for (const auto& l : legend)
        EXPECT_EQ(Find<QLabel>(*dialog, l.label)->text(),
                  QString::fromLatin1(l.code) + Msg(l.message));
    EXPECT_TRUE(Find<QPushButton>(*dialog, "cmdOK")->isDefault());
    // The height of text output is neither shown nor editable.
    for (const char* hidden : {"Label12", "txtHeight", "Label13"}) {
        EXPECT_FALSE(Find<QWidget>(*dialog, hidden)->isVisibleTo(dialog.get())) << hidden;
        EXPECT_FALSE(Find<QWidget>(*dialog, hidden)->isEnabled()) << hidden;
    }
    // alignment() also holds the vertical flags; the mask leaves the horizontal ones for the
    // comparison.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "txtCopies")->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST_F(OptionsDialogTest, TheOptionsButtonOpensItModallyAndHelpShowsTheHelp) {
    QString opened;
    // The click on cmdOptions returns only when the modal dialog has closed, so the steps inside
    // it are queued beforehand and run in the dialog's own event loop. They have to end with
    // cmdCancel, or the click below would not come back.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<frmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = dialog->objectName();
        Click(*dialog, "cmdHelp");
        Click(*dialog, "cmdCancel");
    });
    rig.Click("cmdOptions");
    EXPECT_EQ(opened, QStringLiteral("frmOptions"));
    ASSERT_NE(rig.window->Help()->Window(), nullptr);
    // The help was opened from the options dialog but stays when that dialog closes.
    EXPECT_TRUE(rig.window->Help()->Window()->isVisible());
}

TEST_F(OptionsDialogTest, ControlsShowTheSettings) {
    // All changes are made before Open, which fills the controls from the settings.
    Settings& s = rig.settings;
    s.TextViewer = QStringLiteral("/usr/bin/less");
    s.TextWidth = 132;
    s.DateFormat = 2;
    s.ExitWhenDone = false;
    s.CapitalizeNames = true;
    s.MarginLeft = 12.5f;
    s.Port = false;
    s.PrinterCopies = 3;
    s.PrinterName = QStringLiteral("Second");
    s.FontName = QStringLiteral("Liberation Mono");
    s.FontSize = 11;
    const auto dialog = Open();
    EXPECT_EQ(Box(*dialog, "txtViewer")->text(), s.TextViewer);
    EXPECT_EQ(Box(*dialog, "txtWidth")->text(), QStringLiteral("132"));
    // The height, like the top margin and chkFF further down, is not set above and shows the value
    // the rig started with.
    EXPECT_EQ(Box(*dialog, "txtHeight")->text(), QStringLiteral("26"));
    EXPECT_EQ(Find<QComboBox>(*dialog, "cmbDate")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(*dialog, "cmbDate")->itemText(5), QStringLiteral("yyyy/mm/dd"));
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "optMilimeter")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "chkExit")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "chkFF")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "chkCapitalize")->isChecked());
    EXPECT_EQ(Find<QLabel>(*dialog, "lblPrinter")->text(), QStringLiteral("Second"));
    // Margins are shown without needless decimals: 12.5 as "12.5" and 15 as "15".
    EXPECT_EQ(Box(*dialog, "txtLeft")->text(), QStringLiteral("12.5"));
    EXPECT_EQ(Box(*dialog, "txtTop")->text(), QStringLiteral("15"));
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "optLand")->isChecked());
    EXPECT_EQ(Box(*dialog, "txtCopies")->text(), QStringLiteral("3"));
    EXPECT_EQ(Find<QLabel>(*dialog, "lblFont")->text(),
              QStringLiteral("Liberation Mono, 11 ") + Msg(kMsgPoints));
    EXPECT_EQ(Box(*dialog, "txtHeader")->text(), s.Header);
    EXPECT_EQ(Box(*dialog, "txtFooter")->text(), s.Footer);

    // The pictures select their orientation.
    ShowPageOf(*dialog, Find<QLabel>(*dialog, "picPort"));
    // The pictures are labels and have no click(), so a real mouse click is sent, for which their
    // page must be in front. Landscape is set at this point, so both clicks change something.
    QTest::mouseClick(Find<QLabel>(*dialog, "picPort"), Qt::LeftButton);
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "optPort")->isChecked());
    QTest::mouseClick(Find<QLabel>(*dialog, "picLand"), Qt::LeftButton);
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "optLand")->isChecked());
}

TEST_F(OptionsDialogTest, OpensOnTheStoredTabWithinTheFour) {
    const struct {
        const char* stored;
        int tab;
    } cases[] = {{"3", 3}, {"0", 1}, {"9", 4}, {"-2", 1}, {"two", 1}, {"", 1}};
    // Numbers outside 1 to 4 go to the nearest tab, 9 to 4 and -2 to 1, and text that is no number
    // opens the first. With "3" stored, tab 3 is open and Frame2 is the one enabled panel.
    for (const auto& c : cases) {
        StoreLastTab(QString::fromLatin1(c.stored));
        const auto dialog = Open();
        EXPECT_EQ(Tab(*dialog), c.tab) << c.stored;
        // Only the selected page's panel is enabled.
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(Find<QWidget>(*dialog, qPrintable(QStringLiteral("Frame%1").arg(frame)))
                          ->isEnabled(),
                      frame == c.tab - 1)
                << c.stored << " frame " << frame;
    }
}

TEST_F(OptionsDialogTest, EachTabIsAsHighAsItsPageNeeds) {
    const auto dialog = Open();
    auto* tabs = Find<QTabWidget>(*dialog, "TabStrip");
    std::vector<QSize> sizes;
    for (int tab = 0; tab < 4; ++tab) {
        tabs->setCurrentIndex(tab);
        // Without this the new size would wait for a layout event, which this test never lets the
        // event loop deliver.
        dialog->layout()->activate();
        sizes.push_back(dialog->size());
    }
    // The language page has one row; the general page many.
    EXPECT_LT(sizes[3].height(), sizes[0].height());
    for (const QSize& size : sizes)
        EXPECT_EQ(size.width(), sizes[0].width());
    // Going back has to give the first size again: the dialog shrinks and grows with the page and
    // does not just keep the largest height.
    tabs->setCurrentIndex(0);
    dialog->layout()->activate();
    EXPECT_EQ(dialog->size(), sizes[0]);
}

TEST_F(OptionsDialogTest, StartsOnTheFirstControlOfItsPage) {
    const struct {
        const char* stored;
        const char* first;
    } cases[] = {{"1", "txtViewer"}, {"4", "cmbLang"}};
    for (const auto& c : cases) {
        StoreLastTab(QString::fromLatin1(c.stored));
        const auto dialog = Open();
        // focusWidget() is the child that holds the focus within this dialog, so the check does
        // not depend on the dialog being the active window.
        ASSERT_NE(dialog->focusWidget(), nullptr) << c.stored;
        EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.first)) << c.stored;
    }
}

TEST_F(OptionsDialogTest, ChoosingAnotherLanguageSaysItTakesEffectAtTheNextStart) {
    // The language list is read from the program folder when the dialog opens, so the files have
    // to be there before.
    program.Write(QStringLiteral("english.ini"), "[Messages]\r\nLanguage=English\r\nFlag=1\r\n");
    program.Write(QStringLiteral("german.ini"), "[Messages]\r\nLanguage=Deutsch\r\nFlag=2\r\n");
    rig.settings.Language = QStringLiteral("english.ini");
    StoreLastTab(QStringLiteral("4"));
    const auto dialog = Open();
    auto* list = Find<QComboBox>(*dialog, "cmbLang");
    auto* note = Find<QLabel>(*dialog, "lblLangNote");
    EXPECT_EQ(note->text(), Msg(kMsgLanguageAtNextStart));
    EXPECT_FALSE(note->isVisible());
    const QSize size = dialog->size();
    // The items carry their file name as data, and the test picks them by it and not by the name
    // shown.
    list->setCurrentIndex(list->findData(QStringLiteral("german.ini")));
    EXPECT_TRUE(note->isVisible());
    // The fixed window had room for it from the start.
    EXPECT_EQ(dialog->size(), size);
    // The note may wrap. Its height has to suffice for its text at the width it got, or the last
    // line would be cut off.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    // Choosing the language in use hides the note again, so it depends on the difference from the
    // setting and not on the list having been touched.
    list->setCurrentIndex(list->findData(QStringLiteral("english.ini")));
    EXPECT_FALSE(note->isVisible());
}

TEST_F(OptionsDialogTest, EveryWayOfClosingRemembersTheTab) {
    // OK, Cancel, the Escape key and the window's close box.
    const std::function<void(frmOptions&)> closings[] = {
        [](frmOptions& d) { Click(d, "cmdOK"); },
        [](frmOptions& d) { Click(d, "cmdCancel"); },
        [](frmOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmOptions& d) { d.close(); },
    };
    int tab = 1;
    for (const auto& close : closings) {
        // Gives 2, 3, 4 and 1, so each round ends on another tab than the one before. A way of
        // closing that stored nothing would leave the old number and fail.
        tab = tab % 4 + 1;
        const auto dialog = Open();
        Find<QTabWidget>(*dialog, "TabStrip")->setCurrentIndex(tab - 1);
        close(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << tab;
        EXPECT_EQ(Stored("LastTab"), QString::number(tab));
        EXPECT_EQ(rig.settings.LastTab, tab);
    }
    // The OK round must pass its checks on the default values; a message would have kept that
    // dialog open.
    EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST_F(OptionsDialogTest, CtrlTabCyclesThroughThePagesBeforeAnyControlSeesIt) {
    const auto dialog = Open();
    // Keyboard focus takes effect only in the active window, so the test waits for that before it
    // uses setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto* tabs = Find<QTabWidget>(*dialog, "TabStrip");
    tabs->setCurrentIndex(3);
    QComboBox* language = Find<QComboBox>(*dialog, "cmbLang");
    language->setFocus();
    QTest::keyClick(language, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Tab(*dialog), 1);  // the last page is followed by the first
    EXPECT_TRUE(Find<QWidget>(*dialog, "Frame0")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(*dialog, "Frame3")->isEnabled());

    QLineEdit* viewer = Box(*dialog, "txtViewer");
    viewer->setFocus();
    // Qt reports Tab with Shift held as Key_Backtab, so this is what Ctrl+Shift+Tab looks like to
    // the dialog.
    QTest::keyClick(viewer, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Tab(*dialog), 4);  // the first page is preceded by the last
    QTest::keyClick(dialog.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Tab(*dialog), 3);
    // Starts on tab 3 and passes the end once, this time with the keys sent to the dialog itself
    // instead of a control.
    for (int expected : {4, 1, 2}) {
        QTest::keyClick(dialog.get(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Tab(*dialog), expected);
    }
    EXPECT_TRUE(Find<QWidget>(*dialog, "Frame1")->isEnabled());
}

TEST_F(OptionsDialogTest, TheUnitFollowsAtOnceAndOnlyCancelTakesItBack) {
    rig.settings.MarginLeft = 20;
    rig.settings.MarginRight = 15;
    const std::function<void(frmOptions&)> cancels[] = {
        [](frmOptions& d) { Click(d, "cmdCancel"); },
        [](frmOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    // The second round starts in millimetres only because the first Cancel put the unit back.
    for (const auto& cancel : cancels) {
        const auto dialog = Open();
        Click(*dialog, "optInches");
        EXPECT_TRUE(rig.settings.Inches);
        for (const char* unit : {"LabelMM1", "LabelMM2", "LabelMM3", "LabelMM4"})
            EXPECT_EQ(Find<QLabel>(*dialog, unit)->text(), Msg(kMsgUnitInch)) << unit;
        // The digits stay; they now mean inches.
        EXPECT_EQ(Box(*dialog, "txtLeft")->text(), QStringLiteral("20"));
        EXPECT_EQ(Box(*dialog, "txtRight")->text(), QStringLiteral("15"));
        cancel(*dialog);
        EXPECT_FALSE(rig.settings.Inches);
    }

    // The close box keeps the unit last chosen, for this run only.
    auto dialog = Open();
    Click(*dialog, "optInches");
    dialog->close();
    EXPECT_TRUE(rig.settings.Inches);
    EXPECT_EQ(rig.settings.MarginLeft, 20);
    // The unit is written to the store by OK alone; the close box leaves it in the settings of the
    // running program.
    EXPECT_EQ(Stored("Inches"), QStringLiteral("(absent)"));

    // And back to millimetres.
    dialog = Open();
    // The new dialog starts from the settings, which still say inches after the close box.
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "optInches")->isChecked());
    Click(*dialog, "optMilimeter");
    EXPECT_FALSE(rig.settings.Inches);
    EXPECT_EQ(Find<QLabel>(*dialog, "LabelMM3")->text(), Msg(kMsgUnitMm));
}

TEST_F(OptionsDialogTest, TheCatalogueSettingIsStoredButNeverWithAPassword) {
    const struct {
        const char* setting;
        bool refused;
    } cases[] = {
        {"", false},
        {"/srv/lists/catalogue.sqlite", false},
        {"host=db.example dbname=lists user=me", false},
        {"postgresql://me@db.example/lists", false},
        {"host=db.example password=s3cret dbname=lists", true},
        {"postgresql://me:s3cret@db.example/lists", true},
        {"postgresql://me@db.example/lists?PASSWORD=s3cret", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        rig.settings.Catalogue = QStringLiteral("before");
        rig.dialogs.messages.clear();
        const auto dialog = Open();
        EXPECT_EQ(Box(*dialog, "txtCatalogue")->text(), QStringLiteral("before"));
        Type(*dialog, "txtCatalogue", QString::fromLatin1(c.setting));
        Click(*dialog, "cmdOK");
        if (c.refused) {
            ASSERT_EQ(rig.dialogs.messages.size(), 1u);
            EXPECT_EQ(rig.dialogs.messages[0].text, Msg(kMsgCataloguePassword));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(rig.settings.Catalogue, QStringLiteral("before"));
            EXPECT_FALSE(Stored("Catalogue").contains(QStringLiteral("s3cret")));
        } else {
            EXPECT_TRUE(rig.dialogs.messages.empty());
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(rig.settings.Catalogue, QString::fromLatin1(c.setting));
            EXPECT_EQ(Stored("Catalogue"), QString::fromLatin1(c.setting));
        }
    }
}

// The margin check against the test printer, whose strips are 4.2328 mm.
class MarginCheckTest : public OptionsDialogTest {
  protected:
    // The base constructor has already made a window without a printer. This call replaces it, and
    // the printer member is ready by the time the body runs.
    MarginCheckTest() { UsePrinter(&printer); }

    PdfPrinterDevice printer{MakeCupsSpooler()};
};

TEST_F(MarginCheckTest, YesLiftsTheSmallMarginsAndKeepsTheDialogOpen) {
    const auto dialog = Open();
    // Both values lie below the strip of 4.2328 mm, 4.2 only just, and both go up to the next
    // whole millimetre, 5. The boxes not typed in keep their values, which are large enough.
    Type(*dialog, "txtLeft", QStringLiteral("2"));
    Type(*dialog, "txtBottom", QStringLiteral("4.2"));
    rig.dialogs.yesNoCancel = {Answer::Yes};
    Click(*dialog, "cmdOK");

    ASSERT_EQ(rig.dialogs.questions.size(), 1);
    EXPECT_EQ(rig.dialogs.questions[0], Msg(kMsgMarginsTooSmall) + u'\n' + Msg(kMsgRaiseMargins));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Box(*dialog, "txtLeft")->text(), QStringLiteral("5"));
    EXPECT_EQ(Box(*dialog, "txtBottom")->text(), QStringLiteral("5"));
    EXPECT_EQ(Box(*dialog, "txtRight")->text(), QStringLiteral("20"));  // already enough
    EXPECT_EQ(rig.settings.MarginLeft, 20);                             // nothing stored yet
    EXPECT_EQ(Stored("MarginLeft"), QStringLiteral("(absent)"));

    // The lifted margins pass.
    Click(*dialog, "cmdOK");
    // Still one question: 5 is more than 4.2328, so this OK passes the check and stores the
    // margins.
    EXPECT_EQ(rig.dialogs.questions.size(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rig.settings.MarginLeft, 5);
    EXPECT_EQ(rig.settings.MarginBottom, 5);
    EXPECT_NE(Stored("MarginLeft"), QStringLiteral("(absent)"));
}

TEST_F(MarginCheckTest, InInchesTheMarginsRiseToTheNextHundredth) {
    rig.settings.Inches = true;
    const auto dialog = Open();
    for (const char* box : {"txtLeft", "txtRight", "txtTop"})
        Type(*dialog, box, QStringLiteral("1"));
    // Only this margin is too small. The strip of 4.2328 mm is 0.1666 inch, which rises to 0.17;
    // the three margins of 1 inch are well above it.
    Type(*dialog, "txtBottom", QStringLiteral("0.1"));
    rig.dialogs.yesNoCancel = {Answer::Yes};
    Click(*dialog, "cmdOK");
    EXPECT_EQ(Box(*dialog, "txtBottom")->text(), QStringLiteral("0.17"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MarginCheckTest, NoStoresTheMarginsAsTypedAndCancelKeepsEverything) {
    auto dialog = Open();
    Type(*dialog, "txtLeft", QStringLiteral("2"));
    // Cancel answers the question and not the dialog: it stays open, the box keeps the 2 and the
    // setting its 20.
    rig.dialogs.yesNoCancel = {Answer::Cancel};
    Click(*dialog, "cmdOK");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Box(*dialog, "txtLeft")->text(), QStringLiteral("2"));
    EXPECT_EQ(rig.settings.MarginLeft, 20);

    // Nothing was remembered from the first answer, so the same margin raises the question again,
    // which makes two.
    rig.dialogs.yesNoCancel = {Answer::No};
    Click(*dialog, "cmdOK");
    EXPECT_EQ(rig.dialogs.questions.size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.settings.MarginLeft, 2);

    // Margins the printer can reach are not questioned.
    dialog = Open();
    // 4.5 is above the strip and is kept as typed. Whole millimetres are used only when a margin
    // has to be lifted.
    Type(*dialog, "txtLeft", QStringLiteral("4.5"));
    Click(*dialog, "cmdOK");
    EXPECT_EQ(rig.dialogs.questions.size(), 2);
    EXPECT_FLOAT_EQ(rig.settings.MarginLeft, 4.5f);
}

TEST_F(OptionsDialogTest, WithoutAPrinterTheMarginsAreNotCheckedAndThePrinterButtonWarns) {
    const auto dialog = Open();
    Click(*dialog, "cmdPrinter");
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(rig.dialogs.messages[0].text, Msg(kMsgNoPrinter));

    // A margin of 0 would be below the strips of the test printer, but this window has no printer
    // to ask for them, so OK takes it without a question.
    Type(*dialog, "txtLeft", QStringLiteral("0"));
    Click(*dialog, "cmdOK");
    EXPECT_TRUE(rig.dialogs.questions.isEmpty());
    EXPECT_EQ(rig.settings.MarginLeft, 0);
}

TEST_F(MarginCheckTest, ThePrinterButtonOpensThePrinterDialogAndShowsItsChoice) {
    rig.settings.PrinterName = QStringLiteral("Test");
    const auto dialog = Open();
    auto* label = Find<QLabel>(*dialog, "lblPrinter");
    // "Second" is chosen in the printer dialog, which is left with Cancel and
    // then with OK.
    for (const char* button : {"cmdCancel", "cmdOK"}) {
        QStringList printers;
        // The printer dialog is modal and holds up the click below, so its steps are queued first.
        // The captured locals are still alive when they run, because the click does not return
        // before.
        QTimer::singleShot(0, [&] {
            QWidget* printerDialog = QApplication::activeModalWidget();
            ASSERT_NE(printerDialog, nullptr);
            ASSERT_EQ(printerDialog->objectName(), QStringLiteral("frmPrinter"));
            auto* list = printerDialog->findChild<QComboBox*>(QStringLiteral("cmbPrinter"));
            for (int i = 0; i < list->count(); ++i)
                printers.append(list->itemText(i));
            list->setCurrentIndex(list->findText(QStringLiteral("Second")));
            printerDialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        Click(*dialog, "cmdPrinter");
        EXPECT_EQ(printers.size(), 5) << button;  // the spooler's queues
        // Whichever button closed the printer dialog, the label has to agree with the setting.
        // That "Second" arrives there is checked after the round with OK.
        EXPECT_EQ(label->text(), rig.settings.PrinterName) << button;
    }
    EXPECT_EQ(label->text(), QStringLiteral("Second"));
    EXPECT_TRUE(rig.dialogs.messages.empty());

    // The choice stays when the options are cancelled, but is not stored.
    Click(*dialog, "cmdCancel");
    // The printer dialog's OK writes to the settings directly, so Cancel here does not take the
    // printer back as it does the unit.
    EXPECT_EQ(rig.settings.PrinterName, QStringLiteral("Second"));
    EXPECT_EQ(Stored("PrinterName"), QStringLiteral("(absent)"));
}

TEST_F(OptionsDialogTest, OkReadsEachBoxAsItsSettingNeeds) {
    const struct {
        const char* copies;
        int storedCopies;
        const char* width;
        int storedWidth;
    } cases[] = {
        {"0", 1, "80 chars", 80}, {"1500", 999, "132", 132}, {"2.5", 2, " 100.4", 100},
        {"3.5", 4, "99.5", 100},  {"", 1, "120x", 120},      {"many", 1, "1e2", 100},
        {"-4", 1, "37", 37},
    };
    // Copies are kept within 1 and 999, and an empty box or a word gives 1. Halves go to the even
    // number: 2.5 becomes 2, 3.5 becomes 4 and 99.5 becomes 100. The width takes the number at the
    // start of the text, so "80 chars" is 80, and "1e2" is read with its exponent as 100.
    for (const auto& c : cases) {
        const auto dialog = Open();
        Type(*dialog, "txtCopies", QString::fromLatin1(c.copies));
        Type(*dialog, "txtWidth", QString::fromLatin1(c.width));
        Click(*dialog, "cmdOK");
        EXPECT_FALSE(dialog->isVisible()) << c.copies << " " << c.width;
        EXPECT_EQ(rig.settings.PrinterCopies, c.storedCopies) << c.copies;
        EXPECT_EQ(rig.settings.TextWidth, c.storedWidth) << c.width;
    }
    EXPECT_TRUE(rig.dialogs.messages.empty());
    // The store holds the result of the last case, where -4 copies became 1.
    EXPECT_EQ(Stored("PrinterCopies"), QStringLiteral("1"));
    EXPECT_EQ(Stored("TextWidth"), QStringLiteral("37"));
}

TEST_F(OptionsDialogTest, OkStoresEveryOtherControl) {
    const auto dialog = Open();
    Type(*dialog, "txtViewer", QStringLiteral("/usr/bin/less"));
    Find<QComboBox>(*dialog, "cmbDate")->setCurrentIndex(1);
    Click(*dialog, "optInches");
    // A click toggles a check box. The first two start checked and end as false, chkCapitalize
    // starts unchecked and ends as true.
    Click(*dialog, "chkExit");
    Click(*dialog, "chkFF");
    Click(*dialog, "chkCapitalize");
    Type(*dialog, "txtLeft", QStringLiteral("1.25"));
    // Spaces around the number do not matter. The 0.5 and 1.25 are exact in binary, so they can be
    // compared without a tolerance below.
    Type(*dialog, "txtRight", QStringLiteral(" 0.5 "));
    Type(*dialog, "txtTop", QStringLiteral("1,000"));  // with the locale's grouping
    Type(*dialog, "txtBottom", QStringLiteral("0"));
    Click(*dialog, "optLand");
    Type(*dialog, "txtHeader", QStringLiteral("%p"));
    Type(*dialog, "txtFooter", QString());
    Click(*dialog, "cmdOK");

    const Settings& s = rig.settings;
    EXPECT_EQ(s.TextViewer, QStringLiteral("/usr/bin/less"));
    // The height has no visible box, and OK has to leave its value alone.
    EXPECT_EQ(s.TextHeight, 26);
    EXPECT_EQ(s.DateFormat, 1);
    EXPECT_TRUE(s.Inches);
    EXPECT_FALSE(s.ExitWhenDone);
    EXPECT_FALSE(s.FilesFirst);
    EXPECT_TRUE(s.CapitalizeNames);
    EXPECT_EQ(s.MarginLeft, 1.25f);
    EXPECT_EQ(s.MarginRight, 0.5f);
    EXPECT_EQ(s.MarginTop, 1000);
    EXPECT_EQ(s.MarginBottom, 0);
    EXPECT_FALSE(s.Port);
    EXPECT_EQ(s.Header, QStringLiteral("%p"));
    EXPECT_EQ(s.Footer, QString());
    // Booleans are stored as words, not as 0 and 1.
    EXPECT_EQ(Stored("CapitalizeNames"), QStringLiteral("True"));
    EXPECT_EQ(Stored("TextViewer"), QStringLiteral("/usr/bin/less"));
}

TEST_F(OptionsDialogTest, TheChosenFontIsShownAndItsSizeRoundedOnOk) {
    const struct {
        double chosen;
        const char* shown;
        int stored;
    } cases[] = {{10.5, "10.5", 10}, {11.5, "11.5", 12}, {9.25, "9.25", 9}};
    // The label shows the size as chosen, while the setting holds whole points, with halves going
    // to the even number: 10.5 becomes 10 and 11.5 becomes 12.
    for (const auto& c : cases) {
        const auto dialog = Open();
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSizeF(c.chosen);
        // The first click is answered as cancelled, the second with the font.
        rig.dialogs.fonts = {std::nullopt, font};
        Click(*dialog, "cmdFont");  // cancelled: nothing changes
        // The size comes from the settings, since each round leaves its own: after the first it is
        // 10, after the second 12.
        EXPECT_EQ(Find<QLabel>(*dialog, "lblFont")->text(),
                  rig.settings.FontName + QStringLiteral(", %1 ").arg(rig.settings.FontSize) +
                      Msg(kMsgPoints));
        Click(*dialog, "cmdFont");
        // The dialog starts on the installed face that draws the font.
        EXPECT_EQ(rig.dialogs.fontRequests.back().family(), QStringLiteral("Liberation Mono"));
        EXPECT_EQ(Find<QLabel>(*dialog, "lblFont")->text(), QStringLiteral("Liberation Serif, ") +
                                                                QString::fromLatin1(c.shown) +
                                                                u' ' + Msg(kMsgPoints));
        EXPECT_EQ(rig.settings.FontName, QStringLiteral("Courier New"));  // not before OK
        Click(*dialog, "cmdOK");
        EXPECT_EQ(rig.settings.FontName, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(rig.settings.FontSize, c.stored) << c.chosen;
        // Puts the name back, because the next round again expects the dialog to start from
        // Courier New. The settings outlive the dialog.
        rig.settings.FontName = QStringLiteral("Courier New");
    }
}

TEST_F(OptionsDialogTest, TheFontDialogAnsweredWithoutAChangeKeepsTheFontsName) {
    const auto dialog = Open();
    // The dialog hands back what it was started on, as after OK alone.
    QFont unchanged(QStringLiteral("Liberation Mono"));
    // Face and size are the ones the font dialog was started with. Liberation Mono merely stands
    // in for Courier New on screen, and taking it as a choice would overwrite the user's font
    // name.
    unchanged.setPointSize(rig.settings.FontSize);
    rig.dialogs.fonts = {unchanged};
    Click(*dialog, "cmdFont");
    Click(*dialog, "cmdOK");
    EXPECT_EQ(rig.settings.FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(Stored("FontName"), QStringLiteral("Courier New"));
}

TEST_F(OptionsDialogTest, BrowseOffersProgramsAndTakesThePickedPath) {
    const auto dialog = Open();
    const QString before = Box(*dialog, "txtViewer")->text();
    rig.dialogs.opens = {std::nullopt, FileDialogAnswer{QStringLiteral("/usr/bin/less"), 0}};
    Click(*dialog, "cmdBrowse");
    EXPECT_EQ(Box(*dialog, "txtViewer")->text(), before);
    Click(*dialog, "cmdBrowse");
    EXPECT_EQ(Box(*dialog, "txtViewer")->text(), QStringLiteral("/usr/bin/less"));
    // The cancelled request counts too; the first one is examined below.
    ASSERT_EQ(rig.dialogs.openRequests.size(), 2u);
    const FileDialogRequest& request = rig.dialogs.openRequests[0];
    EXPECT_EQ(request.types,
              (QStringList{QStringLiteral("Programs (*)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(request.typeIndex, 0);
    EXPECT_EQ(request.programsType, 0);
    EXPECT_EQ(request.title, Msg(kMsgChooseViewer));

    // The types are named in the user's language.
    Settings german;
    german.Language = QStringLiteral("german.ini");
    // The test's own program folder holds no language files, so the German texts are read from the
    // shipped ones.
    rig.language = LoadLanguage(german, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
    // The captions have to be applied before the next dialog opens, as that one takes its texts
    // from the window.
    rig.window->ApplyCaptions(rig.language);
    const auto inGerman = Open();
    Click(*inGerman, "cmdBrowse");
    ASSERT_EQ(rig.dialogs.openRequests.size(), 3u);
    EXPECT_EQ(rig.dialogs.openRequests[2].types,
              (QStringList{QStringLiteral("Programme (*)"), QStringLiteral("Alle Dateien (*)")}));
}

TEST_F(OptionsDialogTest, AMarginWithoutANumberIsRefusedAndNothingStored) {
    for (const char* bad : {"", "abc", "2 mm", "1.2.3", "1e39"}) {
        // Compared after OK, to show that no setting at all has changed.
        const Settings before = rig.settings;
        const auto dialog = Open();
        // A valid change on another page: it must not be stored either when the margin is refused.
        Type(*dialog, "txtWidth", QStringLiteral("100"));
        // Margins are read more strictly than the width: "2 mm" is refused where "80 chars" would
        // pass. "1e39" is a number, but too large for the float that holds a margin, which ends
        // near 3.4e38.
        Type(*dialog, "txtTop", QString::fromLatin1(bad));
        Click(*dialog, "cmdOK");
        ASSERT_EQ(rig.dialogs.messages.size(), 1u) << bad;
        EXPECT_EQ(rig.dialogs.messages[0].text, Msg(kMsgMarginNotNumber));
        EXPECT_EQ(rig.dialogs.messages[0].kind, MessageKind::Warning);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Tab(*dialog), 2);  // the page of the margin box
        EXPECT_EQ(rig.settings, before);
        EXPECT_EQ(Stored("TextWidth"), QStringLiteral("(absent)"));
        // The messages add up in the rig, and the next round expects exactly one.
        rig.dialogs.messages.clear();
    }
}

TEST_F(OptionsDialogTest, AWidthThatLeavesTheNamesTooLittleRoomIsRefused) {
    // The default columns, name, size and date, take 28 characters besides
    // the name; the directory view with its four columns 40.
    const struct {
        ListFormat format;
        const char* width;
        int smallest;
    } cases[] = {
        {ListFormat::IncludeSubdirectories, "36", 37},
        {ListFormat::IncludeSubdirectories, "-80", 37},
        {ListFormat::IncludeSubdirectories, "wide", 37},
        {ListFormat::DirectoryView, "48.4", 49},
    };
    // The smallest width leaves 9 characters for the name: 28 + 9 = 37 and 40 + 9 = 49. The width
    // is rounded before the check, so 48.4 counts as 48 and is refused. Negative numbers and words
    // are refused in the same way.
    for (const auto& c : cases) {
        rig.settings.Format = c.format;
        // Taken after the format is set; an earlier copy would differ from the settings for that
        // reason alone.
        const Settings before = rig.settings;
        const auto dialog = Open();
        Type(*dialog, "txtWidth", QString::fromLatin1(c.width));
        Click(*dialog, "cmdOK");
        ASSERT_EQ(rig.dialogs.messages.size(), 1u) << c.width;
        EXPECT_EQ(rig.dialogs.messages[0].text,
                  Msg(kMsgWidthTooSmall) + QStringLiteral(" %1").arg(c.smallest));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(rig.settings, before);
        rig.dialogs.messages.clear();

        // The refused dialog is still open and is used again, to show that the smallest width
        // named in the message is accepted.
        Type(*dialog, "txtWidth", QString::number(c.smallest));
        Click(*dialog, "cmdOK");
        EXPECT_TRUE(rig.dialogs.messages.empty());
        EXPECT_EQ(rig.settings.TextWidth, c.smallest);
    }
}

TEST_F(OptionsDialogTest, AWidthWiderThanAnyLineIsRefused) {
    // One above the limit, the largest 32-bit integer, and a number that fits no 32-bit integer.
    // The last has to be refused as too large and must not wrap round to a width that would pass.
    for (const char* width : {"10001", "2147483647", "1e12"}) {
        const Settings before = rig.settings;
        const auto dialog = Open();
        Type(*dialog, "txtWidth", QString::fromLatin1(width));
        Click(*dialog, "cmdOK");
        ASSERT_EQ(rig.dialogs.messages.size(), 1u) << width;
        EXPECT_EQ(rig.dialogs.messages[0].text, Msg(kMsgWidthTooLarge) + QStringLiteral(" 10000"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(rig.settings, before);
        rig.dialogs.messages.clear();

        // The limit itself is allowed.
        Type(*dialog, "txtWidth", QStringLiteral("10000"));
        Click(*dialog, "cmdOK");
        EXPECT_TRUE(rig.dialogs.messages.empty());
        EXPECT_EQ(rig.settings.TextWidth, 10000);
    }
}

TEST_F(OptionsDialogTest, LanguagesWithTheSameNameAreBothOfferedAndStoreTheirOwnFile) {
    program.Write(QStringLiteral("english.ini"), "[Messages]\r\nLanguage=English\r\nFlag=1\r\n");
    program.Write(QStringLiteral("deutsch.ini"), "[Messages]\r\nLanguage=Deutsch\r\nFlag=2\r\n");
    program.Write(QStringLiteral("german.ini"), "[Messages]\r\nLanguage=Deutsch\r\nFlag=2\r\n");
    // This file names no language and is left out, so four files give three items.
    program.Write(QStringLiteral("broken.ini"), "[Messages]\r\nFlag=3\r\n");
    // Written in capitals on purpose: the setting has to find german.ini whatever its case.
    rig.settings.Language = QStringLiteral("GERMAN.INI");

    const auto dialog = Open();
    auto* list = Find<QComboBox>(*dialog, "cmbLang");
    ASSERT_EQ(list->count(), 3);
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        names.append(list->itemText(i));
        EXPECT_FALSE(list->itemIcon(i).isNull());
    }
    // Sorted by name.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Deutsch"),
                                  QStringLiteral("English")}));
    // Two items read "Deutsch", so only the file name in the item's data tells which one is
    // selected.
    ASSERT_EQ(list->currentIndex(), list->findData(QStringLiteral("german.ini")));

    // Each of the two Deutsch items stores its own file.
    for (const char* file : {"deutsch.ini", "german.ini"}) {
        const auto again = Open();
        auto* choices = Find<QComboBox>(*again, "cmbLang");
        // Chosen by data, since a search by text would find the first Deutsch item both times.
        choices->setCurrentIndex(choices->findData(QString::fromLatin1(file)));
        Click(*again, "cmdOK");
        EXPECT_EQ(rig.settings.Language, QString::fromLatin1(file));
        EXPECT_EQ(Stored("Language"), QString::fromLatin1(file));
    }
}

TEST_F(OptionsDialogTest, OkKeepsTheLanguageWhenTheListOffersNoneOrNoneIsSelected) {
    // No such file exists in the program folder, which is empty at first, so the list has nothing
    // to offer.
    rig.settings.Language = QStringLiteral("klingon.ini");
    auto dialog = Open();
    EXPECT_EQ(Find<QComboBox>(*dialog, "cmbLang")->count(), 0);
    Click(*dialog, "cmdOK");
    EXPECT_EQ(rig.settings.Language, QStringLiteral("klingon.ini"));

    // A list whose files do not include the setting selects no item.
    program.Write(QStringLiteral("english.ini"), "[Messages]\r\nLanguage=English\r\n");
    // The folder is read again for each dialog, so the file written just now appears in the list.
    dialog = Open();
    EXPECT_EQ(Find<QComboBox>(*dialog, "cmbLang")->count(), 1);
    EXPECT_EQ(Find<QComboBox>(*dialog, "cmbLang")->currentIndex(), -1);
    // With no item selected there is no file name to take. OK has to keep the old setting and not
    // replace it with an empty one.
    Click(*dialog, "cmdOK");
    EXPECT_EQ(rig.settings.Language, QStringLiteral("klingon.ini"));
}

}  // namespace
}  // namespace zorvel::test
