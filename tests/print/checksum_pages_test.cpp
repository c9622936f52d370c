// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum column on the printed pages, read back from the PDF: it is
// as wide as its kind, so that XXH3 fits beside the standard columns of a
// portrait page and SHA-256 on a landscape one; where it does not fit it is
// left out and named, never drawn over another column.

#include <QProcess>

#include <gtest/gtest.h>

#include "print/print_rig.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

QString ToolHex(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(60000);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    return out.contains(QStringLiteral(" = ")) ? out.section(QStringLiteral(" = "), 1).trimmed()
                                               : out.section(u' ', 0, 0);
}

TEST(ChecksumPagesTest, TheColumnIsAsWideAsItsKind) {
    TempFolder files;
    const QString a = files.Write(QStringLiteral("tree/a.txt"), "same words\n");
    files.Write(QStringLiteral("tree/b.txt"), "same words\n");
    const QString sha256 = ToolHex(QStringLiteral("sha256sum"), {a});
    const QString xxh3 = ToolHex(QStringLiteral("xxhsum"), {QStringLiteral("-H3"), a});
    const struct {
        ChecksumKind kind;
        bool portrait;
        std::int16_t fontSize;
        QString shown;  // "" when the column is left out
    } cases[] = {
        {ChecksumKind::Xxh3, true, 10, xxh3 + QStringLiteral(" [1]")},
        {ChecksumKind::Sha256, false, 8, sha256 + QStringLiteral(" [1]")},
        {ChecksumKind::Sha256, true, 10, QString()},
    };
    for (const auto& item : cases) {
        PrintRig rig;
        rig.settings.Path = files.file(QStringLiteral("tree"));
        rig.settings.MoreColumns = {MoreColumn::Checksum};
        rig.settings.ChecksumKind = item.kind;
        rig.settings.Port = item.portrait;
        rig.settings.FontSize = item.fontSize;
        const QString pdf = files.file(QStringLiteral("listing.pdf"));
        ASSERT_EQ(rig.Produce(OutputKind::Pdf, pdf), RunOutcome::Done) << rig.failure.toStdString();
        const QString text = ReadPages(pdf).join(u'\n');
        if (item.shown.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("Left out to fit the paper: Checksum")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(sha256.left(16)));
        } else {
            EXPECT_EQ(text.count(item.shown), 2) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Left out")));
        }
    }
}

}  // namespace
}  // namespace zorvel::test
