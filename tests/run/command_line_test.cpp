// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments: how they are read into switches and values, and what
// applying them does to the settings and the run, on real filter files and
// folders.

#include "run/command_line.h"

#include <gtest/gtest.h>

#include "output/output_kinds.h"
#include "run/exit_status.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

using test::TempFolder;

QStringList Args(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* arg : args)
        list.append(QString::fromUtf8(arg));
    return list;
}

std::optional<QString> Opt(const char* text) {
    return text == nullptr ? std::nullopt : std::optional<QString>(QString::fromUtf8(text));
}

TEST(UnquoteTest, TrimsAndDropsOneQuoteAtEachEnd) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  plain text  ", "plain text"},
        {"\"/home/my folder\"", "/home/my folder"},
        {"  \" padded \"  ", "padded"},
        {"\"only leading", "only leading"},
        {"only trailing\"", "only trailing"},
        {"in\"side", "in\"side"},
        {"\"keeps \"inner\" quotes\"", "keeps \"inner\" quotes"},
        {"\"", ""},
        {"\"\"", ""},
        {"", ""},
        // Only spaces are trimmed, as the value came.
        {"\ttab\t", "\ttab\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unquote(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ParseCommandLineTest, SplitsSwitchesAndValues) {
    const struct {
        QStringList args;
        bool hasSwitches;
        const char* folder;
        const char* filter;
        const char* listed;  // every "/d" value, joined by "|"
        const char* kind;
        const char* output;
        bool go;
    } cases[] = {
        // Without switches every argument belongs to the folder.
        {{}, false, "", nullptr, nullptr, nullptr, nullptr, false},
        {Args({"\"/home/my", "folder\""}), false, "/home/my folder", nullptr, nullptr, nullptr,
         nullptr, false},
        {Args({"\""}), false, "", nullptr, nullptr, nullptr, nullptr, false},
        // Upper case and switch-like words are not switches.
        {Args({"/F", "a.zvf"}), false, "/F a.zvf", nullptr, nullptr, nullptr, nullptr, false},
        {Args({"/th", "/gg", "-"}), false, "/th /gg -", nullptr, nullptr, nullptr, nullptr, false},
        {Args({"/f", "a.zvf", "/d", "/data", "/t", "h", "/o", "/out/list", "/g"}), true, "",
         "a.zvf", "/data", "h", "/out/list", true},
        // Any order, and "-" for "/".
        {Args({"-g", "-o", "x", "-t", "a", "-d", "d", "-f", "f"}), true, "", "f", "d", "a", "x",
         true},
        // Values run to the next switch, joined by single spaces, unquoted.
        {Args({"/f", "my", "filters.zvf", "/g"}), true, "", "my filters.zvf", nullptr, nullptr,
         nullptr, true},
        {Args({"/f", "\"my  filters.zvf\""}), true, "", "my  filters.zvf", nullptr, nullptr,
         nullptr, false},
        // A switch text inside an argument stays part of the value.
        {Args({"/d", "a /o b"}), true, "", nullptr, "a /o b", nullptr, nullptr, false},
        // Empty values: nothing after the switch, or a lone quote.
        {Args({"/f", "/g"}), true, "", "", nullptr, nullptr, nullptr, true},
        {Args({"/f", "\"", "/o"}), true, "", "", nullptr, nullptr, "", false},
        // The first of a switch given twice counts; every "/d" adds a folder,
        // and one with blanks stays one.
        {Args({"/d", "one", "/d", "two", "/t", "t", "/t", "h"}), true, "", nullptr, "one|two", "t",
         nullptr, false},
        {Args({"/d", "my", "folder", "/d", "\"b c\"", "/d", "d"}), true, "", nullptr,
         "my folder|b c|d", nullptr, nullptr, false},
        // "/t" keeps the first character of its value only.
        {Args({"/t", "\"th\""}), true, "", nullptr, nullptr, "t", nullptr, false},
        {Args({"/t", "html", "page"}), true, "", nullptr, nullptr, "h", nullptr, false},
        {Args({"/t"}), true, "", nullptr, nullptr, "", nullptr, false},
        // Arguments before the first switch belong to none.
        {Args({"stray", "/g"}), true, "", nullptr, nullptr, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        const QString label = c.args.join(u'|');
        const CommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.hasSwitches, c.hasSwitches) << label.toStdString();
        EXPECT_EQ(parsed.folder, QString::fromUtf8(c.folder)) << label.toStdString();
        EXPECT_EQ(parsed.filterFile, Opt(c.filter)) << label.toStdString();
        EXPECT_EQ(parsed.listedFolders.isEmpty() ? std::nullopt
                                                 : std::optional(parsed.listedFolders.join(u'|')),
                  Opt(c.listed))
            << label.toStdString();
        EXPECT_EQ(parsed.kindLetter, Opt(c.kind)) << label.toStdString();
        EXPECT_EQ(parsed.outputFile, Opt(c.output)) << label.toStdString();
        EXPECT_EQ(parsed.go, c.go) << label.toStdString();
    }
}

TEST(ListingExtensionTest, AddsOneOnlyToANameWithoutAnyDot) {
    const struct {
        const char* name;
        OutputKind kind;
        const char* expected;
    } cases[] = {
        {"/out/list", OutputKind::Html, "/out/list.html"},
        {"/out/list", OutputKind::FixedText, "/out/list.txt"},
        {"/out/list", OutputKind::TabText, "/out/list.txt"},
        {"/out/list", OutputKind::Printer, "/out/list.txt"},
        {"/out/list", OutputKind::Xlsx, "/out/list.xlsx"},
        {"/out/list.lst", OutputKind::Html, "/out/list.lst"},
        // The dot of a folder counts too.
        {"/out.d/list", OutputKind::Html, "/out.d/list"},
        // Standard output takes no extension, whatever the kind.
        {"-", OutputKind::Json, "/dev/stdout"},
        {"/dev/stdout", OutputKind::Csv, "/dev/stdout"},
        {"/dev/fd/1", OutputKind::Pdf, "/dev/stdout"},
        {"/proc/self/fd/1", OutputKind::WebPage, "/dev/stdout"},
        {"/dev/stdoutx", OutputKind::Json, "/dev/stdoutx.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithListingExtension(QString::fromUtf8(c.name), c.kind),
                  QString::fromUtf8(c.expected))
            << c.name;
}

// A current folder with a filter file, a folder of its own and the folder
// that the filter file names.
class ApplyCommandLineTest : public ::testing::Test {
  protected:
    ApplyCommandLineTest() {
        here_ = folder_.path();
        listed_ = folder_.MakeFolder(QStringLiteral("listed"));
        named_ = folder_.MakeFolder(QStringLiteral("named"));
        filterFile_ = folder_.Write(
            QStringLiteral("list.zvf"),
            "[Zorvel 3.5]\r\nFilterName=*.txt\r\nPath=" + named_.toUtf8() + "\r\nOutputTo=1\r\n");
        Settings languageSettings;
        messages_ =
            LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
    }

    AppliedCommandLine Apply(const QStringList& args) {
        const StartContext context{settings_, run_, codec_, messages_, here_};
        return ApplyCommandLine(ParseCommandLine(args), context);
    }

    QString CommandLineError(const QString& text) const {
        return messages_.msg(kMsgCommandLineError) + QStringLiteral("\r\n") + text +
               QStringLiteral("\r\n\r\n") + messages_.msg(kMsgUsage);
    }

    test::ScopedConfigHome configHome_;
    TempFolder folder_;
    QString here_;
    QString listed_;
    QString named_;
    QString filterFile_;
    Settings settings_;
    ListingTarget run_;
    ValueCodec codec_;
    MessageTable messages_;
};

// A folder that is not there (or is no folder) opens the nearest one above
// it that is, and the user is told; no folder at all, the current one.
TEST_F(ApplyCommandLineTest, AFolderAloneBecomesThePathOrTheNearestFolderAboveIt) {
    const struct {
        QStringList args;
        QString expected;
        bool told;
    } cases[] = {
        {{}, here_, false},
        {Args({"listed"}), listed_, false},
        {{QStringLiteral("\"") + listed_ + QStringLiteral("/\"")}, listed_, false},
        {Args({"nowhere"}), here_, true},
        {Args({"listed/gone/deeper"}), listed_, true},
        {Args({"list.zvf"}), here_, true},
        {Args({"/no-such-top-folder-of-zorvel/x"}), QStringLiteral("/"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        settings_.Path = QStringLiteral("/");
        const AppliedCommandLine applied = Apply(c.args);
        EXPECT_FALSE(applied.failure);
        EXPECT_FALSE(applied.go);
        EXPECT_EQ(settings_.Path, c.expected);
        ASSERT_EQ(applied.folderNotice.has_value(), c.told);
        if (c.told) {
            EXPECT_EQ(
                applied.folderNotice->split(QStringLiteral("\r\n")),
                QStringList({messages_.msg(kMsgFolderNotThere),
                             c.args[0].startsWith(u'/') ? c.args[0] : here_ + u'/' + c.args[0],
                             c.expected}));
        }
    }
}

TEST_F(ApplyCommandLineTest, ErrorsEndTheStartWithTheirText) {
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {Args({"/d", "listed"}), CommandLineError(QStringLiteral("No filter file specified."))},
        {Args({"/F", "list.zvf", "/g"}),
         CommandLineError(QStringLiteral("No filter file specified."))},
        {Args({"/f", "missing.zvf", "/g"}),
         CommandLineError(QStringLiteral("Filter file not found."))},
        {Args({"/f", "/g"}), CommandLineError(QStringLiteral("Filter file not found."))},
        {Args({"/f", "\"", "/g"}), CommandLineError(QStringLiteral("Filter file not found."))},
        {Args({"/f", "named", "/g"}), CommandLineError(QStringLiteral("Filter file not found."))},
        {Args({"/f", "list.zvf", "/t", "q", "/g"}), CommandLineError(messages_.msg(kMsgBadKind))},
        {Args({"/f", "list.zvf", "/t", "/g"}), CommandLineError(messages_.msg(kMsgBadKind))},
        {Args({"/f", "list.zvf", "/t", "P"}), CommandLineError(messages_.msg(kMsgBadKind))},
        // The filter file is looked at before the kind.
        {Args({"/t", "q", "/f", "missing.zvf"}),
         CommandLineError(QStringLiteral("Filter file not found."))},
        // A wildcard name that matches a file but names none.
        {Args({"/f", "*.zvf", "/g"}), messages_.msg(kMsgFilterUnreadable) + u' ' + here_ +
                                          QStringLiteral("/*.zvf (No such file or directory)")},
        // Unattended, a folder that is not there is not silently replaced.
        {Args({"/f", "list.zvf", "/d", "nowhere", "/t", "t", "/o", "x", "/g"}),
         messages_.msg(kMsgNoSuchFolder) + QStringLiteral(" nowhere")},
    };
    for (const auto& c : cases) {
        const AppliedCommandLine applied = Apply(c.args);
        ASSERT_TRUE(applied.failure) << c.args.join(u' ').toStdString();
        EXPECT_EQ(applied.failure->exitStatus, kExitCommandLine);
        EXPECT_EQ(applied.failure->message, c.message) << c.args.join(u' ').toStdString();
    }
}

TEST_F(ApplyCommandLineTest, TheFilterFileGivesSettingsFolderAndTarget) {
    const AppliedCommandLine applied = Apply(Args({"/f", "list.zvf"}));
    ASSERT_FALSE(applied.failure);
    EXPECT_EQ(settings_.FilterName, QStringLiteral("*.txt"));
    EXPECT_EQ(settings_.Path, named_);
    // The file's target only selects the window's option: the run prints.
    EXPECT_EQ(settings_.OutputTo, OutputTarget::File);
    EXPECT_EQ(run_.Kind, OutputKind::Printer);
    EXPECT_EQ(run_.RunTarget, OutputTarget::Printer);
    EXPECT_TRUE(run_.OutputFileName.isEmpty());
}

TEST_F(ApplyCommandLineTest, SwitchesSetFolderKindAndOutputFile) {
    const QString outside = folder_.path() + QStringLiteral("/out.d/list");
    const struct {
        QStringList args;
        QString path;
        OutputKind kind;
        OutputTarget target;
        QString outputFile;
        std::optional<OutputKind> presetKind;  // the save dialog's first type
        bool go;
        // The window's output option: the kind's, else the filter file's.
        OutputTarget window = OutputTarget::File;
    } cases[] = {
        {Args({"/f", "list.zvf", "/d", "listed", "/t", "h", "/o", "out", "/g"}), listed_,
         OutputKind::Html, OutputTarget::File, here_ + QStringLiteral("/out.html"),
         OutputKind::Html, true},
        {Args({"/o", "out", "/t", "a", "/d", "listed", "/f", "list.zvf"}), listed_,
         OutputKind::TabText, OutputTarget::File, here_ + QStringLiteral("/out.txt"),
         OutputKind::TabText, false},
        {Args({"-f", "list.zvf", "-t", "\"th\"", "-o", "out.lst"}), named_, OutputKind::FixedText,
         OutputTarget::File, here_ + QStringLiteral("/out.lst"), OutputKind::FixedText, false},
        {{QStringLiteral("/f"), filterFile_, QStringLiteral("/t"), QStringLiteral("h"),
          QStringLiteral("/o"), outside},
         named_,
         OutputKind::Html,
         OutputTarget::File,
         outside,
         OutputKind::Html,
         false},
        // Without /g a folder that is not there keeps the filter file's.
        {Args({"/f", "list.zvf", "/d", "nowhere", "/t", "p"}), named_, OutputKind::Printer,
         OutputTarget::Printer, "", std::nullopt, false, OutputTarget::Printer},
        // A printer run still takes a name, with ".txt".
        {Args({"/f", "list.zvf", "/o", "out", "/g"}), named_, OutputKind::Printer,
         OutputTarget::Printer, here_ + QStringLiteral("/out.txt"), std::nullopt, true},
        // An empty name is no name: not a file called ".txt".
        {Args({"/f", "list.zvf", "/t", "t", "/o", "\"\"", "/g"}), named_, OutputKind::FixedText,
         OutputTarget::File, "", OutputKind::FixedText, true},
    };
    for (const auto& c : cases) {
        const std::string label = c.args.join(u' ').toStdString();
        run_ = ListingTarget{};
        const AppliedCommandLine applied = Apply(c.args);
        ASSERT_FALSE(applied.failure) << label << ": " << applied.failure->message.toStdString();
        EXPECT_EQ(settings_.Path, c.path) << label;
        EXPECT_EQ(run_.Kind, c.kind) << label;
        EXPECT_EQ(run_.RunTarget, c.target) << label;
        EXPECT_EQ(settings_.OutputTo, c.window) << label;
        EXPECT_EQ(run_.OutputFileName, c.outputFile) << label;
        EXPECT_EQ(applied.preset.kind, c.presetKind) << label;
        EXPECT_EQ(applied.preset.fileName, c.outputFile) << label;
        EXPECT_EQ(applied.go, c.go) << label;
    }
}

// The filter file's further folders (Path2 and on) come with it; "/d"
// given once or more replaces them all, in the order given.
TEST_F(ApplyCommandLineTest, SeveralFoldersComeFromTheFilterFileOrFromEveryD) {
    const QString other = folder_.MakeFolder(QStringLiteral("other"));
    folder_.Write(QStringLiteral("roots.zvf"),
                  "[Zorvel 3.5]\r\nPath=" + named_.toUtf8() + "\r\nPath2=" + listed_.toUtf8() +
                      "\r\nPath3=\r\nPath4=" + other.toUtf8() + "\r\n");
    const struct {
        QStringList args;
        QStringList folders;
    } cases[] = {
        // An empty key ends the list.
        {Args({"/f", "roots.zvf"}), {named_, listed_}},
        {Args({"/f", "roots.zvf", "/d", "other"}), {other}},
        {Args({"/f", "list.zvf", "/d", "other", "/d", "listed", "/d", "named"}),
         {other, listed_, named_}},
        // A folder named twice, however it is written, is listed once.
        {Args({"/f", "list.zvf", "/d", "other", "/d", "listed", "/d", "./other/"}),
         {other, listed_}},
        // Without /g a folder that is not there is left out.
        {Args({"/f", "list.zvf", "/d", "other", "/d", "nowhere", "/d", "listed"}),
         {other, listed_}},
        {Args({"/f", "roots.zvf", "/d", "nowhere"}), {named_, listed_}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        settings_ = Settings{};
        const AppliedCommandLine applied = Apply(c.args);
        ASSERT_FALSE(applied.failure);
        EXPECT_EQ(ListedFolders(settings_), c.folders);
    }
    // Unattended, every folder must be there.
    const AppliedCommandLine applied =
        Apply(Args({"/f", "list.zvf", "/d", "other", "/d", "gone", "/t", "t", "/o", "x", "/g"}));
    ASSERT_TRUE(applied.failure);
    EXPECT_EQ(applied.failure->message, messages_.msg(kMsgNoSuchFolder) + QStringLiteral(" gone"));
}

// The walk switches: "/i" adds its patterns to the filter file's folders
// left out, the others turn one choice their way whatever the file says.
TEST_F(ApplyCommandLineTest, WalkSwitchesAddToTheFilterFile) {
    folder_.Write(QStringLiteral("walk.zvf"),
                  "[Zorvel 3.5]\r\nSkipFolders=@eaDir\r\nOneFileSystem=False\r\n"
                  "SkipSystemFolders=True\r\nSkipFilteredFolders=False\r\n");
    const struct {
        QStringList args;
        QString skipFolders;
        bool oneFileSystem;
        bool skipSystemFolders;
        bool skipFilteredFolders;
    } cases[] = {
        {Args({"/f", "walk.zvf"}), QStringLiteral("@eaDir"), false, true, false},
        // A value runs to the next switch, blanks and all.
        {Args({"/f", "walk.zvf", "/i", ".snapshot,", "#recycle", "/g"}),
         QStringLiteral("@eaDir, .snapshot, #recycle"), false, true, false},
        {Args({"/f", "list.zvf", "-i", "\"$RECYCLE.BIN\""}), QStringLiteral("$RECYCLE.BIN"), false,
         true, false},
        // An empty value adds nothing.
        {Args({"/f", "walk.zvf", "/i", "/x"}), QStringLiteral("@eaDir"), true, true, false},
        {Args({"/x", "/p", "/a", "/f", "walk.zvf"}), QStringLiteral("@eaDir"), true, false, true},
        // Of "/i" given twice, the first counts, as for every other switch.
        {Args({"/f", "walk.zvf", "/i", "a", "/i", "b"}), QStringLiteral("@eaDir, a"), false, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        settings_ = Settings{};
        const AppliedCommandLine applied = Apply(c.args);
        ASSERT_FALSE(applied.failure);
        EXPECT_EQ(settings_.SkipFolders, c.skipFolders);
        EXPECT_EQ(settings_.OneFileSystem, c.oneFileSystem);
        EXPECT_EQ(settings_.SkipSystemFolders, c.skipSystemFolders);
        EXPECT_EQ(settings_.SkipFilteredFolders, c.skipFilteredFolders);
    }
}

// Every kind of the table is named by its letter and gives its target, its
// save dialog type and its extension.
TEST_F(ApplyCommandLineTest, EveryKindOfTheTableIsNamedByItsLetter) {
    for (const OutputKindEntry& entry : OutputKinds()) {
        const QString letter(QLatin1Char(entry.letter));
        run_ = ListingTarget{};
        const AppliedCommandLine applied =
            Apply({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/t"), letter,
                   QStringLiteral("/o"), QStringLiteral("out")});
        ASSERT_FALSE(applied.failure) << letter.toStdString();
        EXPECT_EQ(run_.Kind, entry.kind) << letter.toStdString();
        EXPECT_EQ(run_.RunTarget, entry.target) << letter.toStdString();
        EXPECT_EQ(settings_.OutputTo, entry.target) << letter.toStdString();
        EXPECT_EQ(applied.preset.kind,
                  entry.IsFileType() ? std::optional(entry.kind) : std::nullopt)
            << letter.toStdString();
        EXPECT_EQ(run_.OutputFileName,
                  here_ + QStringLiteral("/out") + QString::fromLatin1(entry.extension))
            << letter.toStdString();
    }
}

}  // namespace
}  // namespace zorvel
