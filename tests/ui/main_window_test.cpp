// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user would: its texts, summaries, output
// choice, drops, keys, folder browser and filter files.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "output/output_texts.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "support/qt_printers.h"
#include "ui/help_window.h"
#include "ui/window_places.h"
#include "window_rig.h"

namespace zorvel::test {
namespace {

// Drives a real main window through its child widgets and checks what a user would see, together
// with the settings behind it. Each test gets a new WindowRig, which holds the window, the
// settings it works on, the language texts and scripted dialogs. A test queues dialog answers,
// clicks a button by its object name, and then reads the recorded requests, the labels and the
// settings. Answers must be queued before the click that asks for them; a dialog without one
// counts as cancelled. Settings changed directly do not reach the labels until the window's Make
// methods are called.
class MainWindowTest : public ::testing::Test {
  protected:
    WindowRig rig;
};

TEST_F(MainWindowTest, ControlsTakeTheirTextsFromTheLanguageFile) {
    TempFolder program;
    QByteArray file = "[Messages]\r\nLanguage=Test\r\n";
    // Message n reads "text n", so a control that shows the wrong message gives away in the
    // failure output which number it took.
    for (int n = 0; n <= 28; ++n)
        file += QByteArray::number(n) + "=text " + QByteArray::number(n) + "\r\n";
    // The titles of the two filter file dialogs, checked at the end, come from these entries.
    for (int n : {kMsgLoadFilterFile, kMsgSaveFilterFile})
        file += QByteArray::number(n) + "=text " + QByteArray::number(n) + "\r\n";
    program.Write(QStringLiteral("test.ini"), file);
    Settings languageSettings;
    languageSettings.Language = QStringLiteral("test.ini");
    rig.window->ApplyCaptions(LoadLanguage(languageSettings, program.path()));

    const struct {
        const char* control;
        int message;
    } captions[] = {
        {"Label1", kMsgDirectoryLabel},
        {"Label3", kMsgFilterLabel},
        {"Label2", kMsgOutputFormatLabel},
        {"Label4", kMsgOutputToLabel},
        {"cmdBrowse", kMsgBrowse},
        {"cmdFilter", kMsgFilter},
        {"cmdFormat", kMsgFormat},
        {"optPrinter", kMsgPrinter},
        {"optFile", kMsgFile},
        {"optScreen", kMsgScreen},
        {"cmdLoad", kMsgLoadFilters},
        {"cmdSave", kMsgSaveFilters},
        {"cmdOptions", kMsgOptions},
        {"cmdOK", kMsgOK},
        {"cmdCancel", kMsgClose},
        {"cmdHelp", kMsgHelp},
    };
    // Labels and buttons share no base class with a text(), so the cast decides which one is read.
    // A name added to the table must belong to a QLabel or a QAbstractButton.
    for (const auto& c : captions) {
        QWidget* control = rig.Find<QWidget>(c.control);
        const QString expected = QStringLiteral("text %1").arg(c.message);
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(label->text(), expected) << c.control;
        else
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), expected) << c.control;
    }
    // The title is the program's name and does not come from the language file, where every text
    // starts with "text".
    EXPECT_EQ(rig.window->windowTitle(), QStringLiteral("Zorvel"));

    // The filter-file dialog offers the two types of this language.
    rig.Click("cmdLoad");
    // An ASSERT, because the next checks index the first request.
    ASSERT_EQ(rig.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs.openRequests[0].types,
              QStringList({QStringLiteral("text 16 (*.zvf)"), QStringLiteral("text 17 (*)")}));
    // Each file dialog's title says what it is for.
    EXPECT_EQ(rig.dialogs.openRequests[0].title, QStringLiteral("text %1").arg(kMsgLoadFilterFile));
    rig.Click("cmdSave");
    ASSERT_EQ(rig.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(rig.dialogs.saveRequests[0].title, QStringLiteral("text %1").arg(kMsgSaveFilterFile));
}

TEST_F(MainWindowTest, PathLabelFitsALongPathAndShowsItWholeAsToolTip) {
    QLabel* label = rig.Label("lblPath");
    EXPECT_EQ(label->text(), rig.dataFolder);
    EXPECT_EQ(label->toolTip(), rig.dataFolder);
    EXPECT_TRUE(label->font().bold());

    const QString deep = rig.work.MakeFolder(
        QStringLiteral("a folder with a rather long name/and another one below it/"
                       "and a third that no label can hold/last"));
    // Assigning the path changes nothing on screen; MakePathLabel has to be called to bring the
    // label up to date.
    rig.settings.Path = deep;
    rig.window->MakePathLabel();
    // The mark is three full stops, not the single character U+2026, which contains() would not
    // find here.
    EXPECT_TRUE(label->text().contains(QStringLiteral("...")));
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("/last")));
    // Measured with the label's own font, which is bold; the regular face would give another
    // width. The text has to stay below the inner width, not just reach it.
    EXPECT_LT(QFontMetricsF(label->font()).horizontalAdvance(label->text()),
              label->contentsRect().width());
    EXPECT_EQ(label->toolTip(), deep);
}

TEST_F(MainWindowTest, SummaryLabelsChangeOnlyThroughTheirMethods) {
    QLabel* filter = rig.Label("lblFilter");
    QLabel* format = rig.Label("lblFormat");
    rig.settings.FilterName = QStringLiteral("*.txt");
    rig.settings.Format = ListFormat::TreeStyle;
    const QString filterBefore = filter->text();
    // The settings already say TreeStyle, yet the label still shows the old format: assigning a
    // setting does not refresh it.
    EXPECT_EQ(format->text(),
              rig.language.messages.msg(kMsgSubdirectoriesFormat));  // the default format
    rig.window->MakeFilterLabel();
    rig.window->MakeFormatLabel();
    // The expected text comes from the function under the label, so the comparison with the
    // earlier text is needed: without it a label that never changed could pass.
    const QString described =
        DescribeFilter(rig.settings, rig.language.messages, QLocale::system());
    EXPECT_NE(described, filterBefore);
    EXPECT_EQ(filter->text(), described);
    EXPECT_EQ(filter->toolTip(), described);
    EXPECT_EQ(format->text(), rig.language.messages.msg(kMsgTreeStyleFormat));

    // A format outside the five leaves the label as it was.
    rig.settings.Format = static_cast<ListFormat>(7);
    rig.window->MakeFormatLabel();
    EXPECT_EQ(format->text(), rig.language.messages.msg(kMsgTreeStyleFormat));
}

TEST_F(MainWindowTest, OutputChoiceFollowsSetOutputToAndIgnoresOtherValues) {
    EXPECT_EQ(rig.window->GetOutputTo(), OutputTarget::Printer);
    const struct {
        std::int32_t given;
        OutputTarget expected;
        const char* option;
    } cases[] = {
        {2, OutputTarget::Screen, "optScreen"}, {1, OutputTarget::File, "optFile"},
        {3, OutputTarget::File, "optFile"},  // no such target: unchanged
        {-1, OutputTarget::File, "optFile"},    {0, OutputTarget::Printer, "optPrinter"},
    };
    // The cases build on each other, so their order matters. The window starts on Printer; 2 moves
    // it to Screen and 1 to File, and only because of that do 3 and -1, which name no target, have
    // to leave it on File. The last case, 0, leads back to Printer.
    for (const auto& c : cases) {
        rig.window->SetOutputTo(static_cast<OutputTarget>(c.given));
        EXPECT_EQ(rig.window->GetOutputTo(), c.expected) << c.given;
        EXPECT_TRUE(rig.Find<QRadioButton>(c.option)->isChecked()) << c.given;
    }
    // A click on an option is the user's choice.
    rig.Find<QRadioButton>("optScreen")->click();
    EXPECT_EQ(rig.window->GetOutputTo(), OutputTarget::Screen);
}

// Sends a drop of paths to target as a file manager would, and returns the
// action that the drop was answered with.
Qt::DropAction Drop(QWidget* target, const QStringList& paths) {
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    // A drag enters a widget before it is dropped there, so the enter event goes first, with the
    // same data and position.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    // The drop proposes a move. A target that answered so would tell a file manager that it may
    // remove the source, which is why the callers expect CopyAction in return.
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &drop);
    // dropAction() holds a value even when nobody accepted the drop, so a refusal is turned into
    // IgnoreAction.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST_F(MainWindowTest, ADropOnThePathLabelTakesTheFirstFolderOnly) {
    const QString first = rig.work.MakeFolder(QStringLiteral("first"));
    const QString second = rig.work.MakeFolder(QStringLiteral("second"));
    QLabel* label = rig.Label("lblPath");
    EXPECT_TRUE(label->acceptDrops());
    EXPECT_EQ(Drop(label, {first, second}), Qt::CopyAction);
    EXPECT_EQ(rig.settings.Path, first);
    EXPECT_EQ(label->text(), first);
    EXPECT_EQ(label->toolTip(), first);

    // A file is no folder to list: the label stays with the folder it had.
    EXPECT_EQ(Drop(label, {rig.work.file(QStringLiteral("data/alpha.txt"))}), Qt::CopyAction);
    // The file was answered with CopyAction like a folder, so the answer does not tell whether the
    // path changed; only the setting does.
    EXPECT_EQ(rig.settings.Path, first);

    // Nothing else on the window takes a drop.
    EXPECT_FALSE(rig.window->acceptDrops());
    for (const char* other : {"lblFilter", "lblFormat", "cmdOK"}) {
        EXPECT_FALSE(rig.Find<QWidget>(other)->acceptDrops()) << other;
    }
}

TEST_F(MainWindowTest, EnterStartsTheRunEscapeDoesNothingF1OpensTheHelp) {
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    // With File chosen, a run begins by asking for a file name. That request is the trace counted
    // below, and as no answer is queued the run goes no further.
    rig.window->SetOutputTo(OutputTarget::File);

    // Enter with the focus on a summary label's neighbour that is no button.
    rig.Find<QRadioButton>("optFile")->setFocus();
    QTest::keyClick(rig.Find<QRadioButton>("optFile"), Qt::Key_Return);
    EXPECT_EQ(rig.dialogs.saveRequests.size(), 1u);  // OK asked for the file; cancelled

    QTest::keyClick(rig.Find<QRadioButton>("optFile"), Qt::Key_Escape);
    EXPECT_TRUE(rig.window->isVisible());

    // The key goes to a button and not to the window, so this also shows that F1 works while a
    // child has it.
    QTest::keyClick(rig.Find<QPushButton>("cmdBrowse"), Qt::Key_F1);
    ASSERT_NE(rig.window->Help()->Window(), nullptr);
    EXPECT_TRUE(rig.window->Help()->Window()->isVisible());
    EXPECT_EQ(rig.window->Help()->Window()->Browser()->source(),
              QUrl::fromLocalFile(rig.language.helpFile));
    EXPECT_TRUE(rig.dialogs.folderRequests.empty());  // F1 did not press the button

    // Closing the main window closes the help with it.
    rig.Click("cmdCancel");
    EXPECT_FALSE(rig.window->isVisible());
    EXPECT_FALSE(rig.window->Help()->Window()->isVisible());
}

TEST_F(MainWindowTest, BrowseStartsAtThePathAndTakesOnlyAFolder) {
    const QString other = rig.work.MakeFolder(QStringLiteral("other"));
    // The answers are used up in this order, one for each click: cancelled, a file, a folder.
    rig.dialogs.folders = {std::nullopt, rig.work.file(QStringLiteral("data/alpha.txt")), other};
    for (int i = 0; i < 2; ++i) {  // cancelled, then a file chosen: no change
        rig.Click("cmdBrowse");
        EXPECT_EQ(rig.settings.Path, rig.dataFolder);
    }
    rig.Click("cmdBrowse");
    EXPECT_EQ(rig.settings.Path, other);
    EXPECT_EQ(rig.Label("lblPath")->text(), other);
    // Cancelled and refused choices are recorded too, hence three requests. The first one holds
    // the title and the folder the browser started in.
    ASSERT_EQ(rig.dialogs.folderRequests.size(), 3u);
    EXPECT_EQ(rig.dialogs.folderRequests[0].first, rig.language.messages.msg(kMsgChooseFolder));
    EXPECT_EQ(rig.dialogs.folderRequests[0].second, rig.dataFolder);
}

// Add folder puts one more folder after the last, starting there; the
// label shows the first and how many follow, the tip and a reader every
// one. Browse chooses the one folder again.
TEST_F(MainWindowTest, AddFolderListsOneMoreAndBrowseStartsAgain) {
    const QString second = rig.work.MakeFolder(QStringLiteral("second"));
    const QString third = rig.work.MakeFolder(QStringLiteral("third"));
    rig.dialogs.folders = {second, std::nullopt, rig.work.file(QStringLiteral("data/alpha.txt")),
                           third, second};
    for (int i = 0; i < 4; ++i)  // added, cancelled, a file, added
        rig.Click("cmdAddFolder");
    EXPECT_EQ(ListedFolders(rig.settings), QStringList({rig.dataFolder, second, third}));
    ASSERT_EQ(rig.dialogs.folderRequests.size(), 4u);
    EXPECT_EQ(rig.dialogs.folderRequests[0].first,
              rig.language.messages.msg(kMsgChooseFolderToAdd));
    EXPECT_EQ(rig.dialogs.folderRequests[0].second, rig.dataFolder);
    EXPECT_EQ(rig.dialogs.folderRequests[3].second, second);
    QLabel* label = rig.Label("lblPath");
    EXPECT_EQ(label->text(), rig.dataFolder + QStringLiteral(" (+2)"));
    const QString all = QStringList({rig.dataFolder, second, third}).join(u'\n');
    EXPECT_EQ(label->toolTip(), all);
    EXPECT_EQ(label->accessibleName(), all);
    // It has a letter of its own for Alt.
    EXPECT_TRUE(rig.Find<QPushButton>("cmdAddFolder")->text().contains(u'&'))
        << rig.Find<QPushButton>("cmdAddFolder")->text().toStdString();

    rig.Click("cmdBrowse");
    EXPECT_EQ(ListedFolders(rig.settings), QStringList{second});
    EXPECT_EQ(label->text(), second);
}

TEST_F(MainWindowTest, SaveAndLoadFilterFilesKeepTheFolderAndTheOutputChoice) {
    const QString file = rig.work.file(QStringLiteral("mine.zvf"));
    rig.settings.FilterName = QStringLiteral("*.cpp");
    rig.settings.Format = ListFormat::DirectoryView;
    rig.window->SetOutputTo(OutputTarget::Screen);
    rig.dialogs.saves.push_back(FileDialogAnswer{file, 0});
    rig.Click("cmdSave");
    EXPECT_TRUE(rig.dialogs.messages.empty());
    const QByteArray saved = ReadBytes(file);
    EXPECT_TRUE(saved.contains("FilterName=*.cpp"));
    // 2 is Screen. The test sets it only through SetOutputTo, so saving has to take the choice
    // from the window.
    EXPECT_TRUE(saved.contains("OutputTo=2"));
    EXPECT_TRUE(saved.contains(("Path=" + rig.dataFolder).toUtf8()));

    // Loading the file back restores its listing settings and refreshes
    // the summaries; the folder and the output option stay as they are.
    rig.settings.FilterName = QStringLiteral("*.*");
    // Everything that was saved gets another value before loading, so a match afterwards can only
    // come from the file.
    rig.settings.Format = ListFormat::NoSubdirectories;
    // The file holds the data folder as Path. This other folder makes it visible whether loading
    // leaves the path alone.
    rig.settings.Path = rig.work.MakeFolder(QStringLiteral("elsewhere"));
    rig.window->SetOutputTo(OutputTarget::Printer);
    rig.dialogs.opens.push_back(FileDialogAnswer{file, 0});
    rig.Click("cmdLoad");
    EXPECT_EQ(rig.settings.FilterName, QStringLiteral("*.cpp"));
    EXPECT_EQ(rig.Label("lblFormat")->text(), rig.language.messages.msg(kMsgDirectoryViewFormat));
    EXPECT_EQ(rig.settings.Path, rig.work.file(QStringLiteral("elsewhere")));
    // The file says OutputTo=2, Screen, but the option chosen since then wins.
    EXPECT_EQ(rig.window->GetOutputTo(), OutputTarget::Printer);
    // The dialog offers the last file again.
    EXPECT_EQ(rig.dialogs.openRequests.back().fileName, file);
}

TEST_F(MainWindowTest, AFilterFileNameWithoutExtensionGetsZvfWhenTheFilterTypeIsChosen) {
    struct Case {
        const char* chosen;
        int typeIndex;
        const char* saved;
    };
    // Type 0 is the *.zvf type and type 1 takes any file. "my.dir/myfilter" has a dot in its
    // folder only and still gets the extension, so just the part after the last slash counts.
    // "keep.ini" has an extension and keeps it, and "plain" stays bare because of its type.
    const Case cases[] = {
        {"myfilter", 0, "myfilter.zvf"},
        {"my.dir/myfilter", 0, "my.dir/myfilter.zvf"},
        {"keep.ini", 0, "keep.ini"},
        {"plain", 1, "plain"},
    };
    rig.work.MakeFolder(QStringLiteral("my.dir"));
    for (const Case& c : cases) {
        rig.dialogs.saves.push_back(
            FileDialogAnswer{rig.work.file(QString::fromUtf8(c.chosen)), c.typeIndex});
        rig.Click("cmdSave");
        EXPECT_TRUE(QFileInfo::exists(rig.work.file(QString::fromUtf8(c.saved)))) << c.saved;
        // An answer left over would be handed to the next case and shift all that follow.
        EXPECT_EQ(rig.dialogs.saves.size(), 0u);
    }
    EXPECT_FALSE(QFileInfo::exists(rig.work.file(QStringLiteral("myfilter"))));
    EXPECT_TRUE(rig.dialogs.messages.empty());
    // The Load dialog then offers the file as it was saved.
    rig.Click("cmdLoad");
    // "plain" is the last row of the table and so the last file saved; another row added after it
    // changes this name.
    EXPECT_EQ(rig.dialogs.openRequests.back().fileName, rig.work.file(QStringLiteral("plain")));
}

TEST_F(MainWindowTest, AFilterFileThatCannotBeSavedSaysWhy) {
    // The folder is never made, so the file cannot be created.
    const QString file = rig.work.file(QStringLiteral("missing folder/mine.zvf"));
    rig.dialogs.saves.push_back(FileDialogAnswer{file, 0});
    rig.Click("cmdSave");
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    const QString& text = rig.dialogs.messages[0].text;
    EXPECT_TRUE(text.startsWith(rig.language.messages.msg(kMsgFilterNotSaved) + u' ' + file +
                                QStringLiteral(" (")))
        << text.toStdString();
    // The 4 stands for the space after the message, the space and opening bracket after the file
    // name, and the closing bracket. A longer text means that there is a reason between the
    // brackets.
    EXPECT_GT(text.size(), rig.language.messages.msg(kMsgFilterNotSaved).size() + file.size() + 4);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A text, random bytes or an empty file would load as a filter file without
// a single setting: every setting at its default. They are refused.
TEST_F(MainWindowTest, AFileThatIsNoFilterFileIsRefusedAndTheSettingsStay) {
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"notes.txt", "Format=0\nFilterName=*.txt\n"},
        {"other.ini", "[Settings]\nFormat=0\n"},
        {"noise.bin", noise},
        {"empty.zvf", ""},
    };
    rig.settings.FilterName = QStringLiteral("*.cpp");
    rig.settings.Format = ListFormat::TreeStyle;
    for (const auto& c : cases) {
        const QString file = rig.work.Write(QString::fromLatin1(c.name), c.bytes);
        rig.dialogs.messages.clear();
        rig.dialogs.opens.push_back(FileDialogAnswer{file, 0});
        rig.Click("cmdLoad");
        ASSERT_EQ(rig.dialogs.messages.size(), 1u) << c.name;
        EXPECT_TRUE(
            rig.dialogs.messages[0].text.startsWith(rig.language.messages.msg(kMsgNotAFilterFile)))
            << c.name;
        EXPECT_TRUE(rig.dialogs.messages[0].text.endsWith(file)) << c.name;
        EXPECT_EQ(rig.settings.FilterName, QStringLiteral("*.cpp")) << c.name;
        EXPECT_EQ(rig.settings.Format, ListFormat::TreeStyle) << c.name;
    }
}

TEST_F(MainWindowTest, ValuesOfAFilterFileThatCannotBeReadAreListedInOneMessage) {
    const QString file =
        rig.work.Write(QStringLiteral("odd.zvf"),
                       "[Zorvel 3.5]\r\nFormat=three\r\nFilterName=*.txt\r\nFilterSize=12kb\r\n");
    rig.dialogs.opens.push_back(FileDialogAnswer{file, 0});
    rig.Click("cmdLoad");
    EXPECT_EQ(rig.settings.FilterName, QStringLiteral("*.txt"));
    ASSERT_EQ(rig.dialogs.messages.size(), 1u);
    const QStringList lines = rig.dialogs.messages[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << rig.dialogs.messages[0].text.toStdString();
    EXPECT_EQ(lines[0], rig.language.messages.msg(kMsgUnreadableValuesList));
    // In the order the settings are read.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("FilterSize=12kb; "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Format=three; "))) << lines[2].toStdString();
}

// The help, opened from the window, keeps taking keys when a dialog opens
// over the window afterwards (the keys go the way a user's do, through the
// toolkit's check of what a modal dialog blocks).
TEST_F(MainWindowTest, HelpOpenedBeforeADialogStaysUsableBesideIt) {
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.window->ShowHelp();
    HelpWindow* help = rig.window->Help()->Window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QString openDialog;
    bool helpTookItsKey = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        openDialog = dialog != nullptr ? dialog->objectName() : QString();
        QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        helpTookItsKey = !help->isVisible();
        if (dialog != nullptr)
            dialog->close();
    });
    rig.Click("cmdFilter");
    EXPECT_EQ(openDialog, QStringLiteral("frmFilter"));
    EXPECT_TRUE(helpTookItsKey);
}

// Every file dialog of the window starts in the folder of the file last
// chosen in any of them, at first in the working folder.
TEST_F(MainWindowTest, FileDialogsStartInTheLastFolderUsed) {
    const QString filters = rig.work.MakeFolder(QStringLiteral("filters"));
    const QString lists = rig.work.MakeFolder(QStringLiteral("lists"));
    rig.Click("cmdLoad");
    EXPECT_EQ(rig.dialogs.openRequests.back().folder, rig.work.path());

    rig.dialogs.saves.push_back(FileDialogAnswer{filters + QStringLiteral("/mine.zvf"), 0});
    rig.Click("cmdSave");
    rig.window->SetOutputTo(OutputTarget::File);
    rig.AnswerSave(lists + QStringLiteral("/list.txt"), 0);
    rig.Click("cmdOK");
    EXPECT_EQ(rig.dialogs.saveRequests.back().folder, filters);

    rig.Click("cmdLoad");
    EXPECT_EQ(rig.dialogs.openRequests.back().folder, lists);
    EXPECT_TRUE(QFileInfo::exists(lists + QStringLiteral("/list.txt")));

    // The next session starts there too, and in the working folder once
    // that folder is gone.
    rig.MakeWindow(nullptr);
    rig.Click("cmdLoad");
    EXPECT_EQ(rig.dialogs.openRequests.back().folder, lists);
    ASSERT_TRUE(QDir(lists).removeRecursively());
    rig.MakeWindow(nullptr);
    rig.Click("cmdLoad");
    EXPECT_EQ(rig.dialogs.openRequests.back().folder, rig.work.path());
}

// The window comes back where the user left it, when that is on a screen.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasLeft) {
    EXPECT_EQ(PlaceFromText(QStringLiteral("10, 20,300,200")), QRect(10, 20, 300, 200));
    for (const char* bad : {"", "1,2,3", "a,b,c,d", "1,2,0,5", "1,2,3,4,5"})
        EXPECT_FALSE(PlaceFromText(QString::fromLatin1(bad))) << bad;

    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    const QRect free = rig.window->screen()->availableGeometry();
    const QPoint left = free.topLeft() + QPoint(37, 41);
    rig.window->move(left);
    rig.window->close();

    rig.MakeWindow(nullptr);
    rig.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    EXPECT_EQ(rig.window->pos(), left);
    rig.window->close();

    // A place on a screen that is no longer there is not taken.
    const QPoint away = free.bottomRight() + QPoint(5000, 5000);
    rig.MakeWindow(nullptr);
    rig.window->show();
    rig.window->move(away);
    rig.window->close();
    rig.MakeWindow(nullptr);
    rig.window->show();
    EXPECT_NE(rig.window->pos(), away);
}

}  // namespace
}  // namespace zorvel::test
