// SPDX-License-Identifier: GPL-3.0-or-later
// The Screen target's private folder and file, on real folders: made private,
// refused when anyone else could reach into it, never written through a
// planted link; and the viewer started without a shell.

#include "run/screen_file.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <optional>

#include "output/listing_rig.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

class ScreenFileTest : public ::testing::Test {
  protected:
    ScreenFolderSource InTemp() const { return {QString(), temp_.path(), ::geteuid()}; }
    QString OwnFolder() const {
        return temp_.path() + QStringLiteral("/zorvel-") + QString::number(::geteuid());
    }

    TempFolder temp_;
};

TEST_F(ScreenFileTest, MakesAPrivateFolderInTheTemporaryFolder) {
    QString reason;
    const std::optional<QString> folder = PrivateScreenFolder(InTemp(), &reason);
    ASSERT_TRUE(folder) << reason.toStdString();
    EXPECT_EQ(*folder, OwnFolder());
    EXPECT_TRUE(S_ISDIR(ModeOf(*folder)));
    EXPECT_EQ(ModeOf(*folder) & 07777, 0700u);
    // Found again as it is, also through a TMPDIR with a trailing "/".
    const ScreenFolderSource again{QString(), temp_.path() + u'/', ::geteuid()};
    EXPECT_EQ(PrivateScreenFolder(again, &reason), OwnFolder()) << reason.toStdString();
}

TEST_F(ScreenFileTest, TheRuntimeFolderComesFirst) {
    const QString runtime = temp_.MakeFolder(QStringLiteral("runtime"));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    QString reason;
    EXPECT_EQ(PrivateScreenFolder({runtime, temp_.path(), ::geteuid()}, &reason), runtime);
    // A relative XDG_RUNTIME_DIR is no runtime folder.
    EXPECT_EQ(PrivateScreenFolder({QStringLiteral("runtime"), temp_.path(), ::geteuid()}, &reason),
              OwnFolder());
}

TEST(PrivateScreenFolderTest, RefusesAFolderThatIsNotPrivate) {
    enum class Planted { OpenToOthers, Link, File, OtherUsers };
    const struct {
        Planted planted;
        const char* reason;
    } cases[] = {
        {Planted::OpenToOthers, "is open to other users (mode 0755)"},
        {Planted::Link, "is not a folder of its own"},
        {Planted::File, "is not a folder of its own"},
        {Planted::OtherUsers, "belongs to another user"},
    };
    for (const auto& c : cases) {
        const TempFolder temp;
        ScreenFolderSource source{QString(), temp.path(), ::geteuid()};
        if (c.planted == Planted::OtherUsers && ::geteuid() != 0)
            source.user += 1;  // our own folder is then another user's
        const QString name = QStringLiteral("zorvel-") + QString::number(source.user);
        const QByteArray path = QFile::encodeName(temp.file(name));
        switch (c.planted) {
            case Planted::OpenToOthers:
                ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
                ASSERT_EQ(::chmod(path.constData(), 0755), 0);
                break;
            case Planted::Link: {
                const QString elsewhere = temp.MakeFolder(QStringLiteral("elsewhere"));
                ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
                ASSERT_TRUE(QFile::link(elsewhere, temp.file(name)));
                break;
            }
            case Planted::File:
                temp.Write(name, "x");
                break;
            case Planted::OtherUsers:
                ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
                if (::geteuid() == 0) {
                    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
                }
                break;
        }
        QString reason;
        EXPECT_FALSE(PrivateScreenFolder(source, &reason)) << c.reason;
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();

        ListingTarget target;
        MessageTable messages;
        messages.Set(kMsgCannotWrite, QStringLiteral("Cannot write"));
        QString error;
        EXPECT_FALSE(PrepareScreenRun(target, source, messages, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write \"~zv00001.tmp\": ")))
            << error.toStdString();
        EXPECT_TRUE(target.OutputFileName.isEmpty());
    }
}

// Each Screen run takes a file of its own, so that the next listing never
// overwrites one still open in its viewer; the program's files go when it
// ends, and a file of another program (or a link planted there) is passed by.
TEST_F(ScreenFileTest, EachRunTakesAFreeFileAndTheProgramsFilesGoAtItsEnd) {
    MessageTable messages;
    QString error;
    QStringList names;
    std::optional<ScreenFiles> files(std::in_place);
    for (int run = 0; run < 3; ++run) {
        ListingTarget target;
        ASSERT_TRUE(PrepareScreenRun(target, InTemp(), messages, &error, &*files))
            << error.toStdString();
        names << QFileInfo(target.OutputFileName).fileName();
        // The listing is written before the next run.
        QFile made(target.OutputFileName);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        if (run == 0) {
            // Another program's file, and a dangling link, take numbers too.
            ASSERT_TRUE(
                QFile(OwnFolder() + QStringLiteral("/~zv00002.tmp")).open(QIODevice::WriteOnly));
            ASSERT_TRUE(QFile::link(OwnFolder() + QStringLiteral("/nowhere"),
                                    OwnFolder() + QStringLiteral("/~zv00003.tmp")));
        }
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("~zv00001.tmp"), QStringLiteral("~zv00004.tmp"),
                                  QStringLiteral("~zv00005.tmp")}));
    files.reset();
    for (const QString& name : names)
        EXPECT_FALSE(QFileInfo::exists(OwnFolder() + u'/' + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(OwnFolder() + QStringLiteral("/~zv00002.tmp")));
}

// A Screen run on a small real folder.
class ScreenRunTest : public ScreenFileTest {
  protected:
    ScreenRunTest() {
        rig_.settings.Path = listed_.MakeFolder(QStringLiteral("listed"));
        listed_.Write(QStringLiteral("listed/note.txt"), "12345");
        QString error;
        EXPECT_TRUE(PrepareScreenRun(rig_.target, InTemp(), rig_.messages, &error))
            << error.toStdString();
    }
    RunOutcome Run() { return rig_.Produce(rig_.target.Kind, rig_.target.OutputFileName); }

    TempFolder listed_;
    ListingRig rig_;
};

TEST_F(ScreenRunTest, WritesFixedTextIntoTheOneScreenFile) {
    EXPECT_EQ(rig_.target.OutputFileName, OwnFolder() + QStringLiteral("/~zv00001.tmp"));
    EXPECT_EQ(rig_.target.Kind, OutputKind::FixedText);
    EXPECT_TRUE(rig_.target.OutputNoFollow);
    temp_.Write(rig_.target.OutputFileName.mid(temp_.path().size() + 1), "the last run's listing");

    EXPECT_EQ(Run(), RunOutcome::Done) << rig_.failure.toStdString();
    const QString text = rig_.Read();
    EXPECT_FALSE(text.contains(QStringLiteral("the last run's listing")));
    EXPECT_TRUE(text.contains(QStringLiteral("note.txt"))) << text.toStdString();
}

TEST_F(ScreenRunTest, ALinkPlantedAtTheFileIsRefused) {
    const QString victim = listed_.Write(QStringLiteral("victim.txt"), "keep me");
    ASSERT_TRUE(QFile::link(victim, rig_.target.OutputFileName));

    EXPECT_EQ(Run(), RunOutcome::Failed);
    EXPECT_TRUE(rig_.failure.contains(rig_.target.OutputFileName)) << rig_.failure.toStdString();
    EXPECT_EQ(ReadBytes(victim), QByteArray("keep me"));
    EXPECT_TRUE(S_ISLNK(ModeOf(rig_.target.OutputFileName)));
}

// A FIFO or device made in the Screen file's place would hang the run or
// feed the viewer something else: only a regular file is replaced.
TEST_F(ScreenRunTest, AFifoAtTheFileIsRefused) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig_.target.OutputFileName).constData(), 0600), 0);

    EXPECT_EQ(Run(), RunOutcome::Failed);
    EXPECT_TRUE(rig_.failure.contains(rig_.target.OutputFileName)) << rig_.failure.toStdString();
    EXPECT_TRUE(rig_.failure.endsWith(rig_.messages.msg(kMsgNotRegularFile)))
        << rig_.failure.toStdString();
    EXPECT_TRUE(S_ISFIFO(ModeOf(rig_.target.OutputFileName)));
}

TEST(StartViewerTest, AViewerThatCannotStartReportsFalse) {
    const TempFolder folder;
    const QString file = folder.Write(QStringLiteral("list.txt"), "x");
    const QString marker = folder.file(QStringLiteral("ran"));
    EXPECT_FALSE(StartViewer(QString(), file));
    QString reason;
    EXPECT_FALSE(StartViewer(folder.file(QStringLiteral("no-such-viewer")), file, &reason));
    EXPECT_FALSE(reason.isEmpty());
    // The name is a program, never a command for a shell.
    EXPECT_FALSE(StartViewer(QStringLiteral("touch ") + marker + QStringLiteral(" ;"), file));
    EXPECT_FALSE(QFile::exists(marker));
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A temporary folder shared by all users in which someone else already made
// "zorvel-<uid>" for the user running the check, as a neighbour on a shared
// machine could: the Screen run must refuse it. Under root the folder is
// planted here and the check runs as "nobody"; an unprivileged run gets it
// from the CI script, which planted it as root (ZORVEL_FOREIGN_TEMP).
TEST(ScreenFolderOfAnotherUser, IsRefusedForTheRealUser) {
    std::optional<TempFolder> planted;
    QString shared = qEnvironmentVariable("ZORVEL_FOREIGN_TEMP");
    if (::geteuid() == 0) {
        planted.emplace();
        shared = planted->path();
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QByteArray foreign = QFile::encodeName(shared + QStringLiteral("/zorvel-65534"));
        ASSERT_EQ(::mkdir(foreign.constData(), 0700), 0);
    } else if (shared.isEmpty()) {
        GTEST_SKIP() << "needs root, or a folder planted by root in ZORVEL_FOREIGN_TEMP";
    }

    const std::string seen = RunUnprivileged([&shared] {
        const ScreenFolderSource source{QString(), shared, ::geteuid()};
        QString reason;
        const bool refused = !PrivateScreenFolder(source, &reason);
        ListingTarget target;
        MessageTable messages;
        QString error;
        const bool prepared = PrepareScreenRun(target, source, messages, &error);
        const bool foreign = reason.contains(QStringLiteral("belongs to another user"));
        return std::string(refused ? "refused" : "accepted") + (foreign ? ", foreign" : "") +
               (prepared ? ", prepared" : ", not prepared");
    });
    EXPECT_EQ(seen, "refused, foreign, not prepared");
}

}  // namespace
}  // namespace zorvel::test
