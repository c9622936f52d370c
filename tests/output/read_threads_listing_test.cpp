// Listings made with folders read ahead by worker threads are the very
// bytes of the listing the walk's own thread makes alone, in every format
// and file kind, on the hostile tree (names no encoding likes, a chain
// deeper than any path, link loops, special files, unreadable folders).

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "output/hostile_tree.h"
#include "output/listing_rig.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

// The listing file and the progress calls of one run.
std::string ListingOf(const QString& root, ListFormat format, OutputKind kind, int threads,
                      const QString& file) {
    ListingRig rig;
    rig.settings.Path = root;
    ShowEverything(rig.settings);
    rig.settings.ReadThreads = threads;
    rig.UseFormat(format);
    if (rig.Produce(kind, file) != RunOutcome::Done)
        return "failed: " + rig.failure.toStdString();
    QString progress = rig.progress.folders.join(u'|');
    for (const std::int32_t share : rig.progress.shares)
        progress += u',' + QString::number(share);
    progress += QStringLiteral(" rounds %1 keep-alives %2\n")
                    .arg(rig.progress.eventRounds)
                    .arg(rig.progress.keepAlives);
    return progress.toStdString() + ReadBytes(file).toStdString();
}

class ReadThreadsListingTest : public ::testing::TestWithParam<OutputKind> {};

TEST_P(ReadThreadsListingTest, EveryFormatIsTheOneThreadListingByteForByte) {
    const HostileTree hostile;
    hostile.RefillVanishing();
    TempFolder files;
    chmod(QFile::encodeName(files.path()).constData(), 0777);
    const std::string differences = RunUnprivileged([&] {
        std::string found;
        for (int format = 0; format <= 4; ++format) {
            const auto listing = [&](int threads) {
                return ListingOf(hostile.tree.root(), static_cast<ListFormat>(format), GetParam(),
                                 threads, files.path() + QStringLiteral("/listing"));
            };
            const std::string alone = listing(1);
            if (alone.rfind("failed", 0) == 0)
                found += "format " + std::to_string(format) + ": " + alone + '\n';
            for (const int threads : {2, 8}) {
                if (listing(threads) != alone) {
                    found += "format " + std::to_string(format) + " with " +
                             std::to_string(threads) + " threads differs\n";
                }
            }
        }
        return found;
    });
    EXPECT_EQ(differences, "");
}

std::string KindName(const ::testing::TestParamInfo<OutputKind>& info) {
    return std::to_string(static_cast<int>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryFileKind, ReadThreadsListingTest,
                         ::testing::Values(OutputKind::FixedText, OutputKind::TabText,
                                           OutputKind::Html, OutputKind::WebPage, OutputKind::Csv,
                                           OutputKind::Json),
                         KindName);

}  // namespace
}  // namespace zorvel::test
