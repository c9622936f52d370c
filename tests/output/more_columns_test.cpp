// SPDX-License-Identifier: GPL-3.0-or-later
// The more columns of a real folder through every kind of output, their
// values checked against what stat, getent and file print for the same
// files: two owners (as root), a setuid file, a link, a FIFO and a file
// whose extension lies about its content.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "output/listing_rig.h"
#include "output/more_columns.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

// A PNG of one pixel: libmagic knows it by its first bytes.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg"
    "==");

// Runs program to its end and returns what it wrote to standard output, without the closing
// newline, so that a one-line answer can be compared as it is. A program that cannot start or
// takes longer than 30 seconds fails the test. The exit code is not looked at, which the getent
// lookups below rely on: an id without an entry ends in an error code and empty output.
QString ToolOutput(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What the system's tools say of path (of a link's target, as the listing
// does).
struct ToolFacts {
    // The name, or the id in digits where the system has no name for it; group follows the same
    // rule.
    QString owner;
    QString group;
    QString permissions;  // without the file type letter
    // Octal, padded to four digits.
    QString mode;
    qint64 birth = 0;  // 0: none kept
    qint64 access = 0;
    qint64 change = 0;
    // The MIME type judged from the content, without the file's name in front.
    QString type;
};

// file(1) reads the file, which may set its access time: it runs first,
// and every file is looked at before the listing is made.
ToolFacts FactsByTools(const QString& path) {
    // With -L a link gets the type of the file it points to, and -b leaves out the path, so the
    // output is the bare type.
    const QString type = ToolOutput(
        QStringLiteral("file"),
        {QStringLiteral("-L"), QStringLiteral("-b"), QStringLiteral("--mime-type"), path});
    // The seven fields are owner id, group id, permission letters, octal mode, and the birth,
    // access and change times in whole seconds since the epoch. None of them can hold a space, so
    // splitting at spaces gives exactly one part for each.
    const QStringList stat =
        ToolOutput(QStringLiteral("stat"), {QStringLiteral("-L"), QStringLiteral("-c"),
                                            QStringLiteral("%u %g %A %a %W %X %Z"), path})
            .split(u' ');
    EXPECT_EQ(stat.size(), 7) << path.toStdString();
    // EXPECT_EQ lets the function run on, so it has to leave here before the indexing below goes
    // past the end of the list.
    if (stat.size() != 7)
        return {};
    // getent prints a line such as "root:x:0:0:...", whose first field is the name. For an id
    // without an entry it prints nothing and the id itself stands in, so 54321 stays "54321".
    const auto name = [](const char* database, const QString& id) {
        const QString entry =
            ToolOutput(QStringLiteral("getent"), {QString::fromLatin1(database), id});
        return entry.isEmpty() ? id : entry.section(u':', 0, 0);
    };
    ToolFacts facts;
    facts.owner = name("passwd", stat[0]);
    facts.group = name("group", stat[1]);
    // stat puts the file type first: "-rwsr-xr-x" becomes "rwsr-xr-x".
    facts.permissions = stat[2].mid(1);
    // stat prints no leading zeros: "600" becomes "0600", while "4755" is already four digits
    // long.
    facts.mode = stat[3].rightJustified(4, u'0');
    facts.birth = stat[4].toLongLong();
    facts.access = stat[5].toLongLong();
    facts.change = stat[6].toLongLong();
    facts.type = type;
    return facts;
}

// The moment an ISO time in the JSON stands for, in whole seconds as stat prints it. An offset in
// the text is taken into account, so the comparison does not depend on the time zone the listing
// is written in.
qint64 Seconds(const QJsonValue& iso) {
    return QDateTime::fromString(iso.toString(), Qt::ISODate).toSecsSinceEpoch();
}

// Each test gets a new fixture and so a freshly built folder. The constructor fills folder_ and
// points the rig at it; Listing() runs the rig and hands back the text.
class MoreColumnsTest : public ::testing::Test {
  protected:
    // The checks here are EXPECT because the ASSERT macros cannot be used in a constructor.
    MoreColumnsTest() {
        folder_.Write(QStringLiteral("notes.txt"), "plain words\n");
        folder_.Write(QStringLiteral("holiday.jpg"), kPng);
        const QString setuid = folder_.Write(QStringLiteral("tool"), "#!/bin/sh\n");
        // The mode is set after the file is written. Its leading 4 is the setuid bit, which turns
        // the owner's x into s.
        EXPECT_EQ(chmod(QFile::encodeName(setuid).constData(), 04755), 0);
        // The target is stored as the relative text given here, so the listing has to show
        // "notes.txt" and not a full path.
        EXPECT_EQ(symlink("notes.txt", QFile::encodeName(folder_.file(QStringLiteral("link")))), 0);
        // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would wait
        // without end. Its type has to be told without reading it.
        EXPECT_EQ(mkfifo(QFile::encodeName(folder_.file(QStringLiteral("pipe"))).constData(), 0600),
                  0);
        // Files of other owners, one of them without a name: only root can
        // give them away.
        if (geteuid() == 0) {
            const QString other = folder_.Write(QStringLiteral("other.txt"), "theirs\n");
            const QString numbered = folder_.Write(QStringLiteral("numbered.txt"), "nobody's\n");
            EXPECT_EQ(chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
            // The JSON test expects the digits as the owner's name, so the system running it must
            // have no account with this id.
            EXPECT_EQ(chown(QFile::encodeName(numbered).constData(), 54321, 54321), 0);
        }
        rig_.settings.Path = folder_.path();
        rig_.settings.Format = ListFormat::NoSubdirectories;
        // The JSON test counts these eight columns, and the other tests look for texts from
        // several of them; a change here has to be carried over there.
        rig_.settings.MoreColumns = {
            MoreColumn::Owner,    MoreColumn::Group,   MoreColumn::Permissions, MoreColumn::Created,
            MoreColumn::Accessed, MoreColumn::Changed, MoreColumn::Link,        MoreColumn::Type};
    }

    // Each call writes to the same file in output_, so a later listing replaces the earlier one. A
    // failed run is reported with its message, and the caller still gets whatever the file holds.
    // The JSON test reads that file again for its schema check.
    QString Listing(OutputKind kind) {
        const QString file = output_.file(QStringLiteral("listing"));
        EXPECT_EQ(rig_.Produce(kind, file), RunOutcome::Done) << rig_.failure.toStdString();
        return rig_.Read();
    }

    // The entries the constructor makes, under the same root condition; a file added there is
    // checked against the tools only if it is named here too.
    static QStringList FileNames() {
        QStringList names = {QStringLiteral("notes.txt"), QStringLiteral("holiday.jpg"),
                             QStringLiteral("tool"), QStringLiteral("link"),
                             QStringLiteral("pipe")};
        if (geteuid() == 0)
            names << QStringLiteral("other.txt") << QStringLiteral("numbered.txt");
        return names;
    }

    TempFolder folder_;
    // Apart from folder_, so that the listing file does not turn up as an entry of the listing.
    TempFolder output_;
    ListingRig rig_;
};

// Collects the tools' answers for every file first, then makes one JSON listing and compares it
// entry by entry.
TEST_F(MoreColumnsTest, JsonHoldsWhatTheSystemToolsTell) {
    if (geteuid() != 0)
        std::cout << "Not root: the files of other owners are left out.\n";
    QHash<QString, ToolFacts> byTools;
    for (const QString& name : FileNames())
        byTools.insert(name, FactsByTools(folder_.file(name)));
    const QJsonObject root = QJsonDocument::fromJson(Listing(OutputKind::Json).toUtf8()).object();
    // One for each column the constructor asks for.
    EXPECT_EQ(root[QStringLiteral("more_columns")].toArray().size(), 8);
    // The shipped schema describes every member.
    EXPECT_EQ(ToolOutput(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(ZORVEL_DATA_LISTING_READER), QStringLiteral("schema"),
                          QStringLiteral(ZORVEL_SHIPPED_DATA_DIR "/zorvel-listing.schema.json"),
                          output_.file(QStringLiteral("listing"))}),
              QStringLiteral("valid"));
    QHash<QString, QJsonObject> entries;
    // The folder has no subfolders, so a name alone identifies an entry.
    for (const QJsonValue& entry : root[QStringLiteral("entries")].toArray())
        entries.insert(entry[QStringLiteral("name")].toString(), entry.toObject());
    for (const QString& name : FileNames()) {
        SCOPED_TRACE(name.toStdString());
        // Stops at a missing entry, since the lookup below would quietly give an empty object and
        // fail every comparison after it.
        ASSERT_TRUE(entries.contains(name));
        const QJsonObject entry = entries[name];
        const ToolFacts& tools = byTools[name];
        EXPECT_EQ(entry[QStringLiteral("owner")].toString(), tools.owner);
        EXPECT_EQ(entry[QStringLiteral("group")].toString(), tools.group);
        EXPECT_EQ(entry[QStringLiteral("permissions")].toString(), tools.permissions);
        EXPECT_EQ(entry[QStringLiteral("mode")].toString(), tools.mode);
        // stat prints 0 where no birth time is known, and the JSON must then hold null and not the
        // epoch.
        if (tools.birth == 0)
            EXPECT_TRUE(entry[QStringLiteral("created")].isNull());
        else
            EXPECT_EQ(Seconds(entry[QStringLiteral("created")]), tools.birth);
        EXPECT_EQ(Seconds(entry[QStringLiteral("accessed")]), tools.access);
        EXPECT_EQ(Seconds(entry[QStringLiteral("changed")]), tools.change);
        EXPECT_EQ(entry[QStringLiteral("content_type")].toString(), tools.type);
        // Only holiday.jpg holds PNG bytes under another type's extension. Files without an
        // extension, such as tool and pipe, must not count as differing.
        EXPECT_EQ(entry[QStringLiteral("content_type_differs")].toBool(), name == u"holiday.jpg");
        // The link's other facts are those of notes.txt, because the tools ran with -L; only this
        // member tells that it is a link.
        if (name == u"link")
            EXPECT_EQ(entry[QStringLiteral("link_target")].toString(), QStringLiteral("notes.txt"));
        else
            EXPECT_TRUE(entry[QStringLiteral("link_target")].isNull());
    }
    // Written out rather than taken from stat, so that the setuid letter is checked even if both
    // sides went wrong alike.
    EXPECT_EQ(entries[QStringLiteral("tool")][QStringLiteral("permissions")].toString(),
              QStringLiteral("rwsr-xr-x"));
    if (geteuid() == 0) {
        EXPECT_EQ(entries[QStringLiteral("numbered.txt")][QStringLiteral("owner")].toString(),
                  QStringLiteral("54321"));
        EXPECT_EQ(entries[QStringLiteral("numbered.txt")][QStringLiteral("uid")].toInt(), 54321);
        // Only the number is checked, because the name that belongs to this id varies between
        // systems.
        EXPECT_EQ(entries[QStringLiteral("other.txt")][QStringLiteral("uid")].toInt(), 65534);
    }
}

// Each row of the other kinds carries the same texts in its own form.
TEST_F(MoreColumnsTest, EveryKindShowsTheSameFacts) {
    const ToolFacts tool = FactsByTools(folder_.file(QStringLiteral("tool")));
    const ToolFacts jpg = FactsByTools(folder_.file(QStringLiteral("holiday.jpg")));
    for (const OutputKind kind : {OutputKind::FixedText, OutputKind::TabText, OutputKind::Html,
                                  OutputKind::WebPage, OutputKind::Csv}) {
        SCOPED_TRACE(static_cast<int>(kind));
        rig_.settings.TextWidth = 200;
        const QString listing = Listing(kind);
        // The first line that belongs to name, which relies on each entry having its name and its
        // facts on one line. CSV rows start with the quoted name, HTML has it between two tags,
        // and text rows start with it followed by a space or a tab, so that "tool" cannot match a
        // longer name. An entry that is not found gives an empty string, which fails the checks
        // below.
        const auto rowOf = [&](const QString& name) {
            for (const QString& line : listing.split(u'\n')) {
                const bool found =
                    kind == OutputKind::Csv ? line.startsWith(u'"' + name + u'"')
                    : kind == OutputKind::Html || kind == OutputKind::WebPage
                        ? line.contains(u'>' + name + u'<')
                        : line.startsWith(name + u' ') || line.startsWith(name + u'\t');
                if (found)
                    return line;
            }
            return QString();
        };
        const QString toolRow = rowOf(QStringLiteral("tool"));
        EXPECT_TRUE(toolRow.contains(tool.owner)) << toolRow.toStdString();
        EXPECT_TRUE(toolRow.contains(QStringLiteral("rwsr-xr-x"))) << toolRow.toStdString();
        // Holds in both directions: CSV must have the octal mode as a quoted field, and the other
        // kinds must not.
        EXPECT_EQ(toolRow.contains(QStringLiteral("\"4755\"")), kind == OutputKind::Csv);
        const QString jpgRow = rowOf(QStringLiteral("holiday.jpg"));
        // The text kinds mark a type the extension disagrees with; CSV has
        // a field for it.
        const QString mark = kind == OutputKind::Csv ? QStringLiteral("\"image/png\",true")
                                                     : QStringLiteral("image/png !");
        EXPECT_TRUE(jpgRow.contains(mark)) << jpgRow.toStdString();
        // Ties the literal in mark to what file says of the same bytes.
        EXPECT_EQ(jpg.type, QStringLiteral("image/png"));
        const QString linkRow = rowOf(QStringLiteral("link"));
        EXPECT_TRUE(linkRow.contains(QStringLiteral("notes.txt"))) << linkRow.toStdString();
        EXPECT_TRUE(rowOf(QStringLiteral("pipe")).contains(QStringLiteral("inode/fifo")));
    }
}

// A workbook holds the CSV's fields of the more columns: texts as strings
// (times with their offsets whole), the type's disagreement as a truth
// value.
TEST_F(MoreColumnsTest, AWorkbookHoldsTheCsvFieldsInTypedCells) {
    // The reader script prints JSON: for a CSV file an array of rows of texts, for a workbook an
    // array of sheets whose cells are pairs of type and text.
    const QString reader = QStringLiteral(ZORVEL_DATA_LISTING_READER);
    const QString csv = output_.file(QStringLiteral("listing.csv"));
    const QString xlsx = output_.file(QStringLiteral("listing.xlsx"));
    ASSERT_EQ(rig_.Produce(OutputKind::Csv, csv), RunOutcome::Done);
    ASSERT_EQ(rig_.Produce(OutputKind::Xlsx, xlsx), RunOutcome::Done) << rig_.failure.toStdString();
    const QJsonArray csvRows =
        QJsonDocument::fromJson(
            ToolOutput(QStringLiteral("python3"), {reader, QStringLiteral("csv"), csv}).toUtf8())
            .array();
    const QJsonArray book =
        QJsonDocument::fromJson(
            ToolOutput(QStringLiteral("python3"), {reader, QStringLiteral("book"), xlsx}).toUtf8())
            .array();
    ASSERT_EQ(book.size(), 1);
    const QJsonArray sheet = book[0][QStringLiteral("rows")].toArray();
    // Rows are paired by index below, so the counts have to agree first.
    ASSERT_EQ(sheet.size(), csvRows.size());
    const QJsonArray heads = csvRows[0].toArray();
    // Found by its heading, so the position may change. Without such a heading this is -1 and no
    // column is skipped.
    const qsizetype modified = heads.toVariantList().indexOf(QStringLiteral("Modified"));
    for (qsizetype r = 0; r < sheet.size(); ++r) {
        const QJsonArray fields = csvRows[r].toArray();
        const QJsonArray cells = sheet[r].toArray();
        for (qsizetype c = 0; c < fields.size(); ++c) {
            // The heading itself, in row 0, is still compared.
            if (r > 0 && c == modified)
                continue;  // a date cell
            const QJsonArray cell = cells[c].toArray();
            EXPECT_EQ(cell[1].toString(), fields[c].toString())
                << "row " << r << ", " << heads[c].toString().toStdString();
            const QString head = heads[c].toString();
            // Headings are texts even over the truth values, and an empty field has no type to
            // check, so both are passed over.
            if (r > 0 && !fields[c].toString().isEmpty()) {
                // Compares two conditions, so a truth value in another column fails just as a text
                // in this one does.
                EXPECT_EQ(cell[0].toString() == QStringLiteral("bool"),
                          head == QStringLiteral("Type differs"))
                    << head.toStdString();
            }
        }
    }
}

// In fixed columns every row is as wide as the heads, whatever its values,
// and the name column is what TextWidth leaves.
TEST_F(MoreColumnsTest, FixedColumnsStayInLine) {
    rig_.settings.TextWidth = 250;
    const QStringList lines = Listing(OutputKind::FixedText).split(QStringLiteral("\r\n"));
    // Passes over whatever stands above the table; the heads are the first line that starts with
    // "Name".
    const auto heads = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Name"));
    });
    ASSERT_NE(heads, lines.end());
    const qsizetype typeAt = heads->indexOf(QStringLiteral("Content type"));
    // A missing heading would give -1, which is no position to look at in the rows.
    ASSERT_GT(typeAt, 0);
    // Starts two lines down, past the heads and the line beneath them, and ends at the first empty
    // line.
    for (auto line = heads + 2; line != lines.end() && !line->isEmpty(); ++line) {
        EXPECT_EQ(line->size(), heads->size()) << line->toStdString();
        // Every entry has a content type, so a blank here means that the columns before it have
        // moved the row out of line.
        EXPECT_NE(line->at(typeAt), u' ') << line->toStdString();
    }
    EXPECT_EQ(heads->size(), 250);
}

// The facts are read on the walk's own thread, in its order: a listing is
// the same byte for byte whatever the number of reading threads.
TEST_F(MoreColumnsTest, ReadingThreadsChangeNothing) {
    // Two sibling folders below a common one give the reading threads separate folders to work on.
    folder_.Write(QStringLiteral("deeper/one/a.txt"), "a\n");
    folder_.Write(QStringLiteral("deeper/two/b.png"), kPng);
    rig_.settings.Format = ListFormat::IncludeSubdirectories;
    rig_.settings.ReadThreads = 1;
    // The first reading of a new folder moves its access time (relatime),
    // which the Accessed column shows: the listings compared come after it.
    Listing(OutputKind::Json);
    const QString json = Listing(OutputKind::Json);
    const QString text = Listing(OutputKind::FixedText);
    // Two listings that both lack the types would also be equal, so the reference must be seen to
    // hold one.
    ASSERT_TRUE(json.contains(QStringLiteral("\"content_type\":\"image/png\"")));
    // The rig's clock and disk are fixed, so the time of a run and the free space cannot make the
    // texts differ.
    for (const int threads : {2, 8}) {
        rig_.settings.ReadThreads = threads;
        EXPECT_EQ(Listing(OutputKind::Json), json) << threads;
        EXPECT_EQ(Listing(OutputKind::FixedText), text) << threads;
    }
}

// A special bit shares the place of an execute letter: small where execute is set too, capital
// where it is not. So 04755 gives "rws" for the owner and 04644 gives "rwS"; the sticky bit does
// the same with t and T in the last place.
TEST(PermissionTextTest, SpecialBitsTakeTheirColumnsPlace) {
    const struct {
        std::uint32_t mode;
        const char* text;
        const char* octal;
    } cases[] = {
        {0755, "rwxr-xr-x", "0755"},  {0640, "rw-r-----", "0640"},  {0, "---------", "0000"},
        {04755, "rwsr-xr-x", "4755"}, {04644, "rwSr--r--", "4644"}, {02750, "rwxr-s---", "2750"},
        {02640, "rw-r-S---", "2640"}, {01777, "rwxrwxrwt", "1777"}, {01776, "rwxrwxrwT", "1776"},
        {07777, "rwsrwsrwt", "7777"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PermissionText(c.mode), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(ModeText(c.mode), QString::fromLatin1(c.octal)) << c.text;
    }
}

}  // namespace
}  // namespace zorvel::test
