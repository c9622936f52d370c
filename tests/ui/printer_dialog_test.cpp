// SPDX-License-Identifier: GPL-3.0-or-later
// The printer dialog: the sorted printer list with the stored printer
// preselected, the fixed quality and paper-bin lists, the duplex pictures
// and options, and what OK, Cancel and the close box leave in the settings.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "settings/message_ids.h"
#include "settings/settings_store.h"
#include "ui/printer_dialog.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Builds the dialog on the settings of a window rig, works its controls, ends it and reads the
// settings back. Open makes a new dialog and must run before Find, List, Duplex or ClickOK, which
// act on the one it made last. Settings that a test wants preselected have to be written before
// Open. The dialog and Values meet in rig.settings, which the dialog reaches through the setup
// from the main window, so a result shows there as soon as OK is clicked. Entries returns a list
// in display order, so that order is compared along with content.
QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->itemText(i));
    return entries;
}

class PrinterDialogTest : public ::testing::Test {
  protected:
    // The dialog on the rig's settings, with printers in the system's order.
    frmPrinter& Open(const QStringList& printers) {
        // The new dialog is complete before the assignment deletes the old one, so widget pointers
        // taken from an earlier Open no longer hold.
        dialog_ =
            std::make_unique<frmPrinter>(rig.window->DialogSetupNow(), printers, rig.window.get());
        return *dialog_;
    }
    template <typename T>
    T* Find(const char* name) const {
        // The search goes through all levels of children, so controls inside a group box are found
        // too; both the object name and the type T must match.
        T* found = dialog_->findChild<T*>(QString::fromLatin1(name));
        // ASSERT macros cannot be used in a function that returns a value, so a missing control is
        // recorded here under its name and the null goes on to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* List(const char* name) const { return Find<QComboBox>(name); }
    QRadioButton* Duplex(int index) const {
        // The temporary byte array lives until the whole expression ends, so the pointer stays
        // valid during Find.
        return Find<QRadioButton>(QStringLiteral("optDuplex%1").arg(index).toLatin1().constData());
    }
    void ClickOK() const { Find<QPushButton>("cmdOK")->click(); }

    // The four printer settings, for comparing before and after.
    struct PrinterValues {
        QString name;
        // This order, after the name, is the one brace lists follow: {"Test", 3, -2, 1} means
        // duplex 3, quality -2, bin 1.
        int duplex, quality, paperBin;
        bool operator==(const PrinterValues&) const = default;
    };
    PrinterValues Values() const {
        return {rig.settings.PrinterName, rig.settings.PrinterDuplex, rig.settings.PrinterQuality,
                rig.settings.PrinterPaperBin};
    }
    void SetValues(const PrinterValues& values) {
        rig.settings.PrinterName = values.name;
        // The narrowing to 16 bits loses nothing here, as the tests use values from -5 to 9.
        rig.settings.PrinterDuplex = static_cast<std::int16_t>(values.duplex);
        rig.settings.PrinterQuality = static_cast<std::int16_t>(values.quality);
        rig.settings.PrinterPaperBin = static_cast<std::int16_t>(values.paperBin);
    }

    WindowRig rig;
    // Also a child of the main window. Declared after the rig, it is destroyed first and leaves
    // its parent's child list, so the window does not delete it a second time.
    std::unique_ptr<frmPrinter> dialog_;
};

TEST_F(PrinterDialogTest, ControlsTakeTheirTextsAndTheFixedListsKeepTheirs) {
    Open({});
    const struct {
        const char* control;
        int message;
    } captions[] = {{"Label2", kMsgQuality},      {"Label3", kMsgPaperBin},
                    {"optDuplex0", kMsgSimplex},  {"optDuplex1", kMsgHorizontal},
                    {"optDuplex2", kMsgVertical}, {"cmdOK", kMsgOK},
                    {"cmdCancel", kMsgCancel}};
    for (const auto& c : captions) {
        QWidget* control = Find<QWidget>(c.control);
        const QString expected = rig.language.messages.msg(c.message);
        // QWidget has no text(), so the control is cast to the class that has one; an entry that
        // is not a label must be a button.
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(label->text(), expected) << c.control;
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), expected) << c.control;
    }
    EXPECT_EQ(Find<QGroupBox>("fraDuplex")->title(), rig.language.messages.msg(kMsgDuplex));
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Zorvel - Select printer"));
    // These words are compared as literals, not through the message table, and their order matters
    // because the stored numbers follow the position.
    EXPECT_EQ(Entries(List("cmbQuality")), QStringList({"Draft", "Low", "Medium", "High"}));
    EXPECT_EQ(Entries(List("cmbPaperBin")), QStringList({"Upper", "Lower", "Middle", "Manual"}));
    EXPECT_TRUE(Find<QPushButton>("cmdOK")->isDefault());
}

// Sorting ignores letter case but selecting does not: "beta" stands between "Alpha" and "Kitchen",
// where a plain character sort would put it last, yet a stored "office" does not select "Office".
// An index taken before sorting would fail for "Zeta", which moves from 0 to 4.
TEST_F(PrinterDialogTest, PrintersAreListedAlphabeticallyWithTheExactNameSelected) {
    const QStringList reversed{"Zeta", "Office", "Kitchen", "beta", "Alpha"};
    const struct {
        QString stored;
        QString selected;  // empty: no entry selected
    } cases[] = {
        {"Zeta", "Zeta"},                      // listed first by the system, last in the list
        {"Alpha", "Alpha"},                    // listed last by the system, first in the list
        {"Office", "Office"}, {"office", ""},  // letter case counts
        {"Alph", ""},         {"", ""},
    };
    for (const auto& c : cases) {
        rig.settings.PrinterName = c.stored;
        Open(reversed);
        QComboBox* printers = List("cmbPrinter");
        EXPECT_EQ(Entries(printers), QStringList({"Alpha", "beta", "Kitchen", "Office", "Zeta"}));
        if (c.selected.isEmpty())
            EXPECT_EQ(printers->currentIndex(), -1) << c.stored.toStdString();
        else
            EXPECT_EQ(printers->currentText(), c.selected) << c.stored.toStdString();
    }

    // Two names that differ only in case: the exact one is selected.
    for (const QString& stored : {QStringLiteral("laser"), QStringLiteral("Laser")}) {
        // A lookup that ignored case would pick the same entry in both rounds, so one of them
        // would fail. The count shows that neither name is dropped as a duplicate.
        rig.settings.PrinterName = stored;
        Open({"laser", "Laser"});
        EXPECT_EQ(List("cmbPrinter")->count(), 2);
        EXPECT_EQ(List("cmbPrinter")->currentText(), stored);
    }
}

TEST_F(PrinterDialogTest, OkWithoutASelectedPrinterStoresTheEmptyName) {
    rig.settings.PrinterName = QStringLiteral("Gone");
    // "Gone" is not among these printers, so nothing is selected, and OK replaces the stored name
    // instead of keeping it.
    Open({"Second", "Test"});
    ClickOK();
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(rig.settings.PrinterName, QString());
}

TEST_F(PrinterDialogTest, OkStoresTheChosenPrinterQualityBinAndDuplex) {
    // Duplex is stored as option index plus one, so 3 checks option 2. The bin is list position
    // plus one, so 1 is "Upper". Quality is the same number negated: "Low" at position 1 is -2.
    SetValues({"Test", 3, -2, 1});
    Open({"Test", "Second"});
    EXPECT_EQ(List("cmbQuality")->currentText(), QStringLiteral("Low"));
    EXPECT_EQ(List("cmbPaperBin")->currentText(), QStringLiteral("Upper"));
    EXPECT_TRUE(Duplex(2)->isChecked());

    List("cmbPrinter")->setCurrentText(QStringLiteral("Second"));
    List("cmbQuality")->setCurrentText(QStringLiteral("High"));
    List("cmbPaperBin")->setCurrentText(QStringLiteral("Manual"));
    QTest::mouseClick(Find<QLabel>("picDuplex1"), Qt::LeftButton);
    EXPECT_TRUE(Duplex(1)->isChecked());
    EXPECT_FALSE(Duplex(2)->isChecked());
    ClickOK();

    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // Option 1 gives duplex 2, "High" at position 3 gives -4 and "Manual" at position 3 gives 4.
    EXPECT_EQ(Values(), (PrinterValues{"Second", 2, -4, 4}));
}

TEST_F(PrinterDialogTest, ThePaperSizeListsThePapersAndOkStoresTheChoice) {
    const struct {
        const char* stored;
        const char* shown;
        const char* chosen;
    } cases[] = {
        {"Printer default", "Printer default", "A4"},
        {"Legal", "Legal", "Printer default"},
        // A stored name that is no paper leaves the paper to the printer.
        {"B5", "Printer default", "Letter"},
    };
    for (const auto& c : cases) {
        rig.settings.PaperSize = QString::fromLatin1(c.stored);
        Open({"Test"});
        EXPECT_EQ(Entries(List("cmbPaperSize")),
                  QStringList({"Printer default", "A4", "A5", "A3", "A6", "Letter", "Legal"}));
        EXPECT_EQ(Find<QLabel>("Label4")->text(), rig.language.messages.msg(kMsgPaperSize));
        EXPECT_EQ(List("cmbPaperSize")->currentText(), QString::fromLatin1(c.shown));
        // Each case chooses a paper other than the one shown, so a pass cannot come from the
        // preselection alone.
        List("cmbPaperSize")->setCurrentText(QString::fromLatin1(c.chosen));
        ClickOK();
        EXPECT_EQ(rig.settings.PaperSize, QString::fromLatin1(c.chosen)) << c.stored;
    }
}

TEST_F(PrinterDialogTest, EachPictureSwitchesOnItsOwnOption) {
    Open({});
    // One dialog serves all three rounds, since OK ends it without destroying it. In this order
    // the second and third clicks each have to move the choice to another option.
    for (int index : {2, 0, 1}) {
        QTest::mouseClick(Find<QLabel>(QStringLiteral("picDuplex%1").arg(index).toLatin1()),
                          Qt::LeftButton);
        ClickOK();
        EXPECT_EQ(rig.settings.PrinterDuplex, index + 1);
    }
    EXPECT_FALSE(Find<QLabel>("picDuplex0")->pixmap().isNull());
}

TEST_F(PrinterDialogTest, ValuesOutsideTheListsSelectNothingAndOkStoresTheirZero) {
    // The values lie on both sides of the valid ranges, which are -4 to -1 for quality, 1 to 4 for
    // the bin and 1 to 3 for duplex.
    const struct { int quality, paperBin, duplex; } cases[] = {{5, 9, 0}, {0, 0, 4}, {-5, -1, -3}};
    for (const auto& c : cases) {
        // The argument order differs from that of the case struct: duplex comes before quality and
        // bin.
        SetValues({"Test", c.duplex, c.quality, c.paperBin});
        Open({"Test"});
        EXPECT_EQ(List("cmbQuality")->currentIndex(), -1) << c.quality;
        EXPECT_EQ(List("cmbPaperBin")->currentIndex(), -1) << c.paperBin;
        EXPECT_TRUE(Duplex(0)->isChecked()) << c.duplex;
        ClickOK();
        // Duplex falls back to option 0 and is stored as 1. The two lists have no selection, and
        // index -1 plus one gives 0 for both.
        EXPECT_EQ(Values(), (PrinterValues{"Test", 1, 0, 0}));
    }
}

TEST_F(PrinterDialogTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    // Each value differs from what changeEverything would store, which is "Second", 1, -4 and 1,
    // so a leak of any single field shows.
    const PrinterValues before{"Test", 3, -2, 2};
    const auto changeEverything = [this] {
        List("cmbPrinter")->setCurrentText(QStringLiteral("Second"));
        List("cmbQuality")->setCurrentIndex(3);
        List("cmbPaperBin")->setCurrentIndex(0);
        Duplex(0)->click();
    };
    const std::function<void(frmPrinter&)> endings[] = {
        [this](frmPrinter&) { Find<QPushButton>("cmdCancel")->click(); },
        [](frmPrinter& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](frmPrinter& dialog) { dialog.close(); },
    };
    for (const auto& end : endings) {
        SetValues(before);
        frmPrinter& dialog = Open({"Test", "Second"});
        // Without this the dialog would be hidden from the start and the visibility check below
        // would prove nothing.
        dialog.show();
        changeEverything();
        end(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(Values(), before);
    }
}

TEST_F(PrinterDialogTest, OkWritesTheSettingsButNotTheStore) {
    SetValues({"Test", 1, -2, 1});
    Open({"Test", "Second"});
    List("cmbPrinter")->setCurrentText(QStringLiteral("Second"));
    ClickOK();
    EXPECT_EQ(rig.settings.PrinterName, QStringLiteral("Second"));
    // OK changes the settings in memory only. The fallback "unset" comes back when a key has no
    // stored value, so a write of any other value, even an empty one, would be noticed.
    SettingsStore& store = rig.window->DialogSetupNow().store;
    for (const char* key : {"PrinterName", "PrinterDuplex", "PrinterQuality", "PrinterPaperBin"})
        EXPECT_EQ(store.ReadUserSetting(kAppName, kUserSection, QString::fromLatin1(key),
                                        QStringLiteral("unset")),
                  QStringLiteral("unset"))
            << key;
}

TEST_F(PrinterDialogTest, TheSpoolersPrintersReachTheList) {
    PdfPrinterDevice device{MakeCupsSpooler()};
    const QStringList installed = device.InstalledPrinters();
    ASSERT_TRUE(installed.contains(QStringLiteral("Test")));
    rig.settings.PrinterName = QStringLiteral("Second");
    Open(installed);
    QComboBox* printers = List("cmbPrinter");
    QStringList alphabetical = installed;
    // The same case-insensitive order the dialog uses, so the test does not depend on the order in
    // which the spooler reports its printers.
    alphabetical.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Entries(printers), alphabetical);
    EXPECT_EQ(printers->currentText(), QStringLiteral("Second"));
    ClickOK();
    EXPECT_EQ(rig.settings.PrinterName, QStringLiteral("Second"));
}

}  // namespace
}  // namespace zorvel::test
