// SPDX-License-Identifier: GPL-3.0-or-later
// The help window on the shipped manual and on a missing help page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCollator>
#include <QDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <set>

#include "settings/language.h"
#include "settings/message_ids.h"
#include "settings/settings_store.h"
#include "settings/user_store.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "ui/help_window.h"

namespace zorvel::test {
namespace {

// Drives the help window and the viewer that opens it as real widgets, mostly on the English
// manual read from the shipped data folder with default settings. Tests of the page, contents,
// index and first size work on HelpWindow itself. Tests of opening, closing, placing and parenting
// go through HelpViewer, whose first ShowHelp makes the window and whose Close only hides it.
// Where focus or screen position matters, a test first waits for a window to be exposed or active.
LanguageTexts ShippedEnglish() {
    Settings settings;
    return LoadLanguage(settings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
}

// Lets a failed placement check print its numbers: a 900 by 640 window at (5, 7) reads
// "900x640+5+7".
std::string Described(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.left())
        .arg(r.top())
        .toStdString();
}

// Walks nested items too, not just the top level. Being a set, the result folds repeated anchors
// into one, and an item without an anchor adds an empty string.
std::set<QString> ContentsAnchors(const QTreeWidget* contents) {
    std::set<QString> anchors;
    QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(contents));
    for (; *it != nullptr; ++it)
        anchors.insert((*it)->data(0, Qt::UserRole).toString());
    return anchors;
}

TEST(HelpWindowTest, ShowsTheManualWithItsContentsAndAnIndexThatLeadsToTheTopics) {
    const LanguageTexts english = ShippedEnglish();
    EXPECT_TRUE(english.helpFile.endsWith(QStringLiteral("/english.html")));
    HelpWindow window(english.helpFile, english.messages);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A topic for every part of the program the manual must cover.
    const std::set<QString> anchors = ContentsAnchors(window.Contents());
    for (const char* topic : {"main", "progress", "help", "formats", "targets", "filter",
                              "patterns", "format", "columns", "options", "opt-header",
                              "opt-printer", "filterfiles", "cmdline", "desktop", "keys"}) {
        // Counting in a set gives 0 or 1, so this proves the topic is there, not that it is listed
        // only once.
        EXPECT_TRUE(anchors.count(QString::fromLatin1(topic)) == 1) << topic;
    }

    QListWidget* index = window.Index();
    ASSERT_GT(index->count(), 20);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int row = 1; row < index->count(); ++row) {
        // Comparing neighbours is enough to prove the whole order; entries that differ only in
        // case may stand either way round.
        EXPECT_LE(collator.compare(index->item(row - 1)->text(), index->item(row)->text()), 0)
            << row;
    }

    // Choosing the last topic of the index scrolls the page away from the top.
    QScrollBar* scroll = window.Browser()->verticalScrollBar();
    scroll->setValue(0);
    const QList<QListWidgetItem*> found =
        index->findItems(QStringLiteral("Keys"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The signal is emitted directly in place of a key press or click. The scroll position is read
    // on the next line, so the page must have moved before this returns.
    Q_EMIT index->itemActivated(found.constFirst());
    EXPECT_GT(scroll->value(), 0);
}

// The topics' pane is narrower than its longest titles.
TEST(HelpWindowTest, TopicsShowTheirWholeTitleAndTheIndexTakesTheTypingAtOnce) {
    const LanguageTexts english = ShippedEnglish();
    HelpWindow window(english.helpFile, english.messages);
    window.show();
    // Waits for an active window, not just an exposed one, because the typing below goes to the
    // application's focus widget, which an inactive window does not provide.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTreeWidgetItemIterator it(window.Contents());
    ASSERT_NE(*it, nullptr);
    for (; *it != nullptr; ++it)
        EXPECT_EQ((*it)->toolTip(0), (*it)->text(0));
    EXPECT_EQ(window.Index()->item(0)->toolTip(), window.Index()->item(0)->text());
    // The pane must take at least two sevenths of the window: at 900 wide, 258 passes (258 * 7 / 2
    // = 903) and 257 does not (899).
    EXPECT_GE(window.Contents()->width() * 7 / 2, window.width()) << window.Contents()->width();

    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Focus starts on the tab bar, so the typed text reaches the index only if switching tabs
    // moves the focus there.
    tabs->tabBar()->setFocus();
    tabs->setCurrentIndex(1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sort"));
    for (int row = 0; row < window.Index()->count(); ++row) {
        const QListWidgetItem* item = window.Index()->item(row);
        // The comparison minds case, so an entry holding only a lower-case "sort" would have to be
        // hidden.
        EXPECT_EQ(item->isHidden(), !item->text().contains(QStringLiteral("Sort"))) << row;
    }
}

TEST(HelpWindowTest, TheFirstSizeFitsTheScreen) {
    // The usual size is 900x640. A screen too small for it gives nine tenths of its own size:
    // 800x470 becomes 720x423. An invalid size, as for an unknown screen, falls back to the usual
    // one.
    const struct {
        QSize available;
        QSize expected;
    } cases[] = {
        {QSize(1920, 1080), QSize(900, 640)},
        // A 1600x1000 screen at scale 2.
        {QSize(800, 470), QSize(720, 423)},
        {QSize(), QSize(900, 640)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpWindow::SizeOnScreen(c.available), c.expected) << c.available.width();
}

TEST(HelpWindowTest, AMissingHelpPageIsReportedInTheWindow) {
    MessageTable messages;
    messages.Set(kMsgHelpMissing, QStringLiteral("No help here:"));
    TempFolder folder;
    const QString missing = folder.file(QStringLiteral("none.html"));
    // The window is not shown in this test, so the message must be in the page once the
    // constructor returns.
    HelpWindow window(missing, messages);
    EXPECT_EQ(window.Browser()->toPlainText(), QStringLiteral("No help here: ") + missing);
    EXPECT_EQ(window.Contents()->topLevelItemCount(), 0);
}

TEST(HelpWindowTest, TheViewerKeepsOneWindowForTheWholeProgram) {
    const LanguageTexts english = ShippedEnglish();
    HelpViewer viewer(english.helpFile, english.messages);
    EXPECT_EQ(viewer.Window(), nullptr);
    viewer.ShowHelp();
    HelpWindow* first = viewer.Window();
    ASSERT_NE(first, nullptr);
    viewer.Close();
    // Reads the window through the old pointer, which holds only because Close hides the window
    // without deleting it.
    EXPECT_FALSE(first->isVisible());
    viewer.ShowHelp();
    EXPECT_EQ(viewer.Window(), first);
    EXPECT_TRUE(first->isVisible());
}

// Help asked for from a modal dialog is a window of that dialog, which Qt
// lets take input and keeps in front; it outlives the dialog, still open.
TEST(HelpWindowTest, HelpFromAModalDialogIsUsableAndOutlivesIt) {
    const LanguageTexts english = ShippedEnglish();
    HelpViewer viewer(english.helpFile, english.messages);
    QDialog outer;
    outer.setWindowModality(Qt::ApplicationModal);
    outer.show();
    QDialog inner(&outer);
    inner.setWindowModality(Qt::ApplicationModal);
    inner.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &inner);
    viewer.ShowHelp();
    HelpWindow* help = viewer.Window();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), &inner);
    EXPECT_TRUE(help->isWindow());
    EXPECT_TRUE(help->isVisible());

    // Ends the dialog without destroying it, so the help must change parents when the dialog
    // closes; waiting for its destructor would be too late for the next check.
    inner.done(QDialog::Rejected);
    EXPECT_EQ(help->parentWidget(), &outer) << "handed on to the dialog below";
    // Qt hides a widget when its parent changes, so the help must be shown again after each
    // hand-over.
    EXPECT_TRUE(help->isVisible());
    outer.done(QDialog::Rejected);
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(viewer.Window(), help);
}

// Placed by the program, not left to a window manager that may put a window
// of a dialog partly below the screen's edge.
TEST(HelpWindowTest, TheHelpOpensInTheMiddleOfTheScreenAndIsKeptOnIt) {
    const LanguageTexts english = ShippedEnglish();
    HelpViewer viewer(english.helpFile, english.messages);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    viewer.ShowHelp();
    HelpWindow* help = viewer.Window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    const QRect screen = dialog.screen()->availableGeometry();
    // The distance checked below is the sum of both offsets: (6, -4) makes 10 and passes, (6, -5)
    // makes 11 and fails.
    const QPoint offCentre = help->frameGeometry().center() - screen.center();
    // Give or take the frame, which is not known before the first showing.
    EXPECT_LE(offCentre.manhattanLength(), 10) << Described(help->frameGeometry());
    EXPECT_TRUE(screen.contains(help->frameGeometry()));

    // Moved half off the screen and closed, it comes back onto the screen.
    help->move(screen.right() - help->width() / 2, screen.bottom() - help->height() / 2);
    viewer.Close();
    viewer.ShowHelp();
    EXPECT_TRUE(screen.contains(help->frameGeometry())) << Described(help->frameGeometry());
    // Where the user left it inside the screen it stays.
    const QPoint inside = screen.topLeft() + QPoint(5, 7);
    help->move(inside);
    viewer.Close();
    viewer.ShowHelp();
    // move() places the frame's corner, so the frame's position is compared, not that of the area
    // inside it.
    EXPECT_EQ(help->frameGeometry().topLeft(), inside);
}

// The next session's help opens where this one's was left, and as large.
TEST(HelpWindowTest, TheNextSessionsHelpOpensWhereItWasLeft) {
    const LanguageTexts english = ShippedEnglish();
    ScopedConfigHome config;
    IniUserStore userStore;
    SettingsStore places(userStore);
    QRect left;
    {
        HelpViewer viewer(english.helpFile, english.messages, &places);
        viewer.ShowHelp();
        HelpWindow* help = viewer.Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        const QRect free = help->screen()->availableGeometry();
        // Away from the centre and smaller than the first size, so the default placement cannot
        // pass for a remembered one: 900x640 becomes 880x610, 17 and 19 pixels in from the corner.
        left = QRect(free.topLeft() + QPoint(17, 19), help->size() - QSize(20, 30));
        help->resize(left.size());
        help->move(left.topLeft());
        // The main window closes the help as the program ends.
        viewer.Close();
    }
    HelpViewer viewer(english.helpFile, english.messages, &places);
    viewer.ShowHelp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.Window()));
    EXPECT_EQ(QRect(viewer.Window()->pos(), viewer.Window()->size()), left);
}

TEST(HelpWindowTest, EscapeAndCtrlWCloseTheHelp) {
    const LanguageTexts english = ShippedEnglish();
    HelpViewer viewer(english.helpFile, english.messages);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        viewer.ShowHelp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.Window()));
        // The page takes the focus first, so the keys must close the window even while the text
        // browser receives them.
        viewer.Window()->Browser()->setFocus();
        QTest::keySequence(viewer.Window()->Browser(), keys);
        EXPECT_FALSE(viewer.Window()->isVisible()) << keys.toString().toStdString();
    }
}

}  // namespace
}  // namespace zorvel::test
