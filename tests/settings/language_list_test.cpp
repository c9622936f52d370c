// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_list.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::TempFolder;

// Runs ListLanguages on real files in a temporary folder and FindLanguage on a hand-made list.
// This helper wraps the given keys in a [Messages] section, and each key must bring its own line
// end because another entry follows directly. The main test writes files that should and should
// not be offered, compares name and flag by file name, and then compares the sequence with a
// separate reading of the same folder.
QByteArray LanguageFile(const QByteArray& keys) {
    return "[Messages]\r\n" + keys + "13=OK\r\n";
}

// Entry names in the order the file system hands them out.
QStringList DirectoryOrder(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    // Also returns "." and ".." and the files that are not offered; the caller removes them before
    // it compares.
    while (const dirent* entry = ::readdir(dir))
        names.append(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    return names;
}

TEST(LanguageListTest, OffersEveryIniFileThatNamesALanguage) {
    TempFolder folder;
    folder.Write(QStringLiteral("english.ini"), LanguageFile("Language=English\r\nFlag=1\r\n"));
    // Keys and section in any letter case, the value trimmed.
    folder.Write(QStringLiteral("GERMAN.INI"), "[messages]\r\nlanguage=  Deutsch  \r\nFLAG=2\r\n");
    folder.Write(QStringLiteral(".hidden.ini"), LanguageFile("Language=Hidden\r\n"));
    // A flag that is not a number counts as 0, just like the missing flag of .hidden.ini, and the
    // language is still offered.
    folder.Write(QStringLiteral("odd.ini"), LanguageFile("Language=Odd\r\nFlag=two\r\n"));
    // The name is cut to 99 characters, and the Flag line after it must still be read as 77.
    folder.Write(QStringLiteral("long.ini"),
                 LanguageFile("Language=" + QByteArray(150, 'L') + "\r\nFlag=77\r\n"));
    // Not offered: no Language key, another section, another extension, a
    // folder, and a pipe (never opened, so the list does not wait on it).
    folder.Write(QStringLiteral("nolanguage.ini"), LanguageFile("Flag=3\r\n"));
    folder.Write(QStringLiteral("other.ini"), "[Other]\r\nLanguage=Other\r\n");
    folder.Write(QStringLiteral("french.txt"), LanguageFile("Language=French\r\n"));
    folder.MakeFolder(QStringLiteral("folder.ini"));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("pipe.ini"))).constData(), 0600), 0);

    const std::vector<LanguageChoice> choices = ListLanguages(folder.path());

    const struct {
        const char* file;
        QString name;
        int flag;
    } expected[] = {
        {"english.ini", QStringLiteral("English"), 1}, {"GERMAN.INI", QStringLiteral("Deutsch"), 2},
        {".hidden.ini", QStringLiteral("Hidden"), 0},  {"odd.ini", QStringLiteral("Odd"), 0},
        {"long.ini", QString(99, u'L'), 77},  // cut to the 100-character buffer
    };
    // With the count equal and each expected file found below, nothing else can have been offered.
    ASSERT_EQ(choices.size(), std::size(expected));
    QStringList offered;
    for (const LanguageChoice& choice : choices)
        offered.append(choice.fileName);
    for (const auto& e : expected) {
        const auto at = offered.indexOf(QString::fromLatin1(e.file));
        // Has to end the test on failure: indexOf gives -1 for a missing file, which the cast
        // below would turn into a huge index.
        ASSERT_GE(at, 0) << e.file;
        EXPECT_EQ(choices[static_cast<std::size_t>(at)].name, e.name) << e.file;
        EXPECT_EQ(choices[static_cast<std::size_t>(at)].flag, e.flag) << e.file;
    }
    // In the file system's order, not sorted.
    QStringList inDirectoryOrder = DirectoryOrder(folder.path());
    // Removing names leaves the rest in their relative order, so what remains is the order the
    // folder itself gives for the offered files.
    inDirectoryOrder.removeIf([&](const QString& name) { return !offered.contains(name); });
    EXPECT_EQ(offered, inDirectoryOrder);
}

// A missing folder is not reported as an error: the caller gets the same empty list as for an
// empty folder.
TEST(LanguageListTest, AnEmptyOrMissingFolderOffersNothing) {
    TempFolder folder;
    EXPECT_TRUE(ListLanguages(folder.path()).empty());
    EXPECT_TRUE(ListLanguages(folder.file(QStringLiteral("missing"))).empty());
}

// The result is a position in the list, or -1 for no match. File names are compared and not
// language names, so the two "Deutsch" entries stay distinct.
TEST(LanguageListTest, FindsTheSettingWithoutRegardToLetterCase) {
    const std::vector<LanguageChoice> choices = {
        {QStringLiteral("english.ini"), QStringLiteral("English"), 1},
        {QStringLiteral("German.ini"), QStringLiteral("Deutsch"), 2},
        {QStringLiteral("german2.ini"), QStringLiteral("Deutsch"), 2},
    };
    EXPECT_EQ(FindLanguage(choices, QStringLiteral("ENGLISH.INI")), 0);
    EXPECT_EQ(FindLanguage(choices, QStringLiteral("german.ini")), 1);
    EXPECT_EQ(FindLanguage(choices, QStringLiteral("german2.ini")), 2);
    // The whole file name has to match; the name without its extension is not enough.
    EXPECT_EQ(FindLanguage(choices, QStringLiteral("german")), -1);
    EXPECT_EQ(FindLanguage({}, QStringLiteral("english.ini")), -1);
}

}  // namespace
}  // namespace zorvel
