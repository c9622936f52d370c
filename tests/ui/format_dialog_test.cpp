// SPDX-License-Identifier: GPL-3.0-or-later
// The output-format dialog: its options, the previews drawn from the text
// writer's own lines, OK, Cancel, double clicks and the way to the columns.

#include "ui/format_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_driver.h"
#include "run/sample_listing.h"
#include "settings/message_ids.h"
#include "ui/columns_dialog.h"
#include "ui/listing_preview.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Tests the output-format dialog against the same code that writes the listing: the preview must
// equal the lines SampleListingLines makes for the current settings. The position of a name in
// kOptions is the number of its format, 0 to 4, and the tests use that number for the setting, the
// button and the stored text alike. Most tests set rig.settings.Format, open the dialog, choose an
// option and leave by OK or Cancel, then check settings, store and label. Dialogs opened modally
// are handled by a WhenModal callback that must be registered before the click that opens them.
// Two further tests check the preview's width and pixel size without a window.
constexpr const char* kOptions[] = {"optNoSub", "optSub", "optSubTree", "optTree", "optFull"};

// Each test gets its own rig, so stored keys are missing until a dialog in that test writes them.
class FormatDialogTest : public ::testing::Test {
  protected:
    std::unique_ptr<frmFormat> Open() {
        return std::make_unique<frmFormat>(rig.window->DialogSetupNow(), rig.window.get());
    }
    static QRadioButton* Option(const frmFormat& dialog, const char* name) {
        auto* option = dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
        EXPECT_NE(option, nullptr) << name;
        return option;
    }
    static QPushButton* Button(const frmFormat& dialog, const char* name) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // Where a click hits an option: on its round mark.
    static QPoint OnMark(const QRadioButton* option) { return QPoint(6, option->height() / 2); }
    // Returns the entry as raw text, and "(none)" where the key was never written, so a test can
    // tell a missing key from a stored value.
    QString Stored(const char* key) {
        return rig.window->DialogSetupNow().store.ReadUserSetting(
            kAppName, kUserSection, QString::fromLatin1(key), QStringLiteral("(none)"));
    }
    // Uses rig.settings as they are at the time of the call, so after a change of columns the
    // expected lines change as well.
    QStringList WriterLines(std::int32_t format) const {
        return SampleListingLines(rig.settings, rig.language.messages, format);
    }
    // The line of the file view's column heads.
    static QString FileHeads(const QStringList& lines) {
        // The blank after "Name" keeps longer words with the same beginning from matching. The
        // first match is returned, or an empty string if there is none.
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("Name ")))
                return line;
        }
        return QString();
    }

    WindowRig rig;
};

TEST_F(FormatDialogTest, OpensOnTheStoredFormatAndPreviewsItFromTheWriter) {
    for (std::int32_t format = 0; format <= 4; ++format) {
        rig.settings.Format = static_cast<ListFormat>(format);
        const auto dialog = Open();
        // Checks all five buttons for each format, so a second checked button would be noticed as
        // well as a missing one.
        for (std::int32_t other = 0; other <= 4; ++other) {
            EXPECT_EQ(Option(*dialog, kOptions[other])->isChecked(), other == format)
                << format << " " << kOptions[other];
        }
        EXPECT_EQ(dialog->SelectedFormat(), static_cast<ListFormat>(format));
        EXPECT_EQ(dialog->PreviewLines(), WriterLines(format)) << format;
        const auto* picture = dialog->findChild<QLabel*>(QStringLiteral("picPreview"));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull());
    }
    // A format that is none of the five selects nothing and previews nothing;
    // OK would store the full-path list.
    rig.settings.Format = static_cast<ListFormat>(7);
    const auto unknown = Open();
    for (const char* name : kOptions)
        EXPECT_FALSE(Option(*unknown, name)->isChecked()) << name;
    EXPECT_EQ(unknown->SelectedFormat(), ListFormat::FullPathList);
    EXPECT_TRUE(unknown->PreviewLines().isEmpty());

    // The directory view: its heads and the sample folder with its full path.
    rig.settings.Format = ListFormat::DirectoryView;
    // The dialog lives only to the end of this statement; the list is a value of its own and stays
    // valid.
    const QStringList lines = Open()->PreviewLines();
    EXPECT_TRUE(lines.filter(QStringLiteral("T.files")).size() == 1)
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(SampleFolderPath()).size() >= 1);
}

TEST(ListingPreviewTest, OneScaleShowsEveryFormatWholeInEveryShippedLanguage) {
    const QString dataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);
    for (const QString& file : QDir(dataDir).entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        // Fresh settings for each language, so nothing but the language differs between the
        // passes.
        Settings settings;
        settings.Language = file;
        const LanguageTexts language = LoadLanguage(settings, dataDir);
        std::vector<QStringList> listings;
        for (std::int32_t format = 0; format < 5; ++format)
            listings.push_back(SampleListingLines(settings, language.messages, format));
        // One width is worked out for all five listings together, and each line of each of them
        // must fit into it.
        const qsizetype columns = PreviewColumns(listings);
        for (const QStringList& lines : listings) {
            for (const QString& line : lines)
                EXPECT_LE(line.size(), columns) << file.toStdString() << ": " << line.toStdString();
        }
    }
}

// The size asked for is in logical pixels. At ratio 2 the picture holds 720 x 600 real pixels but
// still counts as 360 x 300 in the layout.
TEST(ListingPreviewTest, ThePictureIsDrawnAtTheScreensPixelRatio) {
    const QStringList lines = {QStringLiteral("Name        Size")};
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap picture = DrawListingPreview(lines, QSize(360, 300), 48, ratio);
        EXPECT_EQ(picture.devicePixelRatio(), ratio);
        EXPECT_EQ(picture.size(), QSize(360, 300) * ratio);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(360, 300));
    }
}

TEST_F(FormatDialogTest, TabIntoTheOptionsLandsOnTheCheckedOneAndTabLeavesThem) {
    rig.settings.Format = ListFormat::TreeStyle;
    const auto dialog = Open();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Asks the dialog for its focus widget, and gives an empty name when it has none.
    const auto focused = [&dialog] {
        return dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
    };
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } cases[] = {
        {"Command1", Qt::Key_Tab, "optSubTree"},
        {"optSubTree", Qt::Key_Tab, "cmbLinks"},
        // The web address is asked for only with links below it.
        {"cmbLinks", Qt::Key_Tab, "cmdOK"},
        {"cmdOK", Qt::Key_Backtab, "cmbLinks"},
        {"cmbLinks", Qt::Key_Backtab, "optSubTree"},
        {"optSubTree", Qt::Key_Backtab, "Command1"},
    };
    for (const auto& c : cases) {
        QWidget* from = dialog->findChild<QWidget*>(QString::fromLatin1(c.from));
        // Each case sets its own starting point, so a wrong landing does not carry over into the
        // next one.
        from->setFocus(Qt::OtherFocusReason);
        // Going backwards is sent as Backtab together with Shift, as a keyboard does.
        QTest::keyClick(from, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(focused(), QString::fromLatin1(c.to)) << c.from;
        // Passing through never changes the setting.
        EXPECT_EQ(dialog->SelectedFormat(), ListFormat::TreeStyle) << c.from;
    }
}

TEST_F(FormatDialogTest, AClickPreviewsAnOptionAndCancelKeepsTheFormat) {
    const QString label = rig.Label("lblFormat")->text();
    const auto dialog = Open();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QRadioButton* tree = Option(*dialog, "optTree");
    QTest::mouseClick(tree, Qt::LeftButton, {}, OnMark(tree));
    EXPECT_EQ(dialog->SelectedFormat(), ListFormat::DirectoryView);
    EXPECT_EQ(dialog->PreviewLines(), WriterLines(3));
    // The preview follows the click, while the setting keeps the default format until OK.
    EXPECT_EQ(rig.settings.Format, ListFormat::IncludeSubdirectories);

    Button(*dialog, "cmdCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.settings.Format, ListFormat::IncludeSubdirectories);
    EXPECT_EQ(rig.Label("lblFormat")->text(), label);
    EXPECT_EQ(Stored("Format"), QStringLiteral("(none)"));

    // Escape and the close box are Cancel too.
    for (const bool escape : {true, false}) {
        const auto again = Open();
        again->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
        // Picks a format other than the default, so that a way out that wrongly stored the choice
        // would show in the setting.
        Option(*again, "optNoSub")->click();
        if (escape)
            QTest::keyClick(again.get(), Qt::Key_Escape);
        else
            again->close();
        EXPECT_FALSE(again->isVisible());
        EXPECT_EQ(rig.settings.Format, ListFormat::IncludeSubdirectories);
    }
}

TEST_F(FormatDialogTest, OKAndADoubleClickStoreTheFormatAndRefreshTheLabel) {
    const auto dialog = Open();
    Option(*dialog, "optSubTree")->click();
    Button(*dialog, "cmdOK")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rig.settings.Format, ListFormat::TreeStyle);
    // The store holds the number of the format, and optSubTree is number 2 in kOptions.
    EXPECT_EQ(Stored("Format"), QStringLiteral("2"));
    EXPECT_EQ(rig.Label("lblFormat")->text(), rig.language.messages.msg(kMsgTreeStyleFormat));

    const auto again = Open();
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    QRadioButton* full = Option(*again, "optFull");
    // A double click stands for choosing and OK together: it checks optFull, stores its number 4
    // and closes the dialog without cmdOK.
    QTest::mouseDClick(full, Qt::LeftButton, {}, OnMark(full));
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(again->result(), QDialog::Accepted);
    EXPECT_EQ(rig.settings.Format, ListFormat::FullPathList);
    EXPECT_EQ(Stored("Format"), QStringLiteral("4"));
    EXPECT_EQ(rig.Label("lblFormat")->text(), rig.language.messages.msg(kMsgFullPathListFormat));
}

// The links of web pages: the address is asked for with its choice only,
// and OK stores both, as Cancel does not.
TEST_F(FormatDialogTest, TheChoiceOfLinksAndItsAddressAreStoredByOK) {
    const auto dialog = Open();
    auto* links = dialog->findChild<QComboBox*>(QStringLiteral("cmbLinks"));
    auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("txtLinkBase"));
    ASSERT_NE(links, nullptr);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(links->currentIndex(), 0);
    EXPECT_EQ(links->count(), 4);
    EXPECT_FALSE(address->isEnabled());
    // The address box is disabled for the default entry 0, and entry 3 enables it at once, before
    // OK.
    links->setCurrentIndex(3);
    EXPECT_TRUE(address->isEnabled());
    address->setText(QStringLiteral(" https://example.org/files "));
    Button(*dialog, "cmdCancel")->click();
    EXPECT_EQ(rig.settings.WebLinks, 0);

    const auto again = Open();
    again->findChild<QComboBox*>(QStringLiteral("cmbLinks"))->setCurrentIndex(3);
    again->findChild<QLineEdit*>(QStringLiteral("txtLinkBase"))
        ->setText(QStringLiteral(" https://example.org/files "));
    Button(*again, "cmdOK")->click();
    EXPECT_EQ(rig.settings.WebLinks, 3);
    EXPECT_EQ(Stored("WebLinks"), QStringLiteral("3"));
    // The blanks typed around the address are gone in the store.
    EXPECT_EQ(Stored("WebLinkBase"), QStringLiteral("https://example.org/files"));
    // A newly opened dialog must enable the address from the stored choice alone, without a change
    // in the combo box.
    const auto third = Open();
    EXPECT_EQ(third->findChild<QComboBox*>(QStringLiteral("cmbLinks"))->currentIndex(), 3);
    EXPECT_TRUE(third->findChild<QLineEdit*>(QStringLiteral("txtLinkBase"))->isEnabled());
}

TEST_F(FormatDialogTest, ColumnsChangedThroughColumnsShowInThePreviewAndSurviveCancel) {
    const auto dialog = Open();
    EXPECT_TRUE(FileHeads(dialog->PreviewLines()).contains(QStringLiteral("Size")));
    // Registered before Command1 is clicked, because that click returns only after the columns
    // dialog has closed. The callback clicks the columns dialog's own cmdOK, which stores the
    // columns.
    WhenModal<frmColumns>([](frmColumns& columns) {
        columns.findChild<QCheckBox*>(QStringLiteral("chkSize"))->setChecked(false);
        columns.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    Button(*dialog, "Command1")->click();

    const QString heads = FileHeads(dialog->PreviewLines());
    EXPECT_TRUE(heads.contains(QStringLiteral("Date/Time"))) << heads.toStdString();
    EXPECT_FALSE(heads.contains(QStringLiteral("Size"))) << heads.toStdString();
    // WriterLines reads the live settings, so this holds only if the column change reached them
    // and the preview was drawn again.
    EXPECT_EQ(dialog->PreviewLines(), WriterLines(1));

    Button(*dialog, "cmdCancel")->click();
    // Cancel gives up only the choice of format. The columns were confirmed in their own dialog
    // and stay changed, in memory and in the store.
    EXPECT_FALSE(rig.settings.FShow[kColSize]);
    EXPECT_EQ(Stored("FShow"), QStringLiteral("10010"));
    EXPECT_EQ(rig.settings.Format, ListFormat::IncludeSubdirectories);
}

TEST_F(FormatDialogTest, TheMainWindowOpensItModally) {
    rig.settings.Format = ListFormat::DirectoryView;
    // The checks inside the callback run only if the dialog appears; this flag makes the test fail
    // when it does not.
    bool seen = false;
    WhenModal<frmFormat>([&seen](frmFormat& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmFormat"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zorvel - Output Format"));
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optTree"))->isChecked());
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
                  QStringLiteral("&Columns"));
        // Closes the modal dialog, so that the click on cmdFormat can return.
        dialog.reject();
    });
    rig.Click("cmdFormat");
    EXPECT_TRUE(seen);
    EXPECT_EQ(rig.settings.Format, ListFormat::DirectoryView);
}

// Opened from the window, the dialog's focus is on the chosen format, so
// that Space keeps it; before, it was on the first option.
TEST_F(FormatDialogTest, OpensWithTheFocusOnTheChosenFormatAndSpaceKeepsIt) {
    rig.settings.Format = ListFormat::DirectoryView;
    rig.window->show();
    QString focused;
    WhenModal<frmFormat>([&focused](frmFormat& dialog) {
        // Waits until the dialog is the active window, so that the focus has settled before it is
        // read.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* focus = dialog.focusWidget();
        // The name is copied out, as the dialog need not exist any more when the click below
        // returns.
        focused = focus != nullptr ? focus->objectName() : QString();
        if (focus != nullptr)
            QTest::keyClick(focus, Qt::Key_Space);
        // Space checks the radio button that has the focus. Had the focus been on the first
        // option, the format would now be 0 instead of the directory view.
        EXPECT_EQ(dialog.SelectedFormat(), ListFormat::DirectoryView);
        dialog.reject();
    });
    rig.Click("cmdFormat");
    EXPECT_EQ(focused, QStringLiteral("optTree"));
}

}  // namespace
}  // namespace zorvel::test
