// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue from the desktop: the main window keeps a listing when its
// choice is ticked, and the Catalogue window, on a real SQLite file, shows
// the kept listings, finds their names, keeps a note, deletes a listing
// and lists one again after its folder is gone.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "scan/catalogue_store.h"
#include "settings/message_ids.h"
#include "ui/catalogue_window.h"
#include "ui/help_window.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

class CatalogueWindowTest : public ::testing::Test {
  protected:
    CatalogueWindowTest() {
        rig.settings.Catalogue = rig.work.file(QStringLiteral("kept.sqlite"));
        rig.window->SetOutputTo(OutputTarget::File);
    }

    // A File run of the main window to the tab-separated listing at name.
    QByteArray ListToFile(const QString& name) {
        rig.AnswerSave(rig.work.file(name), 1);
        rig.Click("cmdOK");
        return ReadBytes(rig.work.file(name));
    }

    // Keeps a listing of the data folder through the main window's choice.
    void KeepListing() {
        rig.Find<QCheckBox>("chkKeep")->setChecked(true);
        ListToFile(QStringLiteral("kept.txt"));
    }

    std::unique_ptr<frmCatalogue> Open(CatalogueStore& store) {
        auto window = std::make_unique<frmCatalogue>(
            store, rig.settings, rig.language.messages, rig.dialogs,
            [this](std::int64_t id) { rig.window->ShowKeptListing(id); },
            [this](const QString& topic) { rig.window->Help()->ShowHelp(topic); },
            rig.window.get());
        window->show();
        return window;
    }

    template <typename T>
    static T* Find(const frmCatalogue& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The listing rows under the volumes of the listings tree.
    static int ListingRows(const frmCatalogue& window) {
        const auto* tree = Find<QTreeWidget>(window, "tvwListings");
        int rows = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows += tree->topLevelItem(i)->childCount();
        return rows;
    }

    WindowRig rig;
};

TEST_F(CatalogueWindowTest, TheTickedChoiceKeepsAListingThatIsShownAgainWithoutItsFolder) {
    // Unticked, nothing is kept, not even the file.
    ListToFile(QStringLiteral("plain.txt"));
    EXPECT_FALSE(QFileInfo::exists(rig.settings.Catalogue));

    KeepListing();
    EXPECT_TRUE(rig.settings.KeepInCatalogue);
    const QByteArray live = ReadBytes(rig.work.file(QStringLiteral("kept.txt")));
    ASSERT_TRUE(live.contains("beta.txt"));
    const std::unique_ptr<CatalogueStore> store = OpenCatalogue(rig.settings.Catalogue);
    const std::vector<CatalogueListing> listings = store->Listings();
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].root, rig.dataFolder);

    // The folder is gone: the listing comes from the catalogue alone, the
    // same bytes as the live one, and the window keeps its own folder.
    ASSERT_TRUE(QDir(rig.dataFolder).removeRecursively());
    rig.settings.Path = rig.work.path();
    const auto window = Open(*store);
    EXPECT_EQ(ListingRows(*window), 1);
    // The newest listing is selected from the start.
    EXPECT_EQ(window->SelectedListing(), listings[0].id);
    ASSERT_TRUE(Find<QPushButton>(*window, "cmdShow")->isEnabled());
    rig.AnswerSave(rig.work.file(QStringLiteral("again.txt")), 1);
    Find<QPushButton>(*window, "cmdShow")->click();
    EXPECT_TRUE(rig.dialogs.messages.empty());
    EXPECT_EQ(ReadBytes(rig.work.file(QStringLiteral("again.txt"))), live);
    EXPECT_EQ(rig.settings.Path, rig.work.path());
}

TEST_F(CatalogueWindowTest, SearchFindsKeptNamesAsNamesAndTheNoteAndDeleteReachTheStore) {
    rig.work.Write(QStringLiteral("data/'); DROP TABLE entries;--.txt"), "x");
    rig.work.Write(QStringLiteral("data/sub/photo.jpg"), "jpeg");
    KeepListing();
    const std::unique_ptr<CatalogueStore> store = OpenCatalogue(rig.settings.Catalogue);
    const std::int64_t id = store->Listings().at(0).id;
    const auto window = Open(*store);
    auto* results = Find<QTreeWidget>(*window, "lvwResults");
    const struct {
        const char* pattern;
        int rows;
        const char* path;  // the first row's path ends so
    } searches[] = {
        {"*DROP TABLE*", 1, "/'); DROP TABLE entries;--.txt"},
        {"*.jpg", 1, "/sub/photo.jpg"},
        {"*.txt", 3, nullptr},
        {"nothing-like-it", 0, nullptr},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.pattern);
        Find<QLineEdit>(*window, "txtSearch")->setText(QString::fromUtf8(s.pattern));
        Find<QPushButton>(*window, "cmdSearch")->click();
        ASSERT_EQ(results->topLevelItemCount(), s.rows);
        EXPECT_EQ(Find<QLabel>(*window, "lblFound")->text(),
                  rig.language.messages.msg(kMsgEntriesFound).arg(s.rows));
        if (s.path != nullptr) {
            EXPECT_TRUE(results->topLevelItem(0)->text(2).endsWith(QString::fromUtf8(s.path)));
            EXPECT_EQ(results->topLevelItem(0)->text(1), QString::number(id));
        }
    }
    // At the window's first width the size and the date show whole; the
    // long path gives way.
    Find<QLineEdit>(*window, "txtSearch")->setText(QStringLiteral("*"));
    Find<QPushButton>(*window, "cmdSearch")->click();
    for (const int column : {3, 4}) {
        const QString text = results->topLevelItem(0)->text(column);
        EXPECT_GT(results->columnWidth(column), results->fontMetrics().horizontalAdvance(text));
        EXPECT_LE(results->header()->sectionViewportPosition(column) + results->columnWidth(column),
                  results->viewport()->width());
    }
    // The entries table survived the hostile name.
    EXPECT_EQ(store->Listings().at(0).entries, 5);

    window->SelectListing(id);
    Find<QLineEdit>(*window, "txtNote")->setText(QStringLiteral("Disc 12, shelf B"));
    Find<QPushButton>(*window, "cmdSaveNote")->click();
    EXPECT_EQ(OpenCatalogue(rig.settings.Catalogue)->Listings().at(0).note,
              QStringLiteral("Disc 12, shelf B"));
    EXPECT_EQ(window->SelectedListing(), id);

    // No keeps it; Yes deletes it.
    rig.dialogs.yesNo = {false, true};
    Find<QPushButton>(*window, "cmdDelete")->click();
    EXPECT_EQ(ListingRows(*window), 1);
    Find<QPushButton>(*window, "cmdDelete")->click();
    ASSERT_EQ(rig.dialogs.questions.size(), 2);
    EXPECT_TRUE(rig.dialogs.questions[1].startsWith(
        rig.language.messages.msg(kMsgConfirmDeleteListing).section(u'%', 0, 0)));
    EXPECT_EQ(ListingRows(*window), 0);
    EXPECT_TRUE(OpenCatalogue(rig.settings.Catalogue)->Listings().empty());
    EXPECT_FALSE(Find<QPushButton>(*window, "cmdDelete")->isEnabled());
}

// Help and F1 open the help on the catalogue's section, not at its top.
TEST_F(CatalogueWindowTest, HelpButtonAndF1OpenTheCatalogueSection) {
    const std::unique_ptr<CatalogueStore> store =
        OpenCatalogue(rig.work.file(QStringLiteral("kept.sqlite")));
    const auto window = Open(*store);
    Find<QPushButton>(*window, "cmdHelp")->click();
    HelpWindow* help = rig.window->Help()->Window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    QScrollBar* scroll = help->Browser()->verticalScrollBar();
    EXPECT_GT(scroll->value(), 0);
    help->close();
    scroll->setValue(0);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(Find<QLineEdit>(*window, "txtSearch"), Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_GT(scroll->value(), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CatalogueWindowTest, ACatalogueThatCannotBeOpenedIsToldAndNoWindowOpens) {
    rig.settings.Catalogue = rig.work.MakeFolder(QStringLiteral("a-folder"));
    rig.Click("cmdCatalogue");
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    EXPECT_TRUE(
        rig.dialogs.messages[0].text.startsWith(rig.language.messages.msg(kMsgCatalogueUnusable)));
    EXPECT_EQ(rig.window->findChild<frmCatalogue*>(), nullptr);
}

}  // namespace
}  // namespace zorvel::test
