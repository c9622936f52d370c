// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up pieces that the main window will share: choosing the output
// file, the texts put on a terminal, and the choice of the window system.

#include <gtest/gtest.h>

#include <QByteArray>

#include "run/display_platform.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "util/path_bytes.h"

namespace zorvel {
namespace {

// Answers the way a save dialog would, and remembers what it was offered.
class ScriptedChooser final : public OutputFileChooser {
  public:
    // An empty answer plays the user closing the dialog without a choice.
    explicit ScriptedChooser(std::optional<ChosenOutputFile> answer) : answer_(std::move(answer)) {}
    std::optional<ChosenOutputFile> Choose(const OutputFilePreset& preset) override {
        // The preset is copied before the answer goes back, so a test can check afterwards what
        // ChooseOutputFile passed in.
        offered = preset;
        return answer_;
    }
    OutputFilePreset offered;

  private:
    std::optional<ChosenOutputFile> answer_;
};

// Keeps the texts in the order shown and drops their kind. Comparing the whole list therefore also
// checks how many messages there were.
class RecordingReporter final : public MessageReporter {
  public:
    void Show(MessageKind, const QString& text) override { shown.append(text); }
    QStringList shown;
};

TEST(ChooseOutputFileTest, TakesTheChosenFileAndTypeWithTheExtensionRule) {
    // A name without an extension gets the one of its kind: "/out/list" becomes "/out/list.txt"
    // for both text kinds and "/out/list.html" for Html. An extension already typed stays, so
    // ".htm" is not turned into ".html". In the last row the only dot is in the folder's name, and
    // the path is expected back unchanged.
    const struct {
        const char* path;
        OutputKind kind;
        const char* expected;
    } cases[] = {
        {"/out/list", OutputKind::FixedText, "/out/list.txt"},
        {"/out/list", OutputKind::TabText, "/out/list.txt"},
        {"/out/list", OutputKind::Html, "/out/list.html"},
        {"/out/list.htm", OutputKind::Html, "/out/list.htm"},
        {"/out.d/list", OutputKind::Html, "/out.d/list"},
    };
    for (const auto& c : cases) {
        ListingTarget run;
        ScriptedChooser chooser(ChosenOutputFile{QString::fromUtf8(c.path), c.kind});
        // The preset's name matches no row's answer, so a target filled from the preset instead of
        // the answer would fail the check.
        const OutputFilePreset preset{OutputKind::TabText, QStringLiteral("/last/name.txt")};
        EXPECT_TRUE(ChooseOutputFile(chooser, preset, run)) << c.path;
        EXPECT_EQ(chooser.offered.kind, OutputKind::TabText);
        EXPECT_EQ(chooser.offered.fileName, QStringLiteral("/last/name.txt"));
        EXPECT_EQ(run.Kind, c.kind) << c.path;
        EXPECT_EQ(run.OutputFileName, QString::fromUtf8(c.expected)) << c.path;
    }
}

TEST(ChooseOutputFileTest, ACancelledChoiceChangesNothing) {
    ListingTarget run;
    // Both fields are filled beforehand, so that clearing or overwriting either of them on a
    // cancel would show.
    run.Kind = OutputKind::TabText;
    run.OutputFileName = QStringLiteral("/old.txt");
    ScriptedChooser chooser(std::nullopt);
    EXPECT_FALSE(ChooseOutputFile(chooser, {}, run));
    EXPECT_EQ(run.Kind, OutputKind::TabText);
    EXPECT_EQ(run.OutputFileName, QStringLiteral("/old.txt"));
}

TEST(ChooseOutputFileTest, WithoutAWindowItSaysSoAndDeclines) {
    MessageTable messages;
    // The test sets its own text, so the comparison below does not depend on the table's default
    // wording.
    messages.Set(kMsgNoWindowToAsk, QStringLiteral("Name it with /o."));
    RecordingReporter reporter;
    NoWindowFileChooser chooser(reporter, messages);
    ListingTarget run;
    EXPECT_FALSE(ChooseOutputFile(chooser, {OutputKind::FixedText, QString()}, run));
    EXPECT_EQ(reporter.shown, QStringList{QStringLiteral("Name it with /o.")});
    EXPECT_TRUE(run.OutputFileName.isEmpty());
}

TEST(TerminalTextTest, KeepsLinesAndDefusesControlCharacters) {
    // CR LF becomes a bare LF and a tab stays. ESC, BEL, DEL and the one-character C1 form of "ESC
    // [" (0x9B) each turn into one "?", which leaves the rest of a sequence, such as "2J", as
    // harmless plain text.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("one\r\ntwo\r\n\r\nthree"), QStringLiteral("one\ntwo\n\nthree")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {QStringLiteral("name\x1b]0;title\x07.txt"), QStringLiteral("name?]0;title?.txt")},
        {QStringLiteral("c1") + QChar(0x9B) + QStringLiteral("2J") + QChar(0x7F),
         QStringLiteral("c1?2J?")},
        {QStringLiteral("café ünï"), QStringLiteral("café ünï")},
        // A folder path keeps a byte that is not UTF-8 as an escape unit.
        {PathFromBytes("/x\xff/y"), QStringLiteral("/x\uFFFD/y")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalText(c.text), c.expected);
}

// Sets or clears the three variables for the test's lifetime.
class ScopedDisplayEnvironment {
  public:
    // A null pointer clears the variable, while "" sets it to an empty value; the two are
    // different cases for the code under test.
    ScopedDisplayEnvironment(const char* display, const char* wayland, const char* platform) {
        Set("DISPLAY", display);
        Set("WAYLAND_DISPLAY", wayland);
        Set("QT_QPA_PLATFORM", platform);
    }
    // A variable that was unset before is removed again, not left behind as an empty one.
    ~ScopedDisplayEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // A copy would put the old values back when it died, while the original was still in use.
    ScopedDisplayEnvironment(const ScopedDisplayEnvironment&) = delete;
    ScopedDisplayEnvironment& operator=(const ScopedDisplayEnvironment&) = delete;

  private:
    void Set(const char* name, const char* value) {
        // The old value has to be saved before the change below. The separate check for being set
        // keeps an unset variable apart from an empty one.
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
        if (value)
            qputenv(name, QByteArray(value));
        else
            qunsetenv(name);
    }
    // Only the pointers to the names are kept, so the names must outlive the object, as string
    // literals do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST(DisplayPlatformTest, OffscreenWithoutADisplayAndAfterTheWindowSystem) {
    // With one display set, its own platform comes first and the other follows. A QT_QPA_PLATFORM
    // that is already set is kept, and empty display variables count as none.
    const struct {
        const char* display;
        const char* wayland;
        const char* platform;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "offscreen"},
        // A display that cannot be reached falls back to offscreen.
        {":0", nullptr, nullptr, "xcb;wayland;offscreen"},
        {nullptr, "wayland-0", nullptr, "wayland;xcb;offscreen"},
        {nullptr, nullptr, "xcb", "xcb"},
        {"", "", nullptr, "offscreen"},
    };
    for (const auto& c : cases) {
        // Made anew for each row: SelectDisplayPlatform leaves its choice in QT_QPA_PLATFORM, and
        // without the restore at the end of the row the next one would find it already set.
        const ScopedDisplayEnvironment environment(c.display, c.wayland, c.platform);
        SelectDisplayPlatform();
        // "-" stands for an unset variable, since a std::string must not be built from a null
        // pointer.
        const std::string label = std::string(c.display ? c.display : "-") + " " +
                                  (c.wayland ? c.wayland : "-") + " " +
                                  (c.platform ? c.platform : "-");
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected)) << label;
    }
}

}  // namespace
}  // namespace zorvel
