// SPDX-License-Identifier: GPL-3.0-or-later
// Listings made with folders read ahead by worker threads are the very
// bytes of the listing the walk's own thread makes alone, in every format
// and file kind, on the hostile tree (names no encoding likes, a chain
// deeper than any path, link loops, special files, unreadable folders).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <gtest/gtest.h>

#include "output/hostile_tree.h"
#include "output/listing_rig.h"
#include "support/test_files.h"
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

// A folder of 20,000 files, enough for its lines to be made by the line
// makers, read in parts and examined in slices: names the name column
// shortens, names beyond ASCII, with control characters and with bytes
// that are not UTF-8; sizes of every unit; dates over two decades, either
// side of clock changes.
void FillLargeFolder(const QString& folder) {
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < 20000; ++i) {
        QByteArray name = "file" + QByteArray::number(i).rightJustified(5, '0');
        if (i % 7 == 0)
            name += QByteArray(70, 'n');
        if (i % 11 == 0)
            name += "-caf\xc3\xa9-\xc3\xbcn\xc3\xaf";
        if (i % 13 == 0)
            name += "\x01tab\tbreak";
        if (i % 17 == 0)
            name += "\xff\xfe";
        name += i % 3 == 0 ? ".txt" : ".dat";
        const QByteArray path = base + name;
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        EXPECT_EQ(ftruncate(fd, static_cast<off_t>(i) * i * 977), 0);
        close(fd);
        const std::time_t when = 946684800 + static_cast<std::time_t>(i) * 31557 + i % 5 * 3600;
        const timespec times[2] = {{when, 0}, {when, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }
}

// A large folder's lines made at once by several threads are the bytes the
// walk's own thread writes alone, with the same keep-alive calls.
TEST(LargeFolderListingTest, IsTheOneThreadListingByteForByte) {
    const ScopedTimeZone zone("Europe/Berlin");
    TempFolder tree;
    const QString big = tree.MakeFolder(QStringLiteral("big"));
    FillLargeFolder(big);
    TempFolder files;
    for (const OutputKind kind : {OutputKind::FixedText, OutputKind::TabText}) {
        for (const ListFormat format :
             {ListFormat::NoSubdirectories, ListFormat::IncludeSubdirectories,
              ListFormat::FullPathList}) {
            const auto listing = [&](int threads) {
                return ListingOf(big, format, kind, threads,
                                 files.path() + QStringLiteral("/listing"));
            };
            const std::string alone = listing(1);
            EXPECT_GT(alone.size(), 20000u * 40);
            EXPECT_EQ(listing(8), alone)
                << "kind " << static_cast<int>(kind) << " format " << static_cast<int>(format);
        }
    }
}

// A listing whose file cannot grow further while a large folder's lines are
// made by several threads fails with the reason, and leaves no listing.
TEST(LargeFolderListingTest, AFailedWriteEndsTheRunFailed) {
    TempFolder tree;
    FillLargeFolder(tree.MakeFolder(QStringLiteral("big")));
    TempFolder files;
    const QString file = files.path() + QStringLiteral("/listing");
    ListingRig rig;
    rig.settings.Path = tree.path();
    rig.settings.ReadThreads = 8;
    rig.UseFormat(ListFormat::IncludeSubdirectories);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const RunOutcome outcome = rig.Produce(OutputKind::FixedText, file);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_TRUE(rig.failure.contains(QStringLiteral("File too large")))
        << rig.failure.toStdString();
    EXPECT_FALSE(QFile::exists(file));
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
