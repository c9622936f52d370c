// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's file dialog as the program prepares it: a programs type
// that lists only folders and executable files, on real files.

#include "ui/user_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

// A folder with a program, a plain file, a folder and a link to the program.
class ProgramsFolder {
  public:
    ProgramsFolder() {
        QFile::setPermissions(work.Write(QStringLiteral("tool"), "#!/bin/sh\n"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(work.Write(QStringLiteral("notes.txt"), "text"),
                              QFile::ReadOwner | QFile::WriteOwner);
        work.MakeFolder(QStringLiteral("bin"));
        QFile::link(work.file(QStringLiteral("tool")), work.file(QStringLiteral("tool-link")));
    }

    TempFolder work;
};

TEST(ProgramsTypeTest, ListsFoldersAndExecutableFilesOnly) {
    const ProgramsFolder folder;
    const struct {
        const char* name;
        bool listed;
    } cases[] = {{"tool", true}, {"tool-link", true}, {"bin", true}, {"notes.txt", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ListedAsProgram(QFileInfo(folder.work.file(QString::fromLatin1(c.name)))),
                  c.listed)
            << c.name;
}

// The names the dialog shows for its folder, once its model has read them
// (or after a generous bound against a hang).
QStringList ShownNames(const QFileDialog& dialog, const QString& folder, int expected) {
    const QAbstractProxyModel* proxy = dialog.proxyModel();
    const auto* files = qobject_cast<const QFileSystemModel*>(proxy->sourceModel());
    QStringList names;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        QCoreApplication::processEvents();
        const QModelIndex parent = proxy->mapFromSource(files->index(folder));
        names.clear();
        for (int row = 0; row < proxy->rowCount(parent); ++row)
            names.append(proxy->index(row, 0, parent).data().toString());
        if (names.size() == expected)
            break;
        QThread::msleep(10);
    }
    names.sort();
    return names;
}

TEST(ProgramsTypeTest, TheDialogHidesOtherFilesWhileTheTypeIsSelected) {
    const ProgramsFolder folder;
    QFileDialog dialog;
    FileDialogRequest request{folder.work.path(),
                              QString(),
                              {QStringLiteral("Programs (*)"), QStringLiteral("All files (*)")}};
    request.programsType = 0;
    PrepareFileDialog(dialog, request);
    ASSERT_NE(dialog.proxyModel(), nullptr);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    dialog.show();

    EXPECT_EQ(
        ShownNames(dialog, folder.work.path(), 3),
        (QStringList{QStringLiteral("bin"), QStringLiteral("tool"), QStringLiteral("tool-link")}));
    // The user picks "All files".
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(dialog.selectedNameFilter(), QStringLiteral("All files (*)"));
    EXPECT_EQ(ShownNames(dialog, folder.work.path(), 4).size(), 4);
    QTest::keyClick(types, Qt::Key_Up);
    EXPECT_EQ(ShownNames(dialog, folder.work.path(), 3).size(), 3);
}

TEST(ProgramsTypeTest, OtherRequestsKeepThePlatformsDialogAndEveryFile) {
    const ProgramsFolder folder;
    QFileDialog dialog;
    PrepareFileDialog(dialog, FileDialogRequest{folder.work.path(),
                                                QStringLiteral("out.txt"),
                                                {QStringLiteral("Text file (*.txt)")}});
    EXPECT_EQ(dialog.proxyModel(), nullptr);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Text file (*.txt)")});
}

// Every file dialog's title says what it is for, the folder chooser's too,
// whose purpose is written as a prompt.
TEST(DialogTitleTest, ZorvelAndThePurposeWithoutThePromptsColon) {
    const struct {
        const char* purpose;
        const char* title;
    } cases[] = {
        {"Save listing as", "Zorvel - Save listing as"},
        {"Choose the directory to list:", "Zorvel - Choose the directory to list"},
        {"Choisissez le dossier \u00e0 lister :", "Zorvel - Choisissez le dossier \u00e0 lister"},
        {"", "Zorvel"},
        {" : ", "Zorvel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogTitle(QString::fromUtf8(c.purpose)), QString::fromUtf8(c.title))
            << c.purpose;

    // The folder chooser the main window's Browse opens.
    QString shownTitle;
    QTimer::singleShot(0, [&shownTitle] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shownTitle = dialog->windowTitle();
            dialog->close();
        }
    });
    PlatformDialogs dialogs;
    dialogs.ChooseFolder(nullptr, QStringLiteral("Choose the directory to list:"),
                         QDir::tempPath());
    EXPECT_EQ(shownTitle, QStringLiteral("Zorvel - Choose the directory to list"));
}

}  // namespace
}  // namespace zorvel::test
