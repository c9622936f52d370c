// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/program_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::TempFolder;

// The file english.ini beside the program is what makes its own folder the answer. The result is a
// cleaned path, so a trailing slash and the detour through "other" both lead to the same text.
TEST(ProgramFolder, OwnFolderWhenItHoldsTheEnglishLanguageFile) {
    const TempFolder root;
    const QString bin = root.MakeFolder(QStringLiteral("portable"));
    root.MakeFolder(QStringLiteral("other"));
    root.Write(QStringLiteral("portable/english.ini"), "[Language]\n");
    const QString expected = QDir::cleanPath(bin);
    EXPECT_EQ(ProgramFolder(bin), expected);
    EXPECT_EQ(ProgramFolder(bin + QStringLiteral("/")), expected);
    EXPECT_EQ(ProgramFolder(root.path() + QStringLiteral("/./other/../portable")), expected);
}

// Without that file the answer is share/zorvel next to the program's folder: x/bin gives
// x/share/zorvel. Nothing creates that folder here, so the path is returned whether or not it
// exists.
TEST(ProgramFolder, InstalledLayoutOtherwise) {
    const TempFolder root;
    const QString bin = root.MakeFolder(QStringLiteral("x/bin"));
    // A language file elsewhere in the tree does not count.
    root.Write(QStringLiteral("x/english.ini"), "[Language]\n");
    const QString expected = QDir::cleanPath(root.path() + QStringLiteral("/x/share/zorvel"));
    EXPECT_EQ(ProgramFolder(bin), expected);
    EXPECT_EQ(ProgramFolder(bin + QStringLiteral("/")), expected);
    EXPECT_EQ(ProgramFolder(QStringLiteral("/x/bin")), QStringLiteral("/x/share/zorvel"));
}

TEST(ProgramFolder, RelativeFolderBecomesAbsolute) {
    const TempFolder root;
    root.Write(QStringLiteral("portable/english.ini"), "[Language]\n");
    root.MakeFolder(QStringLiteral("bin"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    // A relative folder is resolved against the current folder, so both calls must come before the
    // old one is restored. The results are absolute and can be checked afterwards.
    const QString own = ProgramFolder(QStringLiteral("portable"));
    const QString installed = ProgramFolder(QStringLiteral("bin"));
    ASSERT_TRUE(QDir::setCurrent(previous));
    // The current folder as the system reports it, links resolved.
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    EXPECT_EQ(QFileInfo(own).canonicalFilePath(), base + QStringLiteral("/portable"));
    EXPECT_TRUE(QFileInfo(own).isAbsolute());
    EXPECT_TRUE(QFileInfo(installed).isAbsolute());
    EXPECT_TRUE(installed.endsWith(QStringLiteral("/share/zorvel"))) << installed.toStdString();
    // Two steps up from share/zorvel and into bin must lead to the bin folder beside portable,
    // which shows that both answers start from the same current folder.
    EXPECT_EQ(QDir::cleanPath(installed + QStringLiteral("/../../bin")),
              QDir::cleanPath(QFileInfo(own).absolutePath() + QStringLiteral("/bin")));
}

// The test looks for its own binary in the returned folder, as the one file sure to be there while
// it runs.
TEST(ExecutableFolder, HoldsTheRunningProgram) {
    const QString folder = ExecutableFolder();
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isAbsolute()) << folder.toStdString();
    ASSERT_TRUE(info.isDir()) << folder.toStdString();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QFileInfo binary(QDir(folder).filePath(program));
    EXPECT_TRUE(binary.isFile()) << binary.filePath().toStdString();
    EXPECT_TRUE(binary.isExecutable());
    // Compared with links resolved, since the two paths may be spelled differently and still name
    // one file.
    EXPECT_EQ(binary.canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

}  // namespace
}  // namespace zorvel
