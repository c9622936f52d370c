// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and JSON listings read back by what people read them with: Python's
// csv module and a real headless LibreOffice Calc for the CSV kind, a JSON
// Schema validator and jq for the JSON kind. The listed tree is the golden
// one with names that break naive CSV and JSON added, and one name that is
// not UTF-8; times are shown in a zone with summer time.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <cmath>

#include "output/data_values.h"
#include "output/hostile_tree.h"
#include "output/listing_rig.h"
#include "output/xlsx_writer.h"
#include "run/command_line.h"
#include "scan/display_format.h"
#include "support/test_files.h"
#include "util/path_bytes.h"

namespace zorvel::test {

namespace {

constexpr int kToolTimeoutMs = 120'000;
// Python is named by its full path, while jq and soffice are found through PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");
// The first argument after this script picks what it reads: "csv", "excel", "xlsx", "book" or
// "schema". The script and the schema are located by macros that the build must define as string
// literals.
const QString kReader = QStringLiteral(ZORVEL_DATA_LISTING_READER);
const QString kSchema = QStringLiteral(ZORVEL_SHIPPED_DATA_DIR "/zorvel-listing.schema.json");

// What a tool printed on standard output; a failure to run it is reported.
QByteArray RunTool(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    // QProcess collects both output channels while it waits, so a tool that prints more than a
    // pipe holds does not block.
    QProcess tool;
    // This replaces the whole environment, which is why callers start from the system's and change
    // single variables.
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    // Each wait has the full limit to itself, so a slow start and a slow run together may take up
    // to twice that long.
    if (!tool.waitForStarted(kToolTimeoutMs) || !tool.waitForFinished(kToolTimeoutMs)) {
        // kill() only asks for the end; the wait after it lets the process be gone before the
        // QProcess is destroyed.
        tool.kill();
        tool.waitForFinished();
        // The fatal ASSERT macros need a function returning void, so the failure is recorded here
        // and the caller goes on with an empty result.
        ADD_FAILURE() << program.toStdString()
                      << " did not run: " << tool.errorString().toStdString();
        return {};
    }
    // An exit code has a meaning only after a normal exit, so a crash is tested for first.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString()
                      << " failed: " << tool.readAllStandardError().toStdString();
    }
    // Output is handed back even after a failing exit, so the caller's own comparison is reported
    // as well.
    return tool.readAllStandardOutput();
}

// Output that is not a JSON array gives an empty array here, not an error, so tests check the size
// before they index the rows. The shape of a row depends on the mode: plain strings for "csv", a
// [type, value, number format] triple per cell for "xlsx".
QJsonArray ReadBack(const QString& mode, const QString& file) {
    return QJsonDocument::fromJson(RunTool(kPython, {kReader, mode, file})).array();
}

// The filter goes to jq as one argument with no shell between, so it needs quoting for C++ only.
// With -r a string is printed without its JSON quotes, and trimmed() drops the final line break,
// along with any blanks at the ends of the value itself.
QString Jq(const QString& filter, const QString& file) {
    return QString::fromUtf8(RunTool(QStringLiteral("jq"), {QStringLiteral("-r"), filter, file}))
        .trimmed();
}

// An item that is not a string becomes an empty one and is not skipped, so the columns keep their
// positions.
QStringList Strings(const QJsonArray& row) {
    QStringList strings;
    for (const QJsonValue& value : row)
        strings << value.toString();
    return strings;
}

// The row whose column holds value; empty when there is none.
QStringList RowWith(const QJsonArray& rows, qsizetype column, const QString& value) {
    for (const QJsonValue& row : rows) {
        const QStringList fields = Strings(row.toArray());
        // The size test must come first, as a short row has no such column to index. The first
        // match wins, and the head row is searched like the others.
        if (fields.size() > column && fields[column] == value)
            return fields;
    }
    // Callers index the result with value(), which yields an empty string on an empty list where
    // operator[] would be out of range.
    return {};
}

// Empty when PATH has no soffice; the tests that need Calc skip themselves on that.
QString Soffice() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// The same name twice: as a listing shows it and as the disk holds it. The byte 0xff cannot occur
// in UTF-8, so U+FFFD stands in its place, and the eight bytes become eight characters. The full
// stop after \xff also ends the hex escape in the literal.
const QString kBadName = QStringLiteral("bad\uFFFD.bin");
const QByteArray kBadBytes = "bad\xff.bin";

// GoogleTest builds a new fixture for each test, so added files, changed settings and a requested
// cancellation do not reach the next one.
class DataListingTest : public ::testing::Test {
  protected:
    DataListingTest() {
        GoldenTree::Configure(rig.settings, golden.root());
        // Comma and quote, blanks at both ends, and a line break: each would break a CSV row or
        // lose characters if the field were written bare.
        golden.tree.File(QStringLiteral("a,b \"q\".txt"), 3);
        golden.tree.File(QStringLiteral(" lead "), 4);
        golden.tree.File(QStringLiteral("new\nline"), 5);
        // The names that are not UTF-8 are made as raw bytes relative to an open folder.
        const int rootFd = open(QFile::encodeName(golden.root()).constData(), O_RDONLY);
        MakeFileAt(rootFd, kBadBytes, 6);
        // The file in this folder has a plain name, but its path runs through the bad one. That is
        // the case in which a path needs its bytes while the name does not.
        const int folderFd = MakeFolderAt(rootFd, kBadBytes + "-dir");
        MakeFileAt(folderFd, "in.txt", 7);
        close(folderFd);
        close(rootFd);
    }

    // For runs that must succeed: anything but Done is a test failure. Tests of failed or
    // cancelled runs call rig.Produce() themselves. The path is returned either way, and a name
    // used again in a loop is written over on each round.
    QString Produce(OutputKind kind, ListFormat format, const QString& name) {
        rig.UseFormat(format);
        const QString file = out.path() + u'/' + name;
        EXPECT_EQ(rig.Produce(kind, file), RunOutcome::Done) << rig.failure.toStdString();
        return file;
    }

    QString Root() const { return golden.root(); }

    // The cells of a CSV file as Calc reads it with these import options,
    // each [type, value, number format]. Calc keeps its profile in the home
    // folder. The options are given as a person picks them in the import
    // dialog (the separator, the quote, 76 for UTF-8, ...): Calc's own
    // guess of the character set follows the locale, not the text.
    QJsonArray OpenInCalc(const QString& csv, const QString& options) {
        // An empty home for each run means that no settings of the user or of an earlier run
        // decide how the file is read, and that a Calc already open on the usual profile does not
        // take the job over.
        const TempFolder home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // LC_ALL outranks LANG, so the LANG set above would have no effect while it is there.
        environment.remove(QStringLiteral("LC_ALL"));
        RunTool(Soffice(),
                {QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:") + options,
                 QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                 out.path(), csv},
                environment);
        // Calc names the result after its source with the extension exchanged: list.csv becomes
        // list.xlsx in the same folder.
        const QString sheet =
            out.path() + u'/' + QFileInfo(csv).completeBaseName() + QStringLiteral(".xlsx");
        return ReadBack(QStringLiteral("xlsx"), sheet);
    }

    // The workbook as Calc reads it: opened and saved again by Calc, so that
    // every cell is what Calc made of it, each [type, value, number format].
    QJsonArray ResaveInCalc(const QString& xlsx) {
        const TempFolder home;
        // The resaved workbook has the name of the original, so it needs a folder of its own or it
        // would replace the file under test. Both folders last until the result has been read in
        // the return statement.
        const TempFolder saved;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        RunTool(Soffice(),
                {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                 QStringLiteral("xlsx"), QStringLiteral("--outdir"), saved.path(), xlsx},
                environment);
        return ReadBack(QStringLiteral("xlsx"), saved.path() + u'/' + QFileInfo(xlsx).fileName());
    }

    // The sheets of a workbook as written, read by the zip and XML modules.
    QJsonArray ReadBook(const QString& xlsx) {
        // One object per sheet, with the members "name", "frozen", "autofilter", "widths" and
        // "rows"; the cells in "rows" hold their value at index 1, as CellValues() expects.
        return QJsonDocument::fromJson(RunTool(kPython, {kReader, QStringLiteral("book"), xlsx}))
            .array();
    }

    // Declared first, so the zone is in force before the tree and the rig are built and is
    // restored after they are gone. Berlin gives both offsets to test: +01:00 for the January file
    // and +02:00 for the July folder.
    const ScopedTimeZone zone{"Europe/Berlin"};
    GoldenTree golden;
    ListingRig rig;
    // Kept apart from the listed tree, or the listings written here would turn up in the next one.
    TempFolder out;
};

// The values of a sheet's cells, each row as long as its head row.
QList<QStringList> CellValues(const QJsonArray& rows) {
    QList<QStringList> values;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toArray()[1].toString();
        // A row may come back without its trailing empty cells; it is filled up to the head row's
        // width so that columns can be indexed. Taking the larger size keeps a row that is too
        // long as it is, so a comparison still sees the excess. The first row has nothing to be
        // measured against.
        if (!values.isEmpty())
            cells.resize(std::max(cells.size(), values.front().size()));
        values << cells;
    }
    return values;
}

// For failure messages only: a "|" or line break inside a value is not told apart from the joints.
std::string Joined(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows)
        lines << row.join(u'|');
    return lines.join(u'\n').toStdString();
}

// The type of each cell of row, a date's as "date".
std::string CellKinds(const QJsonArray& row) {
    QStringList kinds;
    for (const QJsonValue& cell : row) {
        // A workbook stores a time as a number, and only the number format tells that it is one. A
        // number shown as yyyy-mm-dd hh:mm counts as "date", while one whose format lacks either
        // the year or the hour keeps its plain type. Lower case makes YYYY and yyyy alike.
        const QString format = cell.toArray()[2].toString().toLower();
        kinds << (format.contains(QStringLiteral("yyyy")) && format.contains(QStringLiteral("hh"))
                      ? QStringLiteral("date")
                      : cell.toArray()[0].toString());
    }
    return kinds.join(u' ').toStdString();
}

// A CSV row as the workbook holds it: the time a day number, compared apart.
QStringList WithoutTime(QStringList row, qsizetype timeColumn) {
    // A column of -1 means that the rows have no time. The field is emptied, not removed, so the
    // columns after it keep their places.
    if (timeColumn >= 0 && timeColumn < row.size())
        row[timeColumn].clear();
    return row;
}

// The tests use these positions as bare numbers: 2 for the size, 3 for the time, 4 for the offset,
// 5 for the attributes, 6 for the path, 7 for the type. A filter range ending in column H rests on
// there being eight. A new or moved column means changing those too.
const QStringList kFileHeads = {QStringLiteral("Name"),         QStringLiteral("Short name"),
                                QStringLiteral("Size (bytes)"), QStringLiteral("Modified"),
                                QStringLiteral("UTC offset"),   QStringLiteral("Attributes"),
                                QStringLiteral("Path"),         QStringLiteral("Type")};

}  // namespace

TEST(DataValuesTest, FieldsQuoteAndEscapeWhatTheirFormatsNeed) {
    // CsvField() leaves plain.txt bare and quotes on a comma, a quote, a line break, a blank at
    // either end, or a control or bidirectional character, doubling inner quotes. JsonString()
    // escapes the last two kinds but leaves é as it is. In the last case the byte 0xff stands
    // before the four bytes of U+1F600: the CSV field equals its input, the JSON has U+FFFD and
    // the whole emoji.
    const struct {
        QString text, csv, json;
    } cases[] = {
        {QStringLiteral("plain.txt"), QStringLiteral("plain.txt"), QStringLiteral("\"plain.txt\"")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\""), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\""),
         QStringLiteral("\"say \\\"hi\\\"\"")},
        {QStringLiteral("two\r\nlines"), QStringLiteral("\"two\r\nlines\""),
         QStringLiteral("\"two\\r\\nlines\"")},
        {QStringLiteral(" blank"), QStringLiteral("\" blank\""), QStringLiteral("\" blank\"")},
        {QStringLiteral("blank "), QStringLiteral("\"blank \""), QStringLiteral("\"blank \"")},
        {QStringLiteral("esc\x1b\\"), QStringLiteral("\"esc\x1b\\\""),
         QStringLiteral("\"esc\\u001b\\\\\"")},
        {QStringLiteral("café"), QStringLiteral("café"), QStringLiteral("\"café\"")},
        {QStringLiteral("evil\u202etxt\x7f"), QStringLiteral("\"evil\u202etxt\x7f\""),
         QStringLiteral("\"evil\\u202etxt\\u007f\"")},
        {PathFromBytes("x\xff\xf0\x9f\x98\x80"), PathFromBytes("x\xff\xf0\x9f\x98\x80"),
         QStringLiteral("\"x\uFFFD\U0001F600\"")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvField(c.text), c.csv) << c.text.toStdString();
        EXPECT_EQ(JsonString(c.text), c.json) << c.text.toStdString();
    }
}

// A text field is always quoted, never begins a formula and shows control
// and bidirectional formatting characters as "?".
TEST(DataValuesTest, CsvTextsAreQuotedInertAndVisible) {
    const struct {
        QString text, csv;
    } cases[] = {
        {QStringLiteral("007"), QStringLiteral("\"007\"")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("=1+2"), QStringLiteral("\"'=1+2\"")},
        {QStringLiteral("+1"), QStringLiteral("\"'+1\"")},
        {QStringLiteral("-1"), QStringLiteral("\"'-1\"")},
        {QStringLiteral("@SUM(1)"), QStringLiteral("\"'@SUM(1)\"")},
        {QStringLiteral("a=b"), QStringLiteral("\"a=b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("\tx\r\n\x1b\x7f"), QStringLiteral("\"?x????\"")},
        {QStringLiteral("evil\u202etxt.exe"), QStringLiteral("\"evil?txt.exe\"")},
        {QStringLiteral("\u2066a\u2069\u200f\u061c"), QStringLiteral("\"?a???\"")},
        {PathFromBytes("x\xff/y"), QStringLiteral("\"x\uFFFD/y\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvText(c.text), c.csv) << c.text.toStdString();
}

TEST(DataValuesTest, TimesAreLocalWithTheOffsetOfTheirDay) {
    // The offset must follow the date of the file, not today's. The winter time is 03:04 UTC on 2
    // January 2010, which is 22:04 on the day before in New York and 04:04 in Berlin, the time the
    // fixture's tests expect for café.doc.
    const ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(IsoLocalTime(kSummerNoon), QStringLiteral("2001-07-15T08:00:00-04:00"));
    EXPECT_EQ(IsoLocalTime(GoldenTree::kWinterNight), QStringLiteral("2010-01-01T22:04:00-05:00"));
}

// The ends of the years 1 to 9999 are exact; a local time beyond them is
// written in UTC, and a time beyond them is clamped to them.
TEST(DataValuesTest, TimesAtTheEndsOfTheYearsAreExact) {
    constexpr std::int64_t kLast = 253402300799;   // 9999-12-31T23:59:59Z
    constexpr std::int64_t kFirst = -62135596800;  // 0001-01-01T00:00:00Z
    // Tokyo is nine hours ahead, so kLast would be 08:59:59 in the year 10000 there and is given
    // in UTC; nine hours earlier is the last second that fits as local time. New York runs behind,
    // so its trouble is at the other end, where kFirst would fall before year 1. In the last case
    // time zone data give Tokyo local mean time, +09:18:59, which no +hh:mm can express, and UTC
    // is expected.
    const struct {
        const char* zone;
        std::int64_t second;
        const char* shown;
    } cases[] = {
        {"UTC", kLast, "9999-12-31T23:59:59+00:00"},
        {"UTC", kFirst, "0001-01-01T00:00:00+00:00"},
        {"UTC", std::numeric_limits<std::int64_t>::max(), "9999-12-31T23:59:59+00:00"},
        {"UTC", std::numeric_limits<std::int64_t>::min(), "0001-01-01T00:00:00+00:00"},
        {"Asia/Tokyo", kLast, "9999-12-31T23:59:59+00:00"},
        {"Asia/Tokyo", kLast - 9 * 3600, "9999-12-31T23:59:59+09:00"},
        {"America/New_York", kLast, "9999-12-31T18:59:59-05:00"},
        {"America/New_York", kFirst, "0001-01-01T00:00:00+00:00"},
        {"Asia/Tokyo", kFirst + 86400, "0001-01-02T00:00:00+00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.second));
        // Set inside the loop, so each zone is taken back before the next case sets its own.
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(IsoLocalTime(c.second), QString::fromLatin1(c.shown));
    }
}

TEST_F(DataListingTest, CsvRowsAreDataInEveryFileFormat) {
    // DirectoryView is left out because its rows are folders with counts under other heads; it has
    // its own test below.
    for (const ListFormat format : {ListFormat::NoSubdirectories, ListFormat::IncludeSubdirectories,
                                    ListFormat::TreeStyle, ListFormat::FullPathList}) {
        SCOPED_TRACE(static_cast<int>(format));
        const QString file = Produce(OutputKind::Csv, format, QStringLiteral("list.csv"));
        const QJsonArray rows = ReadBack(QStringLiteral("csv"), file);
        // Fatal, because rows[0] is read next and the row checks would prove nothing on an empty
        // listing.
        ASSERT_GT(rows.size(), 1);
        EXPECT_EQ(Strings(rows[0].toArray()), kFileHeads);
        // One rectangle: no header, footer, summary or totals lines.
        for (const QJsonValue& row : rows)
            EXPECT_EQ(row.toArray().size(), kFileHeads.size())
                << Strings(row.toArray()).join(u'|').toStdString();
        const qsizetype path = kFileHeads.indexOf(QStringLiteral("Path"));
        // Modified has no offset in it, as the offset is a column of its own: 04:04:00 with +01:00
        // is 03:04 UTC. The attributes field is empty because none is set.
        EXPECT_EQ(RowWith(rows, path, Root() + QStringLiteral("/café.doc")),
                  (QStringList{QStringLiteral("café.doc"), QStringLiteral("café.doc"),
                               QStringLiteral("5000000"), QStringLiteral("2010-01-02T04:04:00"),
                               QStringLiteral("+01:00"), QString(),
                               Root() + QStringLiteral("/café.doc"), QStringLiteral("file")}));
        EXPECT_EQ(RowWith(rows, path, Root() + QStringLiteral("/readonly.txt")).value(5),
                  QStringLiteral("r"));
        // Noon UTC in July is 14:00 in Berlin with +02:00, so one listing has rows with different
        // offsets.
        const QStringList docs = RowWith(rows, path, Root() + QStringLiteral("/Docs"));
        EXPECT_EQ(docs.value(2), QString()) << "a folder has no size in bytes";
        EXPECT_EQ(docs.value(3), QStringLiteral("2001-07-15T14:00:00"));
        EXPECT_EQ(docs.value(4), QStringLiteral("+02:00"));
        EXPECT_EQ(docs.value(5), QStringLiteral("d"));
        EXPECT_EQ(docs.value(7), QStringLiteral("folder"));
        // Names come back as they are, but for line breaks, shown as in
        // every other kind.
        for (const QString& name : {QStringLiteral("a,b \"q\".txt"), QStringLiteral(" lead "),
                                    QStringLiteral("new?line"), kBadName})
            EXPECT_EQ(RowWith(rows, path, Root() + u'/' + name).value(0), name)
                << name.toStdString();
        // A listing without subdirectories does not reach deep.txt, two folders down.
        if (format != ListFormat::NoSubdirectories) {
            EXPECT_EQ(RowWith(rows, path, Root() + QStringLiteral("/Docs/Sub/deep.txt")).value(2),
                      QStringLiteral("1"));
            // Every row but the head is accounted for by the run's totals. The tree style gives
            // folders rows beyond those counted in Files, one for each folder except the listed
            // one, hence Folders - 1.
            EXPECT_EQ(rows.size() - 1,
                      rig.run.Totals.Files +
                          (format == ListFormat::TreeStyle ? rig.run.Totals.Folders - 1 : 0));
        }
        // The csv module accepts a bare line feed as well, so the line ends are checked on the
        // bytes themselves.
        const QByteArray bytes = ReadBytes(file);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_FALSE(bytes.contains("\n\n")) << "no empty line";
    }
}

TEST_F(DataListingTest, CsvDirectoryViewHasOneRowPerFolderWithItsCounts) {
    // With the second flag off, three count columns are expected between Name and Path, which puts
    // Path at index 4 and Level at 6.
    rig.settings.TShow = {true, false, true, true};
    const QString file =
        Produce(OutputKind::Csv, ListFormat::DirectoryView, QStringLiteral("dirs.csv"));
    const QJsonArray rows = ReadBack(QStringLiteral("csv"), file);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(
        Strings(rows[0].toArray()),
        (QStringList{QStringLiteral("Name"), QStringLiteral("Files"), QStringLiteral("Total files"),
                     QStringLiteral("Total bytes"), QStringLiteral("Path"), QStringLiteral("Type"),
                     QStringLiteral("Level")}));
    // Docs holds one file of 2048 bytes itself, and its subfolder Sub holds deep.txt with 1 byte,
    // so the totals are 2 files and 2048 + 1 = 2049 bytes.
    EXPECT_EQ(RowWith(rows, 4, Root() + QStringLiteral("/Docs")),
              (QStringList{QStringLiteral("Docs"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("2049"), Root() + QStringLiteral("/Docs"),
                           QStringLiteral("folder"), QStringLiteral("1")}));
    EXPECT_EQ(RowWith(rows, 4, Root()).value(6), QStringLiteral("0"));
    // The listed folder has a row of its own here, at level 0, so nothing is taken off the folder
    // count.
    EXPECT_EQ(rows.size() - 1, rig.run.Totals.Folders);
}

TEST_F(DataListingTest, CsvOpensInCalcWithItsColumnsAndTypes) {
    if (Soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; tools/install-deps.sh installs it";
    const QString file =
        Produce(OutputKind::Csv, ListFormat::IncludeSubdirectories, QStringLiteral("list.csv"));
    const QJsonArray csvRows = ReadBack(QStringLiteral("csv"), file);
    // Comma, double quote and UTF-8, with the remaining import choices left at Calc's defaults.
    const QJsonArray sheet = OpenInCalc(file, QStringLiteral("44,34,76"));
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(sheet.size(), csvRows.size());
    for (qsizetype r = 0; r < sheet.size(); ++r) {
        const QJsonArray cells = sheet[r].toArray();
        QStringList values;
        for (const QJsonValue& cell : cells)
            values << cell.toArray()[1].toString();
        QStringList expected = Strings(csvRows[r].toArray());
        // The head row is compared whole, as its cells are texts. In the other rows the two fields
        // get Calc's own values, so those columns always agree here and are checked on one file
        // below.
        if (r > 0) {
            // Times and offsets come back as numbers: compared apart.
            expected[3] = values.value(3);
            expected[4] = values.value(4);
        }
        EXPECT_EQ(values, expected) << "row " << r;
    }
    const auto cafe = std::find_if(sheet.begin(), sheet.end(), [](const QJsonValue& row) {
        return row.toArray()[0].toArray()[1].toString() == QStringLiteral("café.doc");
    });
    // Checked before the iterator is read; it also fails if Calc garbled the é in the name.
    ASSERT_NE(cafe, sheet.end());
    const QJsonArray cells = cafe->toArray();
    EXPECT_EQ(cells[2].toArray()[0].toString(), QStringLiteral("number"));
    EXPECT_EQ(cells[2].toArray()[1].toString(), QStringLiteral("5000000"));
    // 2010-01-02 04:04:00 as Calc's day number (days since 1899-12-30).
    EXPECT_EQ(cells[3].toArray()[0].toString(), QStringLiteral("number"));
    // Day 40180 is 2 January 2010, and 04:04 is 244 of the day's 1440 minutes, so about
    // 40180.16944 is expected. The tolerance of 1e-6 days is less than a tenth of a second.
    EXPECT_NEAR(cells[3].toArray()[1].toString().toDouble(), 40180 + (4 * 60 + 4) / 1440.0, 1e-6);
    EXPECT_TRUE(cells[3].toArray()[2].toString().contains(QStringLiteral("yyyy")));
    // The offset is a time of day to Calc: UTC is Modified minus it.
    EXPECT_EQ(cells[4].toArray()[0].toString(), QStringLiteral("number"));
    // +01:00 is read as one o'clock, which is 1/24 of a day.
    EXPECT_NEAR(cells[4].toArray()[1].toString().toDouble(), 1 / 24.0, 1e-9);
    EXPECT_EQ(cells[6].toArray()[0].toString(), QStringLiteral("text"));
}

// The kind for Excel: a byte-order mark, so that Excel reads UTF-8, and the
// list separator of the user's region; the rows are those of the CSV.
TEST_F(DataListingTest, CsvForExcelHasItsMarkAndTheRegionsSeparator) {
    // Read once, before rig.locale is changed; the rows of each Excel file below must equal these,
    // whatever their separator.
    const QJsonArray plain = ReadBack(
        QStringLiteral("csv"),
        Produce(OutputKind::Csv, ListFormat::IncludeSubdirectories, QStringLiteral("plain.csv")));
    // German and French regions write decimals with a comma, so their lists are separated by a
    // semicolon.
    const struct {
        QLocale locale;
        const char* delimiter;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ","},
        {QLocale(QLocale::German, QLocale::Germany), ";"},
        {QLocale(QLocale::French, QLocale::France), ";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delimiter);
        rig.locale = c.locale;
        const QString file = Produce(OutputKind::CsvForExcel, ListFormat::IncludeSubdirectories,
                                     QStringLiteral("excel.csv"));
        // This mode returns an object with the separator and the rows, not a bare array, so
        // ReadBack() does not fit.
        const QJsonObject read =
            QJsonDocument::fromJson(RunTool(kPython, {kReader, QStringLiteral("excel"), file}))
                .object();
        EXPECT_EQ(read[QStringLiteral("delimiter")].toString(), QLatin1String(c.delimiter));
        EXPECT_EQ(read[QStringLiteral("rows")].toArray(), plain);
        EXPECT_TRUE(ReadBytes(file).endsWith("\r\n"));
    }
}

// Names that a spreadsheet would run as formulas or read as numbers,
// dates or truth values stay the texts they are, with the import choice
// "quoted field as text" on and "detect special numbers" on too.
TEST_F(DataListingTest, CsvNamesStayInertTextInCalc) {
    if (Soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; tools/install-deps.sh installs it";
    // Only names that begin with =, +, - or @ gain an apostrophe. The likes of 007, 1e5 and TRUE
    // come back unchanged, kept as texts by their quotes together with the import choice.
    const struct {
        QString name, shown;
    } cases[] = {
        {QStringLiteral("=1+2"), QStringLiteral("'=1+2")},
        {QStringLiteral("=HYPERLINK(CHAR(104)&B3)"), QStringLiteral("'=HYPERLINK(CHAR(104)&B3)")},
        {QStringLiteral("@SUM(1)"), QStringLiteral("'@SUM(1)")},
        {QStringLiteral("+1"), QStringLiteral("'+1")},
        {QStringLiteral("-1"), QStringLiteral("'-1")},
        {QStringLiteral("007"), QStringLiteral("007")},
        {QStringLiteral("1e5"), QStringLiteral("1e5")},
        {QStringLiteral("2020-01-02"), QStringLiteral("2020-01-02")},
        {QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {QStringLiteral("12:30"), QStringLiteral("12:30")},
        {QStringLiteral("<script>"), QStringLiteral("<script>")},
        {QStringLiteral("evil\u202etxt.exe"), QStringLiteral("evil?txt.exe")},
    };
    // The files must be there before the listing is produced.
    for (const auto& c : cases)
        golden.tree.File(c.name, 1);
    // Short name and attributes are hidden, which moves the columns: the size is at 1, the time at
    // 2, its offset at 3 and the path at 4.
    rig.settings.FShow = {true, false, true, true, false};
    const QString file =
        Produce(OutputKind::Csv, ListFormat::NoSubdirectories, QStringLiteral("inert.csv"));
    // The last two values are the two switches named above. Sizes and times are written without
    // quotes, so they must still arrive as numbers while the quoted names stay texts.
    const QJsonArray sheet = OpenInCalc(file, QStringLiteral("44,34,76,1,,0,true,true"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Rows are found by the text Calc shows, so a name it had converted, such as 007 to 7,
        // would not be found at all.
        const auto row = std::find_if(sheet.begin(), sheet.end(), [&c](const QJsonValue& cells) {
            return cells.toArray()[0].toArray()[1].toString() == c.shown;
        });
        ASSERT_NE(row, sheet.end());
        const QJsonArray cells = row->toArray();
        EXPECT_EQ(cells[0].toArray()[0].toString(), QStringLiteral("text"));
        EXPECT_EQ(cells[1].toArray()[0].toString(), QStringLiteral("number")) << "the size";
        EXPECT_EQ(cells[2].toArray()[0].toString(), QStringLiteral("number")) << "the time";
        EXPECT_EQ(cells[4].toArray()[0].toString(), QStringLiteral("text")) << "the path";
    }
}

TEST_F(DataListingTest, JsonListingsMeetTheSchemaAndNestAsTheirFormat) {
    // The flat formats have "entries" at the top; the others have one "listing" object in which
    // folders nest through "folders". In the directory view the same query path gives counts, the
    // folder's own first and then those with its subfolders.
    const struct {
        ListFormat format;
        const char* query;  // what jq finds for café.doc and deep.txt
        const char* expected;
    } cases[] = {
        {ListFormat::NoSubdirectories, ".entries[] | select(.name == \"café.doc\") | .size",
         "5000000"},
        {ListFormat::FullPathList, ".entries[] | select(.name == \"deep.txt\") | .path",
         "/Docs/Sub/deep.txt"},
        {ListFormat::IncludeSubdirectories,
         ".listing.folders[] | select(.name == \"Docs\") | .folders[0].entries[0].path",
         "/Docs/Sub/deep.txt"},
        {ListFormat::TreeStyle,
         ".listing.folders[] | select(.name == \"Docs\") | .folders[0].entries[0].path",
         "/Docs/Sub/deep.txt"},
        {ListFormat::DirectoryView,
         ".listing.folders[] | select(.name == \"Docs\") | \"\\(.files) \\(.bytes) "
         "\\(.total_files) \\(.total_bytes) \\(.folders[0].path)\"",
         "1 2048 2 2049 /Docs/Sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const QString file = Produce(OutputKind::Json, c.format, QStringLiteral("list.json"));
        // The whole output must be this one line, so anything else the reader prints fails the
        // test.
        EXPECT_EQ(
            QString::fromUtf8(RunTool(kPython, {kReader, QStringLiteral("schema"), kSchema, file})),
            QStringLiteral("valid\n"));
        // The tree lies in a temporary folder whose path changes from run to run, so the root is
        // taken out and the expected paths begin below it.
        EXPECT_EQ(WithRootPlaceholder(Jq(QString::fromUtf8(c.query), file), Root())
                      .remove(QStringLiteral("$ROOT")),
                  QString::fromUtf8(c.expected));
        // The format is stored as the number of its enum value, so reordering ListFormat would
        // change what files mean.
        EXPECT_EQ(Jq(QStringLiteral(".format"), file), QString::number(static_cast<int>(c.format)));
        // The time of generation is spelt out, so the rig has to run on a fixed clock. The "true"
        // at the end is for a run that was not cancelled.
        EXPECT_EQ(
            Jq(QStringLiteral("[.zorvel, .folder, .generated, .complete] | join(\" \")"), file),
            QStringLiteral("3.5.0 ") + Root() + QStringLiteral(" 2026-03-04T09:05:06+01:00 true"));
        // The counts are compared with the run's own totals, so a file added to the fixture needs
        // no change here. The free space is expected to be exactly 1536 MiB, 1610612736 bytes.
        EXPECT_EQ(
            Jq(QStringLiteral(
                   "\"\\(.totals.files) \\(.totals.folders) \\(.totals.bytes) \\(.free.bytes)\""),
               file),
            QStringLiteral("%1 %2 %3 %4")
                .arg(rig.run.Totals.Files)
                .arg(rig.run.Totals.Folders)
                .arg(ByteTotalDigits(rig.run.Totals.Bytes))
                .arg(1536ull * 1024 * 1024));
    }
}

// Several folders: each in an object of its own in "roots", in order and
// in the shape its format gives one folder, and the schema holds.
TEST_F(DataListingTest, JsonOfSeveralFoldersGivesEachItsObjectInRoots) {
    // The second root is small, one folder with one file, so its paths can be given by position.
    // Setting MorePaths is what turns the run into one of several folders.
    const TempFolder other;
    other.Write(QStringLiteral("more/late.txt"), "12");
    rig.settings.MorePaths = {other.path()};
    // Without subdirectories the only entry of the second root is the folder "more" itself. In the
    // full path list that folder may stand before its file, so the query takes the last entry,
    // index -1.
    const struct {
        ListFormat format;
        const char* member;  // what each root holds
        const char* query;   // a path in the second root
        const char* found;   // what it ends in
    } cases[] = {
        {ListFormat::NoSubdirectories, "entries", ".roots[1].entries[0].path", "/more"},
        {ListFormat::IncludeSubdirectories, "listing",
         ".roots[1].listing.folders[0].entries[0].path", "/more/late.txt"},
        {ListFormat::TreeStyle, "listing", ".roots[1].listing.folders[0].entries[0].path",
         "/more/late.txt"},
        {ListFormat::DirectoryView, "listing", ".roots[1].listing.folders[0].path", "/more"},
        {ListFormat::FullPathList, "entries", ".roots[1].entries[-1].path", "/more/late.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const QString file = Produce(OutputKind::Json, c.format, QStringLiteral("roots.json"));
        EXPECT_EQ(
            QString::fromUtf8(RunTool(kPython, {kReader, QStringLiteral("schema"), kSchema, file})),
            QStringLiteral("valid\n"));
        // The filter prints the top-level folder, then each root's folder and whether it has the
        // expected member. The first root appears twice because the top-level "folder" names it as
        // well.
        EXPECT_EQ(Jq(QStringLiteral("[.folder, (.roots[] | .folder, has(\"%1\"))] | join(\" \")")
                         .arg(QString::fromUtf8(c.member)),
                     file),
                  Root() + u' ' + Root() + QStringLiteral(" true ") + other.path() +
                      QStringLiteral(" true"));
        // With "roots" present, the members of the single-folder shape must not be at the top too.
        EXPECT_EQ(Jq(QStringLiteral("has(\"entries\") or has(\"listing\")"), file),
                  QStringLiteral("false"));
        EXPECT_EQ(Jq(QString::fromUtf8(c.query), file), other.path() + QString::fromUtf8(c.found));
    }
}

TEST_F(DataListingTest, JsonNamesAreLosslessAndEveryFieldIsThere) {
    // Hidden columns and capitalised names are display choices; both are set so that the checks
    // below show they leave the JSON data alone.
    rig.settings.FShow = {true, false, false, false, false};
    rig.settings.CapitalizeNames = true;
    const QString name = WithListingExtension(QStringLiteral("list"), OutputKind::Json);
    EXPECT_EQ(name, QStringLiteral("list.json"));
    EXPECT_EQ(WithListingExtension(QStringLiteral("list"), OutputKind::Csv),
              QStringLiteral("list.csv"));
    const QString json = Produce(OutputKind::Json, ListFormat::NoSubdirectories, name);
    const QJsonObject document = QJsonDocument::fromJson(ReadBytes(json)).object();
    // Keyed by the path as shown, which is unique in this listing. For a path that is not there
    // value() gives an empty object, and the comparisons on it then fail.
    QHash<QString, QJsonObject> byPath;
    for (const QJsonValue& entry : document[QStringLiteral("entries")].toArray())
        byPath.insert(entry[QStringLiteral("path")].toString(), entry.toObject());
    const QJsonObject bad = byPath.value(Root() + u'/' + kBadName);
    EXPECT_EQ(bad[QStringLiteral("name")].toString(), kBadName);
    // The name alone has lost the byte 0xff to U+FFFD; the Base64 member gives back the exact
    // bytes on disk.
    EXPECT_EQ(QByteArray::fromBase64(bad[QStringLiteral("name_bytes")].toString().toLatin1()),
              kBadBytes);
    // Capitalising is for display: the data keep the name as it is on disk.
    const QJsonObject cafe = byPath.value(Root() + QStringLiteral("/café.doc"));
    EXPECT_EQ(cafe[QStringLiteral("name")].toString(), QStringLiteral("café.doc"));
    // The bytes are added only where the text cannot stand for them.
    EXPECT_FALSE(cafe.contains(QStringLiteral("name_bytes")));
    EXPECT_EQ(cafe[QStringLiteral("modified")].toString(),
              QStringLiteral("2010-01-02T04:04:00+01:00"));
    EXPECT_EQ(cafe[QStringLiteral("size")].toInteger(), 5000000);
    // FShow left just the name switched on, yet every entry must have the full set of keys.
    for (const QJsonObject& entry : byPath) {
        for (const char* key : {"name", "path", "type", "size", "modified", "attributes", "link"})
            EXPECT_TRUE(entry.contains(QLatin1String(key))) << key;
    }
    const QJsonObject readOnly = byPath.value(Root() + QStringLiteral("/readonly.txt"));
    EXPECT_TRUE(readOnly[QStringLiteral("attributes")][QStringLiteral("read_only")].toBool());
    EXPECT_TRUE(
        byPath
            .value(Root() + QStringLiteral(
                                "/.hidden"))[QStringLiteral("attributes")][QStringLiteral("hidden")]
            .toBool());
    EXPECT_EQ(byPath.value(Root() + QStringLiteral("/Docs"))[QStringLiteral("type")].toString(),
              QStringLiteral("folder"));
    // A folder object of the tree style keeps its name's bytes too.
    const QString tree = Produce(OutputKind::Json, ListFormat::TreeStyle, QStringLiteral("t.json"));
    // In jq an absent member is null and counts as false, so select() leaves only the folder whose
    // name is not UTF-8.
    EXPECT_EQ(QByteArray::fromBase64(
                  Jq(QStringLiteral(".listing.folders[] | select(.name_bytes) | .name_bytes"), tree)
                      .toLatin1()),
              kBadBytes + "-dir");
    // The bad folder has name bytes too and is kept out by its type. When jq decodes the Base64,
    // the invalid byte becomes one replacement character, so bad\xff.bin counts as 8.
    EXPECT_EQ(Jq(QStringLiteral(".entries[] | select(.name_bytes and .type == \"file\") | "
                                ".name_bytes | @base64d | length"),
                 json),
              QStringLiteral("8"));
}

// The objects of a JSON document, depth first, wherever they nest.
void CollectObjects(const QJsonValue& value, std::vector<QJsonObject>& objects) {
    if (value.isObject()) {
        // A parent is stored before the objects inside it. The vector is added to and not cleared.
        objects.push_back(value.toObject());
        for (const QJsonValue& member : value.toObject())
            CollectObjects(member, objects);
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            CollectObjects(item, objects);
    }
}

// An absent member gives an empty byte array.
QByteArray Base64Member(const QJsonObject& object, const char* key) {
    return QByteArray::fromBase64(object[QLatin1String(key)].toString().toLatin1());
}

// Two folders whose names differ only in a byte that is not UTF-8, each
// with a file of the same name: every format tells which file is where by
// the bytes of its path, and every folder object gives its name's bytes.
TEST_F(DataListingTest, JsonPathsBelowAFolderNotInUtf8AreLossless) {
    const int rootFd = open(QFile::encodeName(Root()).constData(), O_RDONLY);
    // Both names are shown as x followed by U+FFFD, so the two folders and the files in them can
    // be told apart by their bytes alone.
    for (const char* folder : {"x\xff", "x\xfe"}) {
        const int fd = MakeFolderAt(rootFd, folder);
        MakeFileAt(fd, "same.txt", 1);
        close(fd);
    }
    close(rootFd);
    const QByteArray root = QFile::encodeName(Root());
    // The listing without subdirectories is left out, as it does not show the files inside the two
    // folders.
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
                                    ListFormat::DirectoryView, ListFormat::FullPathList}) {
        SCOPED_TRACE(static_cast<int>(format));
        const QString file = Produce(OutputKind::Json, format, QStringLiteral("raw.json"));
        EXPECT_EQ(
            QString::fromUtf8(RunTool(kPython, {kReader, QStringLiteral("schema"), kSchema, file})),
            QStringLiteral("valid\n"));
        std::vector<QJsonObject> objects;
        CollectObjects(QJsonDocument::fromJson(ReadBytes(file)).object(), objects);
        // Sets, because a folder may appear more than once in a document, as an entry and as the
        // object that holds its contents.
        QSet<QByteArray> files, folders, folderNames;
        for (const QJsonObject& object : objects) {
            const QString name = object[QStringLiteral("name")].toString();
            // The file's own name is plain ASCII, but its path runs through a bad name and so must
            // have bytes.
            if (name == QStringLiteral("same.txt") && object.contains(QStringLiteral("path_bytes")))
                files.insert(Base64Member(object, "path_bytes"));
            if (name == QStringLiteral("x\uFFFD")) {
                EXPECT_EQ(object[QStringLiteral("path")].toString(),
                          Root() + QStringLiteral("/x\uFFFD"));
                // An object without its bytes would add an empty array to the set and make the
                // comparison below fail.
                folders.insert(Base64Member(object, "path_bytes"));
                folderNames.insert(Base64Member(object, "name_bytes"));
            }
        }
        // The directory view lists folders only, so there are no files to compare.
        if (format != ListFormat::DirectoryView) {
            EXPECT_EQ(files,
                      (QSet<QByteArray>{root + "/x\xff/same.txt", root + "/x\xfe/same.txt"}));
        }
        EXPECT_EQ(folders, (QSet<QByteArray>{root + "/x\xff", root + "/x\xfe"}));
        EXPECT_EQ(folderNames, (QSet<QByteArray>{"x\xff", "x\xfe"}));
    }
    // Only the paths through a name that is not UTF-8 have bytes: the two
    // folders, their files, and the fixture's bad file, folder and its file.
    const QString file =
        Produce(OutputKind::Json, ListFormat::FullPathList, QStringLiteral("a.json"));
    EXPECT_EQ(Jq(QStringLiteral("[.entries[] | select(.path_bytes) | .name] | length"), file),
              QStringLiteral("7"));
}

TEST_F(DataListingTest, JsonFilterIsDataAndACancelledListingStaysOneDocument) {
    // All four parts of the filter are switched on, so each must appear in the JSON.
    rig.settings.Filter = {true, true, true, true};
    rig.settings.FilterName = QStringLiteral("*.txt, *.doc");
    // The size is set in units of 1024 bytes, so 2 is written as 2048; FilterSizeMin off comes out
    // as at_least false.
    rig.settings.FilterSize = 2;
    rig.settings.FilterSizeMin = false;
    rig.settings.FilterDateMin = LocalMidnight(2001, 1, 1);
    // Midnight at the start of 31 December is set, and the JSON says 23:59:59 of that day, so the
    // last day counts in full.
    rig.settings.FilterDateMax = LocalMidnight(2010, 12, 31);
    // The second state is read-only and the fourth is system, as the "set" and "clear" in the
    // expected text show.
    rig.settings.Attr = {AttrState::Either, AttrState::Set, AttrState::Either, AttrState::Clear,
                         AttrState::Either};
    const QString file =
        Produce(OutputKind::Json, ListFormat::IncludeSubdirectories, QStringLiteral("f.json"));
    // tostring turns the number and the truth value into texts, so that all the parts join into
    // one line.
    EXPECT_EQ(Jq(QStringLiteral(".filter | [(.names | join(\"|\")), .size.bytes, .size.at_least, "
                                ".date.from, .date.to, .attributes.read_only, .attributes.system, "
                                ".order.by] | map(tostring) | join(\" \")"),
                 file),
              QStringLiteral("*.txt|*.doc 2048 false 2001-01-01T00:00:00+01:00 "
                             "2010-12-31T23:59:59+01:00 set clear name"));

    // A cancelled run keeps what it wrote, closed as one valid document.
    rig.settings.Filter = {true, false, false, false};
    // Round 1 is before the run starts, 2 the listed folder, 3 the first
    // subfolder.
    rig.progress.onEvents = [this](int round) {
        // By the third round the outer objects are open, so the writer has to close them itself
        // for the file to parse.
        if (round >= 3)
            rig.cancel.Request();
    };
    // Called directly on the rig because the fixture's Produce() expects the outcome Done.
    rig.UseFormat(ListFormat::IncludeSubdirectories);
    const QString cancelled = out.path() + QStringLiteral("/cancelled.json");
    EXPECT_EQ(rig.Produce(OutputKind::Json, cancelled), RunOutcome::Cancelled);
    EXPECT_EQ(QString::fromUtf8(
                  RunTool(kPython, {kReader, QStringLiteral("schema"), kSchema, cancelled})),
              QStringLiteral("valid\n"));
    // The schema accepts the cut-off listing, and this member tells a reader that it is partial.
    EXPECT_EQ(Jq(QStringLiteral(".complete"), cancelled), QStringLiteral("false"));
}

// A workbook holds the CSV's rows in every format: the same columns and
// texts, the head row frozen and filtered, each column as wide as its
// widest text.
TEST_F(DataListingTest, XlsxSheetsHoldTheCsvRowsInEveryFormat) {
    for (const ListFormat format :
         {ListFormat::NoSubdirectories, ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
          ListFormat::DirectoryView, ListFormat::FullPathList}) {
        SCOPED_TRACE(static_cast<int>(format));
        // The same tree is listed twice, once in each kind, and the CSV serves as the expected
        // content.
        const QJsonArray csvRows = ReadBack(
            QStringLiteral("csv"), Produce(OutputKind::Csv, format, QStringLiteral("l.csv")));
        // The name is given without an extension and the file is read under exactly that name.
        const QJsonArray book = ReadBook(Produce(OutputKind::Xlsx, format, QStringLiteral("l")));
        ASSERT_EQ(book.size(), 1);
        const QJsonObject sheet = book[0].toObject();
        EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Listing"));
        EXPECT_EQ(sheet[QStringLiteral("frozen")].toInt(), 1);
        const QList<QStringList> cells = CellValues(sheet[QStringLiteral("rows")].toArray());
        ASSERT_EQ(cells.size(), csvRows.size());
        // The CSV has the time as ISO text and the workbook as a day number, so column 3 is
        // emptied on both sides. The directory view has no time column, hence -1.
        const qsizetype timeColumn = format == ListFormat::DirectoryView ? -1 : 3;
        for (qsizetype r = 0; r < cells.size(); ++r) {
            const QStringList csv = Strings(csvRows[r].toArray());
            EXPECT_EQ(r == 0 ? cells[r] : WithoutTime(cells[r], timeColumn),
                      r == 0 ? csv : WithoutTime(csv, timeColumn))
                << "row " << r << ": " << Joined({cells[r], csv});
        }
        // The column letter is counted up from A, which works for up to 26 columns. Eight columns
        // and 12 rows with the head give H12, so the filter covers A1:H12.
        const QString lastCell = QChar(static_cast<char16_t>(u'A' + cells[0].size() - 1)) +
                                 QString::number(cells.size());
        EXPECT_EQ(sheet[QStringLiteral("autofilter")].toString(), QStringLiteral("A1:") + lastCell);
        const QJsonArray widths = sheet[QStringLiteral("widths")].toArray();
        ASSERT_EQ(widths.size(), cells[0].size());
        const qsizetype path = cells[0].indexOf(QStringLiteral("Path"));
        qsizetype longestPath = 0;
        for (const QStringList& row : cells)
            longestPath = std::max(longestPath, row[path].size());
        // A column must hold its longest text, but no width above 80 is demanded: a path of 120
        // characters still asks for 80.
        EXPECT_GE(widths[path].toDouble(), std::min<double>(longestPath, 80));
    }
}

// Calc reads every name as the text it is, never a formula, and sizes and
// times as numbers, times with a date format; an "_xHHHH_" in a name is not
// read as the character it would name in a workbook.
TEST_F(DataListingTest, XlsxCellsKeepTheirTypesAndNamesStayTextInCalc) {
    if (Soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; tools/install-deps.sh installs it";
    // Unlike in the CSV, a name such as =1+2 gets no apostrophe, since a workbook cell carries its
    // own type. Read as workbook escapes, _x0041_ would be the letter A and _x263A_ a smiley, so
    // both must survive as typed.
    const struct {
        QString name, shown;
    } cases[] = {
        {QStringLiteral("=1+2"), QStringLiteral("=1+2")},
        {QStringLiteral("=HYPERLINK(CHAR(104)&B3)"), QStringLiteral("=HYPERLINK(CHAR(104)&B3)")},
        {QStringLiteral("@SUM(1)"), QStringLiteral("@SUM(1)")},
        {QStringLiteral("+1"), QStringLiteral("+1")},
        {QStringLiteral("-1"), QStringLiteral("-1")},
        {QStringLiteral("007"), QStringLiteral("007")},
        {QStringLiteral("2020-01-02"), QStringLiteral("2020-01-02")},
        {QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {QStringLiteral("<script>"), QStringLiteral("<script>")},
        {QStringLiteral("evil\u202etxt.exe"), QStringLiteral("evil?txt.exe")},
        {QStringLiteral("_x0041_ and _x263A_"), QStringLiteral("_x0041_ and _x263A_")},
        {QStringLiteral("bell\x07"), QStringLiteral("bell?")},
        {kBadName, kBadName},
    };
    for (const auto& c : cases) {
        // The fixture has made this file from its raw bytes. Making it from the text would give a
        // second file, with a real U+FFFD in its name.
        if (c.name != kBadName)
            golden.tree.File(c.name, 1);
    }
    const QString file =
        Produce(OutputKind::Xlsx, ListFormat::NoSubdirectories, QStringLiteral("inert.xlsx"));
    // As written, read as Excel reads a string.
    QStringList written;
    for (const QStringList& row :
         CellValues(ReadBook(file)[0].toObject()[QStringLiteral("rows")].toArray()))
        written << row.front();
    // Checked in the file as written before Calc opens it, so a failure here lies with the writer
    // and not with Calc's reading.
    for (const auto& c : cases)
        EXPECT_TRUE(written.contains(c.shown)) << c.name.toStdString();
    const QJsonArray sheet = ResaveInCalc(file);
    ASSERT_FALSE(sheet.isEmpty());
    const QStringList heads = CellValues(sheet).front();
    EXPECT_EQ(heads, kFileHeads);
    // No attribute is set: an empty cell.
    const std::string fileKinds = "text text number date text empty text text";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto row = std::find_if(sheet.begin(), sheet.end(), [&c](const QJsonValue& cells) {
            return cells.toArray()[0].toArray()[1].toString() == c.shown;
        });
        ASSERT_NE(row, sheet.end()) << Joined(CellValues(sheet));
        EXPECT_EQ(CellKinds(row->toArray()), fileKinds);
        // The row is wrapped in an array of its own, so it counts as the first row and is not
        // padded. Column 6 is the path, which must show the name just as the name column does.
        EXPECT_EQ(CellValues({*row}).front().value(6), Root() + u'/' + c.shown);
    }
    const auto cafe = std::find_if(sheet.begin(), sheet.end(), [](const QJsonValue& cells) {
        return cells.toArray()[0].toArray()[1].toString() == QStringLiteral("café.doc");
    });
    ASSERT_NE(cafe, sheet.end());
    const QStringList values = CellValues({*cafe}).front();
    // The day number below is the one expected of the CSV in Calc, so both kinds give the same
    // moment.
    EXPECT_EQ(values[2], QStringLiteral("5000000"));
    // 2010-01-02 04:04:00, Berlin's time, as a day number since 1899-12-30.
    EXPECT_NEAR(values[3].toDouble(), 40180 + (4 * 60 + 4) / 1440.0, 1e-6);
    EXPECT_EQ(values[4], QStringLiteral("+01:00"));
}

// A listing longer than a sheet goes on in the next one, each with the head
// row; together they hold the CSV's rows. The limit is made small here.
TEST_F(DataListingTest, XlsxGoesOnInAFurtherSheetPastTheRowLimit) {
    rig.UseFormat(ListFormat::IncludeSubdirectories);
    const QString csv =
        Produce(OutputKind::Csv, ListFormat::IncludeSubdirectories, QStringLiteral("all.csv"));
    // The head row stays whole and the time is emptied in the others, just as is done with the
    // workbook's rows below.
    const QList<QStringList> csvRows = [&] {
        QList<QStringList> rows;
        for (const QJsonValue& row : ReadBack(QStringLiteral("csv"), csv))
            rows << (rows.isEmpty() ? Strings(row.toArray())
                                    : WithoutTime(Strings(row.toArray()), 3));
        return rows;
    }();
    // Data rows per sheet; the head row comes on top, so a sheet has at most five rows.
    constexpr std::uint32_t kRows = 4;
    // The writer is built by hand because only its constructor takes the row limit, so the target
    // has to be filled in here before it is made.
    rig.target.Kind = OutputKind::Xlsx;
    rig.target.OutputFileName = out.path() + QStringLiteral("/split.xlsx");
    XlsxWriter writer(rig.Context(), kRows);
    ASSERT_EQ(rig.Outcome(rig.Run(writer)), RunOutcome::Done) << rig.failure.toStdString();
    const QJsonArray book = ReadBook(rig.target.OutputFileName);
    const qsizetype dataRows = csvRows.size() - 1;
    // Division rounded up: 9 rows give (9 + 3) / 4 = 3 sheets, and 8 give 2, with no further sheet
    // that holds nothing but a head.
    ASSERT_EQ(book.size(), (dataRows + kRows - 1) / kRows);
    // Starts with one head row; the loop adds each sheet's rows from index 1, leaving out the
    // repeated heads.
    QList<QStringList> joined = {csvRows.front()};
    for (qsizetype s = 0; s < book.size(); ++s) {
        const QJsonObject sheet = book[s].toObject();
        EXPECT_EQ(sheet[QStringLiteral("name")].toString(),
                  s == 0 ? QStringLiteral("Listing") : QStringLiteral("Listing %1").arg(s + 1));
        EXPECT_EQ(sheet[QStringLiteral("frozen")].toInt(), 1);
        const QList<QStringList> cells = CellValues(sheet[QStringLiteral("rows")].toArray());
        EXPECT_EQ(cells.front(), csvRows.front()) << "sheet " << s + 1 << Joined(cells);
        EXPECT_LE(cells.size(), kRows + 1);
        EXPECT_EQ(sheet[QStringLiteral("autofilter")].toString(),
                  QStringLiteral("A1:H%1").arg(cells.size()));
        for (qsizetype r = 1; r < cells.size(); ++r)
            joined << WithoutTime(cells[r], 3);
    }
    // Compared in sheet order, so a row lost, doubled or moved where one sheet ends and the next
    // begins is noticed.
    EXPECT_EQ(joined, csvRows) << Joined(joined) << "\n----\n" << Joined(csvRows);
}

// A workbook that cannot be made leaves the old file as it was; a
// cancelled one keeps the rows written so far as a whole workbook.
TEST_F(DataListingTest, XlsxIsWrittenWholeOrNotAtAll) {
    const QString file = out.Write(QStringLiteral("kept.xlsx"), "old listing");
    {
        const QByteArray saved = qgetenv("TMPDIR");
        // A folder in which no one, not even root, can make one.
        qputenv("TMPDIR", "/proc");
        rig.UseFormat(ListFormat::IncludeSubdirectories);
        // Run on the rig itself, as the outcome Failed is what is wanted here.
        EXPECT_EQ(rig.Produce(OutputKind::Xlsx, file), RunOutcome::Failed);
        // Put back at once, because the cancelled run below has to be able to make its temporary
        // files.
        qputenv("TMPDIR", saved);
    }
    EXPECT_TRUE(
        rig.failure.startsWith(QStringLiteral("The listing could not be written to \"") + file))
        << rig.failure.toStdString();
    EXPECT_EQ(ReadBytes(file), QByteArray("old listing"));

    rig.progress.onEvents = [this](int round) {
        // From the third round on, as in the JSON test, so that some rows have been written by
        // then.
        if (round >= 3)
            rig.cancel.Request();
    };
    // The same file name again: this time the old text is replaced, by a workbook with part of the
    // rows.
    EXPECT_EQ(rig.Produce(OutputKind::Xlsx, file), RunOutcome::Cancelled);
    const QJsonArray book = ReadBook(file);
    ASSERT_EQ(book.size(), 1);
    const QList<QStringList> rows =
        CellValues(book[0].toObject()[QStringLiteral("rows")].toArray());
    // A head row alone would not show that the rows written before the cancellation were kept.
    ASSERT_GT(rows.size(), 1);
    EXPECT_EQ(rows.front(), kFileHeads);
}

// A path longer than a cell holds (32,767 characters) is cut there, and the
// run says so, rather than failing the whole workbook.
TEST_F(DataListingTest, XlsxCutsATextLongerThanACellAndSaysSo) {
    const TempFolder deep;
    rig.settings.Path = deep.path();
    int fd = open(QFile::encodeName(deep.path()).constData(), O_RDONLY);
    // Each level adds 240 characters and a slash, so 140 levels come to 33,740, past the cell's
    // limit, while a single name stays below the usual 255 bytes.
    const QByteArray level(240, 'd');
    for (int i = 0; i < 140; ++i) {
        // Each folder is made relative to the one above, since the whole path is far longer than a
        // system call accepts. The parent is closed only after its child is open, so one
        // descriptor is held between rounds.
        const int next = MakeFolderAt(fd, level);
        close(fd);
        fd = next;
    }
    MakeFileAt(fd, "end.txt", 1);
    close(fd);
    // With just the name shown the columns are Name, Path and Type, so the path is at index 1.
    rig.settings.FShow = {true, false, false, false, false};
    const QString file =
        Produce(OutputKind::Xlsx, ListFormat::IncludeSubdirectories, QStringLiteral("deep.xlsx"));
    // Folder paths are too long as well from the 136th level at the latest (136 x 241 = 32,776),
    // yet the notice is expected once and not for each text.
    EXPECT_EQ(rig.notices,
              QStringList{QStringLiteral(
                  "Texts longer than a workbook cell holds (32,767 characters) were cut.")});
    const QList<QStringList> cells =
        CellValues(ReadBook(file)[0].toObject()[QStringLiteral("rows")].toArray());
    // The name is short and is not cut, so the row can still be found by it.
    const auto end = std::find_if(cells.begin(), cells.end(), [](const QStringList& row) {
        return row.front() == QStringLiteral("end.txt");
    });
    ASSERT_NE(end, cells.end());
    // Cut to exactly the limit, and at the end: the next check finds the beginning of the path in
    // place.
    EXPECT_EQ(end->value(1).size(), 32767);
    EXPECT_TRUE(end->value(1).startsWith(deep.path() + u'/' + QString::fromLatin1(level)));
}

// A row whose first field is an empty value (a folder's size, with the
// name columns hidden) keeps all its fields.
TEST_F(DataListingTest, CsvRowsKeepTheirFieldsWhenTheFirstIsEmpty) {
    // This leaves Size, Modified, UTC offset, Path and Type: five fields, with the path at index
    // 3.
    rig.settings.FShow = {false, false, true, true, false};
    // The tree style gives folders rows of their own, and as they have no size, those rows begin
    // with an empty field.
    const QJsonArray rows =
        ReadBack(QStringLiteral("csv"),
                 Produce(OutputKind::Csv, ListFormat::TreeStyle, QStringLiteral("sizes.csv")));
    ASSERT_GT(rows.size(), 1);
    for (const QJsonValue& row : rows)
        EXPECT_EQ(row.toArray().size(), 5) << Strings(row.toArray()).join(u'|').toStdString();
    EXPECT_EQ(RowWith(rows, 3, Root() + QStringLiteral("/Docs")).value(0), QString());
}

}  // namespace zorvel::test
