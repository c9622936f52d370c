// The help window on the shipped manual and on a missing help page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCollator>
#include <QDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <set>

#include "settings/language.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "ui/help_window.h"

namespace zorvel::test {
namespace {

LanguageTexts ShippedEnglish() {
    Settings settings;
    return LoadLanguage(settings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
}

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
        EXPECT_TRUE(anchors.count(QString::fromLatin1(topic)) == 1) << topic;
    }

    QListWidget* index = window.Index();
    ASSERT_GT(index->count(), 20);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int row = 1; row < index->count(); ++row) {
        EXPECT_LE(collator.compare(index->item(row - 1)->text(), index->item(row)->text()), 0)
            << row;
    }

    // Choosing the last topic of the index scrolls the page away from the top.
    QScrollBar* scroll = window.Browser()->verticalScrollBar();
    scroll->setValue(0);
    const QList<QListWidgetItem*> found =
        index->findItems(QStringLiteral("Keys"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Q_EMIT index->itemActivated(found.constFirst());
    EXPECT_GT(scroll->value(), 0);
}

TEST(HelpWindowTest, TheFirstSizeFitsTheScreen) {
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

    inner.done(QDialog::Rejected);
    EXPECT_EQ(help->parentWidget(), &outer) << "handed on to the dialog below";
    EXPECT_TRUE(help->isVisible());
    outer.done(QDialog::Rejected);
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(viewer.Window(), help);
}

TEST(HelpWindowTest, EscapeAndCtrlWCloseTheHelp) {
    const LanguageTexts english = ShippedEnglish();
    HelpViewer viewer(english.helpFile, english.messages);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        viewer.ShowHelp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.Window()));
        viewer.Window()->Browser()->setFocus();
        QTest::keySequence(viewer.Window()->Browser(), keys);
        EXPECT_FALSE(viewer.Window()->isVisible()) << keys.toString().toStdString();
    }
}

}  // namespace
}  // namespace zorvel::test
