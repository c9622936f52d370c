// SPDX-License-Identifier: GPL-3.0-or-later
// The format previews' sample listing: the same lines a real run writes for
// a folder that holds the same entries, whatever the filter or level limit.

#include "run/sample_listing.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "output/text_writer.h"
#include "run/run_listing.h"
#include "scan/scan_fixture.h"

namespace zorvel::test {
namespace {

// The sample's entries as real files and folders below path.
void MakeOnDisk(const Tree& tree, const MemoryEntry& folder, const QString& relative) {
    // Walks the sample depth first. An empty relative path stands for the top folder, whose
    // entries go straight into the tree's root; below it the names are joined, as in "a" and then
    // "a/b".
    for (const MemoryEntry& entry : folder.entries) {
        const QString name = QString::fromUtf8(entry.rawName);
        const QString path = relative.isEmpty() ? name : relative + u'/' + name;
        if (!entry.IsFolder()) {
            tree.File(path, static_cast<std::int64_t>(entry.size), entry.lastWriteTime);
            // The write permission is taken away only after the file has been written with its
            // size and time.
            if ((entry.attributes & kAttrBitReadOnly) != 0)
                QFile::setPermissions(tree.Path(path), QFile::ReadOwner | QFile::ReadGroup);
            continue;
        }
        tree.Folder(path);
        MakeOnDisk(tree, entry, path);
        // The time is set after the folder has been filled, because creating an entry in a folder
        // changes that folder's modification time and would overwrite an earlier value.
        Tree::SetTime(tree.Path(path), entry.lastWriteTime);
    }
}

// The listing ends with a line break, so splitting "a\r\nb\r\n" gives "a", "b" and an empty part,
// which is dropped. If the file cannot be opened, the check fails and the result is an empty list.
QStringList ReadListing(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Blanks collapsed: the paths differ in length, which moves some columns.
QStringList Collapsed(QStringList lines) {
    // Each run of blanks becomes one and those at the ends go, so the comparison covers texts and
    // their order but not column positions.
    for (QString& line : lines)
        line = line.simplified();
    return lines;
}

class SampleListingTest : public ::testing::Test {
  protected:
    SampleListingTest() {
        MakeOnDisk(tree, SampleFolder(), QString());
        rig.settings.Path = tree.root();
        rig.settings.Header = QStringLiteral("%p");
        rig.settings.TextWidth = 200;
        rig.settings.FShow = {true, true, true, true, true};
        rig.settings.Filter = {false, false, false, false};
    }

    // What a run writes for the folder on disk, with the sample's path in
    // place of the real one.
    QStringList RealListing(std::int32_t format) {
        // The run data and target are new for each call, the clock is fixed and the disk space is
        // reported as unknown, so the result depends on neither the day nor the machine's free
        // space.
        rig.settings.Format = static_cast<ListFormat>(format);
        ListingData run;
        ListingTarget target;
        target.OutputFileName = output.path() + QStringLiteral("/real.txt");
        TextWriter writer(OutputContext{rig.settings, rig.messages, run, target, rig.locale,
                                        [] { return QDateTime(QDate(2026, 3, 20), QTime(9, 30)); },
                                        [](const QString&) { return std::optional<DiskSpace>(); }});
        EXPECT_EQ(RunListing(ListingJob{rig.settings, rig.messages, run, writer, rig.progress,
                                        rig.cancel, rig.locale})
                      .outcome,
                  RunOutcome::Done);
        QStringList lines = ReadListing(target.OutputFileName);
        for (QString& line : lines)
            line.replace(tree.root(), SampleFolderPath());
        return lines;
    }

    Tree tree;
    // The listing is written outside the tree; inside it, real.txt could turn up in the very
    // listing it holds.
    TempFolder output;
    ScanRig rig;
};

TEST_F(SampleListingTest, EachFormatHasTheLinesOfARealRun) {
    for (std::int32_t format = 0; format <= 4; ++format) {
        QStringList real = RealListing(format);
        QStringList sample = SampleListingLines(rig.settings, rig.messages, format, rig.locale);
        // An empty list must stop the test here, since takeLast needs an element.
        ASSERT_FALSE(sample.isEmpty()) << format;
        // Formats 0 to 3 close with a line on free space, which differs by design and is taken off
        // both lists before they are compared; format 4 has no such line.
        if (format <= 3) {
            // The real disk's free space is unknown here; the sample's is fixed.
            EXPECT_EQ(real.takeLast(), QString()) << format;
            EXPECT_EQ(sample.takeLast(), QStringLiteral("12 Gb free of 60 Gb.")) << format;
        }
        EXPECT_EQ(Collapsed(sample), Collapsed(real)) << format;
    }
}

TEST_F(SampleListingTest, ShowsTheFolderWhateverTheFilterLevelLimitAndFurtherFolders) {
    const std::int32_t format = static_cast<std::int32_t>(ListFormat::IncludeSubdirectories);
    const QStringList unfiltered = SampleListingLines(rig.settings, rig.messages, format);
    rig.settings.Filter = {true, true, true, true};
    rig.settings.FilterName = QStringLiteral("*.none");
    rig.settings.SubLevel = 1;
    // Further folders of the listing are not the sample's either.
    rig.settings.MorePaths = {tree.root()};
    EXPECT_EQ(SampleListingLines(rig.settings, rig.messages, format), unfiltered);
    EXPECT_TRUE(
        unfiltered.contains(QStringLiteral("Directory of /home/anna/Projects/Accounts/2025")));
}

TEST_F(SampleListingTest, AFormatOutsideTheFiveHasNoLines) {
    // The values -1 and 5 lie just outside the accepted range of 0 to 4, one at each end.
    EXPECT_TRUE(SampleListingLines(rig.settings, rig.messages, -1).isEmpty());
    EXPECT_TRUE(SampleListingLines(rig.settings, rig.messages, 5).isEmpty());
}

}  // namespace
}  // namespace zorvel::test
