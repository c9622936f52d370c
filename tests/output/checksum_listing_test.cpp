// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum column through every file kind: each file's checksum is
// the one the system's tool prints, equal files carry the number of their
// group, and each listing is the very bytes of itself at 1, 2 and 8
// reading threads.

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <map>

#include <gtest/gtest.h>

#include "output/listing_rig.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

// The first word the tool prints for path: its hex.
QString ToolHex(const QString& program, QStringList arguments, const QString& path) {
    QProcess tool;
    arguments.append(path);
    tool.start(program, arguments);
    tool.waitForFinished(60000);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // "xxhsum -H3" prints "XXH3 (path) = hex"; the others "hex  path".
    return out.contains(QStringLiteral(" = ")) ? out.section(QStringLiteral(" = "), 1).trimmed()
                                               : out.section(u' ', 0, 0);
}

// twin.txt equals a.txt, and so does the link to it: group 1. big.bin is
// three blocks and a bit; the empty files are equal but never marked.
class ChecksumListingTest : public ::testing::Test {
  protected:
    ChecksumListingTest() {
        a = files.Write(QStringLiteral("tree/a.txt"), "same words\n");
        files.Write(QStringLiteral("tree/sub/twin.txt"), "same words\n");
        other = files.Write(QStringLiteral("tree/sub/other.txt"), "other words\n");
        QByteArray large;
        while (large.size() < 3 * (1 << 20) + 5)
            large.append(QByteArray::number(large.size() * 31) + ' ');
        big = files.Write(QStringLiteral("tree/sub/big.bin"), large);
        files.Write(QStringLiteral("tree/empty1"), {});
        files.Write(QStringLiteral("tree/sub/empty2"), {});
        root = files.file(QStringLiteral("tree"));
        EXPECT_EQ(symlink("a.txt", QFile::encodeName(root + QStringLiteral("/link")).constData()),
                  0);
    }

    QString List(OutputKind kind, ListFormat format, int threads,
                 ChecksumKind checksum = ChecksumKind::Sha256) {
        ListingRig rig;
        rig.settings.Path = root;
        rig.settings.MoreColumns = {MoreColumn::Checksum};
        rig.settings.ChecksumKind = checksum;
        rig.settings.TextWidth = 160;
        rig.settings.ReadThreads = threads;
        rig.UseFormat(format);
        const QString file = files.file(QStringLiteral("listing"));
        if (rig.Produce(kind, file) != RunOutcome::Done)
            return QStringLiteral("failed: ") + rig.failure;
        return rig.Read();
    }

    TempFolder files;
    QString root, a, other, big;
};

TEST_F(ChecksumListingTest, EveryKindShowsTheToolsChecksumsTheSameAtAnyThreadCount) {
    const QString sumA = ToolHex(QStringLiteral("sha256sum"), {}, a);
    const QString sumOther = ToolHex(QStringLiteral("sha256sum"), {}, other);
    const QString sumBig = ToolHex(QStringLiteral("sha256sum"), {}, big);
    ASSERT_EQ(sumA.size(), 64);
    // How each kind marks the first group of duplicates.
    const std::map<OutputKind, QString> marked = {
        {OutputKind::FixedText, sumA + QStringLiteral(" [1]")},
        {OutputKind::TabText, sumA + QStringLiteral(" [1]")},
        {OutputKind::Html, sumA + QStringLiteral(" [1]")},
        {OutputKind::WebPage, sumA + QStringLiteral(" [1]")},
        {OutputKind::Csv, u'"' + sumA + QStringLiteral("\",1,")},
        {OutputKind::Json,
         QStringLiteral("\"checksum\":\"") + sumA + QStringLiteral("\",\"duplicate_group\":1")},
    };
    for (const auto& [kind, mark] : marked) {
        for (const ListFormat format :
             {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle, ListFormat::FullPathList}) {
            // The full-path list of the text kinds is paths alone.
            if (format == ListFormat::FullPathList && kind != OutputKind::Csv &&
                kind != OutputKind::Json)
                continue;
            const QString alone = List(kind, format, 1);
            const auto where = [&] {
                return "kind " + std::to_string(int(kind)) + " format " +
                       std::to_string(int(format));
            };
            // a.txt, its twin and the link: three files of group 1.
            EXPECT_EQ(alone.count(mark), 3) << where() << '\n' << alone.toStdString();
            EXPECT_TRUE(alone.contains(sumOther)) << where();
            EXPECT_TRUE(alone.contains(sumBig)) << where();
            EXPECT_FALSE(alone.contains(QRegularExpression(QStringLiteral("[0-9a-f]{64} \\[2\\]"))))
                << where();
            for (const int threads : {2, 8})
                EXPECT_EQ(List(kind, format, threads), alone) << where() << ", " << threads;
        }
    }
}

// JSON gives the kind on the listing, and every kind is the tool's.
TEST_F(ChecksumListingTest, JsonGivesEachKindAsItsToolPrintsIt) {
    const struct {
        ChecksumKind kind;
        const char* id;
        const char* program;
        QStringList arguments;
    } kinds[] = {
        {ChecksumKind::Sha256, "sha256", "sha256sum", {}},
        {ChecksumKind::Sha1, "sha1", "sha1sum", {}},
        {ChecksumKind::Md5, "md5", "md5sum", {}},
        {ChecksumKind::Blake2b256,
         "blake2b",
         "b2sum",
         {QStringLiteral("-l"), QStringLiteral("256")}},
        {ChecksumKind::Xxh3, "xxh3", "xxhsum", {QStringLiteral("-H3")}},
    };
    for (const auto& item : kinds) {
        const QJsonObject listing =
            QJsonDocument::fromJson(
                List(OutputKind::Json, ListFormat::FullPathList, 0, item.kind).toUtf8())
                .object();
        EXPECT_EQ(listing.value(QStringLiteral("checksum_kind")).toString(),
                  QString::fromLatin1(item.id));
        int seen = 0;
        for (const QJsonValue entry : listing.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject object = entry.toObject();
            const QString path = object.value(QStringLiteral("path")).toString();
            const QJsonValue checksum = object.value(QStringLiteral("checksum"));
            if (object.value(QStringLiteral("type")).toString() == QStringLiteral("folder")) {
                EXPECT_TRUE(checksum.isNull()) << path.toStdString();
                continue;
            }
            ++seen;
            EXPECT_EQ(checksum.toString(),
                      ToolHex(QString::fromLatin1(item.program), item.arguments, path))
                << item.id << ' ' << path.toStdString();
        }
        EXPECT_EQ(seen, 7) << item.id;
    }
}

}  // namespace
}  // namespace zorvel::test
