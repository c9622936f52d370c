// SPDX-License-Identifier: GPL-3.0-or-later
// Every listing format in every file kind on a tree built to break them:
// names with line breaks, tabs, markup characters, quotes, blanks at either
// end, bytes that are not UTF-8 and the longest names the file system takes;
// a chain deeper than any path; link loops, dangling links, a FIFO and a
// socket; folders the user may not read; and entries that disappear while
// the run is under way. Each listing must come out whole: nothing but CR LF
// ends a line, fixed columns stay in place, tab-delimited lines keep their
// fields, the totals agree with the lines, and the HTML page reads in a
// real browser as the same table it was written as.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>
#include <set>

#include "output/headless_browser.h"
#include "output/hostile_tree.h"
#include "output/listing_rig.h"
#include "run/listing_outputs.h"
#include "support/qt_printers.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

struct MatrixCase {
    ListFormat format;
    OutputKind kind;
};

bool IsPage(OutputKind kind) {
    return kind == OutputKind::Html || kind == OutputKind::WebPage;
}

const char* KindText(OutputKind kind) {
    switch (kind) {
        case OutputKind::FixedText:
            return "Text";
        case OutputKind::TabText:
            return "Tabs";
        case OutputKind::Html:
            return "Html";
        case OutputKind::WebPage:
            return "WebPage";
        default:
            return "Other";
    }
}

QString CaseName(const MatrixCase& c) {
    return QStringLiteral("format %1 %2")
        .arg(static_cast<int>(c.format))
        .arg(QString::fromLatin1(KindText(c.kind)).toLower());
}

// Every format in one output kind.
std::vector<MatrixCase> CasesOf(OutputKind kind) {
    std::vector<MatrixCase> cases;
    for (int format = 0; format <= 4; ++format)
        cases.push_back({static_cast<ListFormat>(format), kind});
    return cases;
}

// What is wrong with one listing's text; empty when nothing is.
class ListingChecks {
  public:
    ListingChecks(const MatrixCase& c, const QString& root, std::int32_t runFiles,
                  const QByteArray& bytes)
        : case_(c), root_(root), runFiles_(runFiles), text_(QString::fromUtf8(bytes)) {
        if (text_.toUtf8() != bytes)
            Fault(QStringLiteral("is not valid UTF-8"));
        CheckLineEnds();
        lines_ = text_.split(QStringLiteral("\r\n"));
        if (case_.format == ListFormat::DirectoryView)
            FindDirectoryRows();
    }

    QStringList Faults() {
        CheckCharacters();
        if (!IsPage(case_.kind)) {
            CheckColumns();
            CheckTotals();
        }
        return faults_;
    }

  private:
    void Fault(const QString& what) { faults_.append(CaseName(case_) + u' ' + what); }

    void CheckLineEnds() {
        for (qsizetype i = 0; i < text_.size(); ++i) {
            const bool crlf = text_[i] == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n';
            if (crlf) {
                ++i;
            } else if (text_[i] == u'\r' || text_[i] == u'\n') {
                Fault(QStringLiteral("breaks a line at character %1").arg(i));
                return;
            }
        }
    }

    void CheckCharacters() {
        for (const QString& line : lines_) {
            for (const QChar c : line) {
                const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
                if (control && !(c == u'\t' && case_.kind == OutputKind::TabText)) {
                    Fault(QStringLiteral("holds control character %1 in: ").arg(c.unicode()) +
                          line.left(200));
                    return;
                }
            }
        }
    }

    // A line of one listed entry: in the formats with columns it holds the
    // entry's date, in the full-path list it starts with the root.
    // In the directory view, one row per folder: the lines after the column
    // heads (the first line after the header that is not blank) and a blank.
    void FindDirectoryRows() {
        qsizetype i = 1;
        while (i < lines_.size() && lines_[i].isEmpty())
            ++i;
        for (i += 2; i < lines_.size() && !lines_[i].isEmpty(); ++i)
            directoryRows_.insert(i);
    }

    bool IsEntryLine(qsizetype index) const {
        static const QRegularExpression date(QStringLiteral("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d"));
        const QString& line = lines_[index];
        if (case_.format == ListFormat::FullPathList)
            return line.startsWith(root_ + u'/');
        if (case_.format == ListFormat::DirectoryView)
            return directoryRows_.contains(index);
        return !line.startsWith(QStringLiteral("Zorvel - ")) && line.contains(date);
    }

    // Every entry line has the same length and the same tab count: a name
    // can neither push a column nor add a field.
    void CheckColumns() {
        std::set<qsizetype> lengths;
        std::set<qsizetype> tabs;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            if (!IsEntryLine(i) || case_.format == ListFormat::FullPathList)
                continue;
            lengths.insert(CodePoints(lines_[i]).size());
            tabs.insert(lines_[i].count(u'\t'));
        }
        if (case_.kind == OutputKind::FixedText && lengths.size() > 1)
            Fault(QStringLiteral("has entry lines of %1 different lengths").arg(lengths.size()));
        if (tabs.size() > 1)
            Fault(QStringLiteral("has entry lines of %1 different field counts").arg(tabs.size()));
    }

    // As many entry lines as the run counted files (in the tree-style list
    // folder lines are not counted as files; the directory view has a row
    // for every folder it counts), and a closing totals line, where the
    // format has one, that says the same.
    void CheckTotals() {
        static const QRegularExpression totals(
            QStringLiteral("^([\\d,]+) files? in ([\\d,]+) director"));
        qsizetype entries = 0;
        QRegularExpressionMatch last;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const bool folderLine = lines_[i].contains(QStringLiteral("<DIR>"));
            const bool countsAsFile = case_.format != ListFormat::TreeStyle || !folderLine;
            entries += IsEntryLine(i) && countsAsFile ? 1 : 0;
            if (const QRegularExpressionMatch match = totals.match(lines_[i]); match.hasMatch())
                last = match;
        }
        // Folders that cannot be read keep a row but are not counted.
        if (case_.format == ListFormat::DirectoryView && last.hasMatch() &&
            entries < last.captured(2).remove(u',').toInt())
            Fault(QStringLiteral("has %1 rows for more folders").arg(entries));
        if (case_.format != ListFormat::DirectoryView && entries != runFiles_)
            Fault(QStringLiteral("lists %1 entries of %2 counted").arg(entries).arg(runFiles_));
        const bool hasTotals = case_.format != ListFormat::NoSubdirectories &&
                               case_.format != ListFormat::FullPathList;
        if (hasTotals && (!last.hasMatch() || last.captured(1).remove(u',').toInt() != runFiles_))
            Fault(QStringLiteral("has no totals line of %1 files").arg(runFiles_));
    }

    MatrixCase case_;
    QString root_;
    std::int32_t runFiles_;
    QString text_;
    QStringList lines_;
    QSet<qsizetype> directoryRows_;
    QStringList faults_;
};

// Lists the tree in one case; the faults found, or the run's failure.
QStringList ListOneCase(const HostileTree& hostile, const MatrixCase& c, const QString& file) {
    hostile.RefillVanishing();
    ListingRig rig;
    rig.settings.Path = hostile.tree.root();
    ShowEverything(rig.settings);
    rig.UseFormat(c.format);
    rig.target.Kind = c.kind;
    rig.target.OutputFileName = file;
    VanishingProgress progress([&hostile] { hostile.Vanish(); });
    // The writers as the program builds them for a run; the file kinds need
    // no printer.
    OutputContext context = rig.Context();
    context.keepAlive = [&progress] { progress.KeepAlive(); };
    ListingOutputs outputs(context, nullptr);
    const RunOutcome outcome = rig.Outcome(RunListing(ListingJob{
        rig.settings, rig.messages, rig.run, outputs.Sink(), progress, rig.cancel, rig.locale}));
    if (outcome != RunOutcome::Done)
        return {CaseName(c) + QStringLiteral(" did not complete: ") + rig.failure};
    QStringList faults =
        ListingChecks(c, hostile.tree.root(), rig.run.Totals.Files, ReadBytes(file)).Faults();
    if (!progress.Vanished() && c.format != ListFormat::NoSubdirectories)
        faults.append(CaseName(c) + QStringLiteral(" never read the vanishing folder"));
    return faults;
}

QString PageFile(const QString& folder, const MatrixCase& c) {
    return folder + QStringLiteral("/format%1-kind%2.%3")
                        .arg(static_cast<int>(c.format))
                        .arg(static_cast<int>(c.kind))
                        .arg(IsPage(c.kind) ? QStringLiteral("html") : QStringLiteral("txt"));
}

// The page as written and as the browser read it hold the same rows and
// cells: no name closed or opened an element.
QStringList BrowserFaults(const HeadlessBrowser& browser, const QString& page) {
    const QString written = QString::fromUtf8(ReadBytes(page));
    // Read with scripts off: what is compared is the markup as written,
    // not what the page's scripts draw from it.
    std::optional<QString> dom = browser.DumpDom(page);
    if (!dom)
        return {page + QStringLiteral(": the browser could not read it")};
    // The tree grid the tree's script draws beside the static tree is no
    // part of the markup as written.
    dom->remove(QRegularExpression(QStringLiteral("<div class=\"win screen\">.*?</div>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QStringList faults;
    for (const QString& tag :
         {QStringLiteral("<tr"), QStringLiteral("<td"), QStringLiteral("<th"),
          QStringLiteral("<table"), QStringLiteral("<b>"), QStringLiteral("<details"),
          QStringLiteral("<summary"), QStringLiteral("<span"), QStringLiteral("<li"),
          QStringLiteral("<script")}) {
        if (written.count(tag) != dom->count(tag)) {
            faults.append(QStringLiteral("%1: %2 \"%3\" written, %4 read")
                              .arg(page)
                              .arg(written.count(tag))
                              .arg(tag)
                              .arg(dom->count(tag)));
        }
    }
    return faults;
}

class HostileListingTest : public ::testing::TestWithParam<OutputKind> {};

// Run as a user the permissions hold for (as "nobody" under root), so that
// the locked folders are really locked.
TEST_P(HostileListingTest, EveryFormatListsTheHostileTreeWhole) {
    const HostileTree hostile;
    TempFolder pages;
    chmod(QFile::encodeName(pages.path()).constData(), 0777);

    const std::string faults = RunUnprivileged([&] {
        QStringList found;
        for (const MatrixCase& c : CasesOf(GetParam()))
            found += ListOneCase(hostile, c, PageFile(pages.path(), c));
        return found.join(u'\n').toStdString();
    });
    EXPECT_EQ(faults, "");

    if (!IsPage(GetParam()))
        return;
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    for (const MatrixCase& c : CasesOf(GetParam()))
        EXPECT_EQ(BrowserFaults(browser, PageFile(pages.path(), c)).join(u'\n').toStdString(), "");
}

std::string KindName(const ::testing::TestParamInfo<OutputKind>& info) {
    return KindText(info.param);
}

// The printer kind joins as one more value.
INSTANTIATE_TEST_SUITE_P(EveryKind, HostileListingTest,
                         ::testing::Values(OutputKind::FixedText, OutputKind::TabText,
                                           OutputKind::Html, OutputKind::WebPage),
                         KindName);

}  // namespace
}  // namespace zorvel::test
