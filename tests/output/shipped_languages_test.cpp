// SPDX-License-Identifier: GPL-3.0-or-later
// Every language file the program ships: complete, with its help page, and
// with listings that show no message gap.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "output/listing_rig.h"
#include "settings/message_ids.h"
#include "settings/profile_file.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::GoldenTree;
using test::ListingRig;
using test::TempFolder;

// Runs every check over whatever *.ini files lie in the shipped data folder, so a language added
// there is covered without touching the tests. Two tests read the files directly and compare
// message numbers, texts and shortcut letters. The other two load each language into a ListingRig,
// produce real listings of the golden tree and inspect what was written. The tests share only this
// constant and the small helpers, so none depends on another having run.
const QString kDataDir = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR);

// Gives bare file names sorted by name, not paths, so callers put kDataDir in front.
QStringList ShippedLanguageFiles() {
    return QDir(kDataDir).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

// The numbers of the messages a language file gives.
QSet<int> MessageNumbers(const QString& fileName) {
    // The raw text is scanned because ReadProfileString has to be told which key to look for,
    // while here the keys themselves are wanted.
    const QString text = QString::fromUtf8(test::ReadBytes(kDataDir + u'/' + fileName));
    QSet<int> numbers;
    // MultilineOption lets ^ match at each line start. A line "12 = Text" yields 12, while
    // "Language=" and "Flag=" yield nothing, since only digits may stand before the equals sign.
    static const QRegularExpression key(QStringLiteral("^\\s*(\\d+)\\s*="),
                                        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : key.globalMatch(text))
        numbers.insert(m.captured(1).toInt());
    return numbers;
}

// The English file is the reference: it holds every message the windows and
// writers use (their own tests show its texts on every control).
TEST(ShippedLanguages, EachGivesEveryMessageAndHasItsHelpPage) {
    const QStringList files = ShippedLanguageFiles();
    // A missing or empty data folder gives an empty list, and the loop below would then pass
    // without checking anything.
    ASSERT_TRUE(files.contains(QStringLiteral("english.ini")));
    const QSet<int> reference = MessageNumbers(QStringLiteral("english.ini"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const ProfileFile profile = ProfileFile::Load(kDataDir + u'/' + file);
        const QString language = ReadProfileString(profile, QStringLiteral("Messages"),
                                                   QStringLiteral("Language"), {}, 100);
        EXPECT_FALSE(language.isEmpty());
        bool flagIsNumber = false;
        // The fallback "x" is no number, so a missing Flag fails in the same way as a malformed
        // one.
        ReadProfileString(profile, QStringLiteral("Messages"), QStringLiteral("Flag"),
                          QStringLiteral("x"), 100)
            .toInt(&flagIsNumber);
        EXPECT_TRUE(flagIsNumber);
        // Set equality works both ways: a number missing from the translation fails, and so does
        // one the English file lacks.
        EXPECT_EQ(MessageNumbers(file), reference);
        // The comparison above proves only that the keys exist. A line "12=" with nothing after it
        // passes there and is caught here, as its text is empty.
        for (const int n : reference) {
            const QString text =
                ReadProfileString(profile, QStringLiteral("Messages"), QString::number(n), {}, 300);
            EXPECT_FALSE(text.isEmpty()) << "message " << n;
            EXPECT_LE(text.size(), 299) << "message " << n;
        }
        // Only the last suffix is replaced, so english.ini needs english.html beside it.
        const QString help = QFileInfo(file).completeBaseName() + QStringLiteral(".html");
        EXPECT_TRUE(QFileInfo(kDataDir + u'/' + help).isFile()) << help.toStdString();
    }
}

// Within one window no two controls share a shortcut letter, in any language.
TEST(ShippedLanguages, ShortcutLettersAreUniqueInEachWindow) {
    // Each row lists the messages checked against each other. The table is kept by hand, so a
    // control added to a window is checked only once its message is added here.
    const struct {
        const char* window;
        std::vector<int> messages;
    } windows[] = {
        {"main window",
         {kMsgBrowse, kMsgFilter, kMsgFormat, kMsgPrinter, kMsgFile, kMsgScreen, kMsgLoadFilters,
          kMsgSaveFilters, kMsgOptions, kMsgClose, kMsgHelp}},
        {"filter",
         {kMsgNameFilter, kMsgSizeFilter, kMsgDateFilter, kMsgAttributesFilter, kMsgOrderBy,
          kMsgNameHead, kMsgExtension, kMsgShortNameHead, kMsgSizeColumn, kMsgDateHead,
          kMsgAscending, kMsgDescending}},
        {"columns",
         {kMsgMaxLevel, kMsgNameHead, kMsgShortNameHead, kMsgSizeColumn, kMsgDateHead,
          kMsgAttributesColumn, kMsgFilesColumn, kMsgDirSizeColumn, kMsgTotalFilesColumn,
          kMsgTotalSizeColumn, kMsgHelp}},
        {"options, General",
         {kMsgViewer, kMsgBrowse, kMsgWidth, kMsgDateFormat, kMsgInches, kMsgMillimeter,
          kMsgExitAfterPrinting, kMsgFilesFirst, kMsgCapitalize, kMsgHelp}},
        {"options, Printer",
         {kMsgPrinter, kMsgLeftMargin, kMsgRightMargin, kMsgTopMargin, kMsgBottomMargin,
          kMsgOrientation, kMsgCopies, kMsgHelp}},
        {"options, Header/Footer", {kMsgChooseFont, kMsgHeader, kMsgFooter, kMsgHelp}},
        {"printer", {kMsgQuality, kMsgPaperBin, kMsgSimplex, kMsgHorizontal, kMsgVertical}},
    };
    for (const QString& file : ShippedLanguageFiles()) {
        const ProfileFile profile = ProfileFile::Load(kDataDir + u'/' + file);
        for (const auto& window : windows) {
            // A fresh set for each window lets kMsgHelp keep one letter in several windows without
            // counting as a repeat.
            QSet<QChar> letters;
            for (const int n : window.messages) {
                const QString text = ReadProfileString(profile, QStringLiteral("Messages"),
                                                       QString::number(n), {}, 300);
                const qsizetype at = text.indexOf(u'&');
                // A text without "&", or with it as the last character, gives no letter, and
                // reading at + 1 would run past the end.
                if (at < 0 || at + 1 >= text.size())
                    continue;
                // Shortcuts ignore case, so "&File" and "&format" both give "f" and clash.
                const QChar letter = text[at + 1].toCaseFolded();
                EXPECT_FALSE(letters.contains(letter))
                    << file.toStdString() << ", " << window.window << ": message " << n
                    << " repeats the shortcut " << QString(letter).toStdString();
                letters.insert(letter);
            }
        }
    }
}

// Every format, as text, tab-delimited text and HTML, in every language: no
// text of a listing falls back to a message number.
TEST(ShippedLanguages, ListingsShowNoMessageGap) {
    GoldenTree golden;
    TempFolder out;
    // Matches a number between double asterisks, such as "**57**".
    static const QRegularExpression gap(QStringLiteral("\\*\\*\\d+\\*\\*"));
    for (const QString& file : ShippedLanguageFiles()) {
        ListingRig rig;
        rig.settings.Language = file;
        // Language has to be set before this call, which is handed the settings to load from.
        rig.messages = LoadLanguage(rig.settings, kDataDir).messages;
        GoldenTree::Configure(rig.settings, golden.root());
        // The macros bring expanded values into the header, so the search for gaps covers them
        // too.
        rig.settings.Header = QStringLiteral("%p %f %g %d %t %n");
        rig.settings.Footer = QStringLiteral("%n");
        for (int format = 0; format <= 4; ++format) {
            rig.UseFormat(static_cast<ListFormat>(format));
            for (const OutputKind kind :
                 {OutputKind::FixedText, OutputKind::TabText, OutputKind::Html}) {
                SCOPED_TRACE(file.toStdString() + ", format " + std::to_string(format) + ", kind " +
                             std::to_string(static_cast<int>(kind)));
                // Each round writes to the same path. A failed run stops the test here, since
                // there would be no new listing to search.
                ASSERT_EQ(rig.Produce(kind, out.path() + QStringLiteral("/listing")),
                          RunOutcome::Done);
                const QRegularExpressionMatch found = gap.match(rig.Read());
                EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString();
            }
        }
    }
}

// Characters, not UTF-16 units or bytes.
qsizetype Chars(const QString& text) {
    // A character beyond the first plane is two UTF-16 units but counts once here. A combining
    // mark still counts on its own.
    return text.toUcs4().size();
}

// In fixed columns the heads line stands over the rows and is exactly as wide
// as they are, in every language, at any line width and with any columns, so
// that no translation pushes a head out of its column. The format preview
// draws these same lines.
TEST(ShippedLanguages, HeadsLinesAreAsWideAsTheRows) {
    GoldenTree golden;
    TempFolder out;
    // headsLine is a zero-based index into the split listing: with 3, the heads are the fourth
    // line and the first row is at index 5.
    const struct {
        ListFormat format;
        int headsLine;  // the rows begin two lines below it
    } views[] = {{ListFormat::DirectoryView, 3}, {ListFormat::NoSubdirectories, 6}};
    // The first set shows every column. The second leaves out alternate ones, so the widths must
    // also agree when neighbouring columns are missing.
    const struct {
        std::array<bool, kFileColumnCount> fileColumns;
        std::array<bool, kDirColumnCount> dirColumns;
    } columnSets[] = {{{true, true, true, true, true}, {true, true, true, true}},
                      {{true, false, true, false, true}, {false, true, false, true}}};
    for (const QString& file : ShippedLanguageFiles()) {
        ListingRig rig;
        rig.settings.Language = file;
        rig.messages = LoadLanguage(rig.settings, kDataDir).messages;
        GoldenTree::Configure(rig.settings, golden.root());
        // The default width is tried along with a narrow and a wide one.
        for (const std::int32_t width : {Settings().TextWidth, 40, 132}) {
            for (const auto& columns : columnSets) {
                for (const auto& view : views) {
                    // The rig is reused across rounds, so width, both column sets and format are
                    // all set again before each run.
                    rig.settings.TextWidth = width;
                    rig.settings.FShow = columns.fileColumns;
                    rig.settings.TShow = columns.dirColumns;
                    rig.UseFormat(view.format);
                    SCOPED_TRACE(file.toStdString() + ", width " + std::to_string(width) +
                                 ", format " + std::to_string(static_cast<int>(view.format)));
                    ASSERT_EQ(rig.Produce(OutputKind::FixedText,
                                          out.path() + QStringLiteral("/listing.txt")),
                              RunOutcome::Done);
                    const QStringList lines = rig.Read().split(QStringLiteral("\r\n"));
                    const QString heads = lines.at(view.headsLine);
                    int rows = 0;
                    // The rows end at the first empty line. Each row is compared with the heads on
                    // its own, so a single row of another width is reported.
                    for (int at = view.headsLine + 2; !lines.at(at).isEmpty(); ++at, ++rows)
                        EXPECT_EQ(Chars(heads), Chars(lines.at(at))) << heads.toStdString();
                    // Without this, a listing with an empty line where the rows should begin would
                    // pass with nothing compared.
                    EXPECT_GE(rows, 3);
                }
            }
        }
    }
}

}  // namespace
}  // namespace zorvel
