// SPDX-License-Identifier: GPL-3.0-or-later
// Every window and dialog in every shipped language: no control falls back
// to a message number.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include "output/paper_sizes.h"
#include "ui/columns_dialog.h"
#include "ui/filter_dialog.h"
#include "ui/format_dialog.h"
#include "ui/options_dialog.h"
#include "ui/printer_dialog.h"
#include "ui/progress_window.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Every text the window and its controls show.
QStringList ShownTexts(const QWidget& window) {
    // The window's own title is added here because findChildren returns only what lies below the
    // window.
    QStringList texts = {window.windowTitle()};
    // Disabled and hidden controls are read too, so a missing text shows up even where the user
    // would first have to enable something or change the page.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            // Every entry is read, not just the selected one, since a gap could sit in any of
            // them.
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        }
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        }
    }
    return texts;
}

// A gap is a run of digits between double asterisks, such as "**123**". The pattern is not
// anchored, so a gap inside a longer text, "Zorvel - **42**", is found as well, while asterisks
// without digits between them are not.
bool IsGap(const QString& text) {
    static const QRegularExpression gap(QStringLiteral("\\*\\*\\d+\\*\\*"));
    return gap.match(text).hasMatch();
}

void ExpectNoGap(const QWidget& window) {
    // The object name in the failure text tells which window holds the gap, as the language trace
    // alone would not.
    for (const QString& text : ShownTexts(window))
        EXPECT_FALSE(IsGap(text)) << window.objectName().toStdString() << ": "
                                  << text.toStdString();
}

TEST(WindowLanguagesTest, EveryWindowShowsEveryTextInEveryShippedLanguage) {
    const QString dataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);
    const QStringList files = QDir(dataDir).entryList({QStringLiteral("*.ini")}, QDir::Files);
    // An empty folder would otherwise let the test pass without looking at one window.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        WindowRig rig;
        Settings chosen;
        chosen.Language = file;
        rig.language = LoadLanguage(chosen, dataDir);
        // Loading must leave the chosen name as it was; with another name there, the checks below
        // might not be about this file's texts.
        ASSERT_EQ(chosen.Language, file);
        rig.window->ApplyCaptions(rig.language);
        // The main window is checked once its captions are applied; the dialogs follow from a
        // setup taken after that.
        ExpectNoGap(*rig.window);

        const DialogSetup setup = rig.window->DialogSetupNow();
        ExpectNoGap(frmFilter(setup, rig.window.get()));
        // This dialog gets a name, unlike the temporaries around it, because its previews are
        // drawn and read after the first check.
        frmFormat format(setup, rig.window.get());
        ExpectNoGap(format);
        // The previews are listings in the language too.
        for (std::int32_t n = 0; n <= 4; ++n) {
            format.ShowFormatPreview(static_cast<ListFormat>(n));
            // An empty preview would pass the loop below without a single line being checked.
            ASSERT_FALSE(format.PreviewLines().isEmpty());
            for (const QString& line : format.PreviewLines())
                EXPECT_FALSE(IsGap(line)) << "preview " << n << ": " << line.toStdString();
        }
        ExpectNoGap(frmColumns(setup, rig.window.get()));
        ExpectNoGap(frmOptions(setup, rig.window.get()));
        ExpectNoGap(frmPrinter(setup, {QStringLiteral("Test")}, rig.window.get()));
        // The token is declared before the window that is given it, so it outlives that window.
        CancelToken cancel;
        ExpectNoGap(frmProgress(rig.window.get(), cancel, rig.language.messages, rig.dialogs));
    }
}

// In German every title, the progress window's Cancel and the printer
// dialog's lists are German; the printer's default paper is still stored
// by its one name.
TEST(WindowLanguagesTest, TitlesAndListsFollowTheLanguage) {
    // The rig comes up with the default language; the German texts must be applied before any
    // dialog is built.
    WindowRig rig;
    Settings chosen;
    chosen.Language = QStringLiteral("german.ini");
    rig.language = LoadLanguage(chosen, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
    rig.window->ApplyCaptions(rig.language);
    const DialogSetup setup = rig.window->DialogSetupNow();
    EXPECT_EQ(frmFormat(setup, rig.window.get()).windowTitle(),
              QStringLiteral("Zorvel - Ausgabeformat"));
    EXPECT_EQ(frmOptions(setup, rig.window.get()).windowTitle(),
              QStringLiteral("Zorvel - Optionen"));
    CancelToken cancel;
    frmProgress progress(rig.window.get(), cancel, rig.language.messages, rig.dialogs);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Zorvel - Drucken"));
    // The button's text keeps its ampersand, so the shortcut letter is compared along with the
    // word.
    EXPECT_EQ(progress.findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->text(),
              QStringLiteral("&Abbrechen"));

    // Set before the dialog is built, so that its paper list opens on this entry.
    rig.settings.PaperSize = kPrinterDefaultPaper;
    frmPrinter printer(setup, {QStringLiteral("Test")}, rig.window.get());
    auto* quality = printer.findChild<QComboBox*>(QStringLiteral("cmbQuality"));
    auto* bin = printer.findChild<QComboBox*>(QStringLiteral("cmbPaperBin"));
    auto* paper = printer.findChild<QComboBox*>(QStringLiteral("cmbPaperSize"));
    // Entries are picked by position, so this also holds the order of the lists: the draft quality
    // comes first and the manual bin fourth.
    EXPECT_EQ(quality->itemText(0), QStringLiteral("Entwurf"));
    EXPECT_EQ(bin->itemText(3), QStringLiteral("Manuell"));
    EXPECT_EQ(paper->currentText(), QStringLiteral("Druckerstandard"));
    // The click runs the button's handlers before it returns, so the settings can be read on the
    // next line.
    printer.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
    // The list showed "Druckerstandard", but that translated word must not end up in the settings,
    // or the stored value would depend on the language.
    EXPECT_EQ(rig.settings.PaperSize, kPrinterDefaultPaper);
}

}  // namespace
}  // namespace zorvel::test
