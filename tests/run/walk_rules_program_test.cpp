// SPDX-License-Identifier: GPL-3.0-or-later
// Which folders the program walks, as a user sees it in each format and in
// one kind of each family (text, JSON, printer pages as a PDF): folders
// left out by name, the contents of folders the attribute filter leaves
// out, a file system mounted below the listed folder, and /proc below it.
// The mounts are made in a mount namespace of the program's own (unshare),
// so nothing outside the test sees them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/test_environment.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

struct Kind {
    const char* letter;
    const char* extension;
};

constexpr Kind kKinds[] = {{"t", ".txt"}, {"j", ".json"}, {"d", ".pdf"}};

// One row: the filter file's keys, what no format may show, and what the
// formats that reach that far must show.
struct Row {
    const char* label;
    bool mounts;
    QByteArray keys;
    QStringList absent;
    QStringList inFormat1;  // formats 1, 2 and 4: files one level down
    QStringList folders;    // formats 0 to 3: folder names below the listed folder
};

// Photos/IMG_1.JPG, Photos/Album/PIC_2.JPG, a NAS's thumbnail and snapshot
// folders, and a hidden folder; with mounts, a tmpfs at Photos/usb and
// /proc at Photos/proc.
class WalkRulesProgramTest : public ::testing::Test {
  protected:
    WalkRulesProgramTest() {
        photos_ = work_.MakeFolder(QStringLiteral("Photos"));
        for (const char* file :
             {"Photos/IMG_1.JPG", "Photos/Album/PIC_2.JPG",
              "Photos/@eaDir/IMG_1.JPG/SYNOPHOTO_THUMB_XL.jpg",
              "Photos/.snapshot/daily.0/SNAP_1.JPG", "Photos/.hidden/SECRET.TXT"})
            work_.Write(QString::fromUtf8(file), "12345");
        usb_ = work_.MakeFolder(QStringLiteral("Photos/usb"));
        proc_ = work_.MakeFolder(QStringLiteral("Photos/proc"));
    }

    QProcessEnvironment Environment() const { return UnattendedRunEnvironment(config_.path()); }

    // The program's arguments, run as they are or, with mounts, in a mount
    // namespace of its own with the tmpfs and /proc mounted first.
    bool Run(QStringList args, bool mounts, QString* err) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setWorkingDirectory(work_.path());
        if (mounts) {
            args = QStringList{QStringLiteral("-rm"),
                               QStringLiteral("sh"),
                               QStringLiteral("-c"),
                               QString::fromUtf8(kMountScript),
                               QStringLiteral("sh"),
                               usb_,
                               proc_,
                               QStringLiteral(ZORVEL_EXECUTABLE)} +
                   args;
            process.start(QStringLiteral("unshare"), args);
        } else {
            process.start(QStringLiteral(ZORVEL_EXECUTABLE), args);
        }
        const bool ended = process.waitForFinished(300000);
        *err = QString::fromUtf8(process.readAllStandardError());
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Whether this user may mount in a namespace of its own; the reason
    // when not.
    QString MountRefusal() const {
        QString err;
        if (Run({QStringLiteral("--version")}, true, &err))
            return QString();
        return QStringLiteral("no private mounts here (unshare -rm): ") + err;
    }

    // The listing's text: a PDF's through pdftotext.
    QString Listing(const QString& file) const {
        if (!file.endsWith(QStringLiteral(".pdf")))
            return QString::fromUtf8(ReadBytes(file));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    void Check(const Row& row) const {
        const bool pdfText = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
        for (int format = 0; format <= 4; ++format) {
            work_.Write(QStringLiteral("list.zvf"),
                        "[Zorvel 3.5]\r\nHeader=\r\nFormat=" + QByteArray::number(format) + "\r\n" +
                            row.keys);
            for (const Kind& kind : kKinds) {
                if (QByteArray(kind.letter) == "d" && !pdfText)
                    continue;
                const std::string label = std::string(row.label) + ", format " +
                                          std::to_string(format) + ", kind " + kind.letter;
                const QString output = work_.file(QStringLiteral("out") + kind.extension);
                QFile::remove(output);
                QString err;
                ASSERT_TRUE(
                    Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"),
                         photos_, QStringLiteral("/t"), QString::fromUtf8(kind.letter),
                         QStringLiteral("/o"), output, QStringLiteral("/g")},
                        row.mounts, &err))
                    << label << ": " << err.toStdString();
                const QString text = Listing(output);
                ASSERT_TRUE(text.contains(format == 3 ? QStringLiteral("Album")
                                                      : QStringLiteral("IMG_1.JPG")))
                    << label;
                for (const QString& name : row.absent)
                    EXPECT_FALSE(text.contains(name))
                        << label << " shows " << name.toStdString() << ":\n"
                        << text.toStdString();
                const bool oneLevelDown = format == 1 || format == 2 || format == 4;
                for (const QString& name : oneLevelDown ? row.inFormat1 : QStringList())
                    EXPECT_TRUE(text.contains(name))
                        << label << " lacks " << name.toStdString() << ":\n"
                        << text.toStdString();
                for (const QString& name : format <= 3 ? row.folders : QStringList())
                    EXPECT_TRUE(text.contains(name))
                        << label << " lacks the folder " << name.toStdString() << ":\n"
                        << text.toStdString();
            }
        }
    }

    static constexpr const char* kMountScript =
        "mount -t tmpfs none \"$1\" && printf x > \"$1/DISK.TXT\" && "
        "mount --rbind /proc \"$2\" && shift 2 && exec \"$@\"";

    ScopedConfigHome config_;
    TempFolder work_;
    QString photos_;
    QString usb_;
    QString proc_;
};

// What the NAS's folders hold, and the one named in another case than the
// skip list names it (the list itself is shown in the JSON filter).
const QStringList kNasFolders = {QStringLiteral("@eaDir"), QStringLiteral("SYNOPHOTO"),
                                 QStringLiteral("daily.0"), QStringLiteral("SNAP_1.JPG")};

TEST_F(WalkRulesProgramTest, FoldersLeftOutByNameOrByTheAttributeFilter) {
    const Row rows[] = {
        // The NAS's folders, one of them named with letters in another case.
        {"skip list",
         false,
         "SkipFolders=@EADIR, .snapshot\r\n",
         kNasFolders,
         {QStringLiteral("PIC_2.JPG"), QStringLiteral("SECRET.TXT")},
         {QStringLiteral("Album")}},
        // As before: a hidden folder's files are listed though it is not.
        {"hidden folders, contents kept",
         false,
         "Filter=1001\r\nAttr=22002\r\n",
         {},
         {QStringLiteral("PIC_2.JPG"), QStringLiteral("SECRET.TXT"), QStringLiteral("SNAP_1.JPG")},
         {QStringLiteral("Album")}},
        {"hidden folders left out whole",
         false,
         "Filter=1001\r\nAttr=22002\r\nSkipFilteredFolders=True\r\n",
         {QStringLiteral(".hidden"), QStringLiteral("SECRET.TXT"), QStringLiteral(".snapshot"),
          QStringLiteral("SNAP_1.JPG")},
         {QStringLiteral("PIC_2.JPG"), QStringLiteral("SYNOPHOTO")},
         {QStringLiteral("Album")}},
    };
    for (const Row& row : rows)
        Check(row);
}

TEST_F(WalkRulesProgramTest, OtherFileSystemsAndSystemFoldersAreListedButNotEntered) {
    const QString refusal = MountRefusal();
    if (!refusal.isEmpty())
        GTEST_SKIP() << refusal.toStdString();
    const Row rows[] = {
        // By default a tmpfs below is walked, /proc below is not.
        {"defaults",
         true,
         "SubLevel=2\r\n",
         {QStringLiteral("cpuinfo"), QStringLiteral("meminfo")},
         {QStringLiteral("DISK.TXT"), QStringLiteral("PIC_2.JPG")},
         {QStringLiteral("usb"), QStringLiteral("proc")}},
        {"one file system",
         true,
         "OneFileSystem=True\r\n",
         {QStringLiteral("DISK.TXT"), QStringLiteral("cpuinfo")},
         {QStringLiteral("PIC_2.JPG")},
         {QStringLiteral("usb"), QStringLiteral("proc")}},
    };
    for (const Row& row : rows)
        Check(row);
}

// /proc is walked again when asked, one level down (the directory view,
// which goes to the bottom, is left out of this one).
TEST_F(WalkRulesProgramTest, SystemFoldersAreEnteredWhenAsked) {
    const QString refusal = MountRefusal();
    if (!refusal.isEmpty())
        GTEST_SKIP() << refusal.toStdString();
    for (const int format : {1, 2, 4}) {
        work_.Write(QStringLiteral("list.zvf"),
                    "[Zorvel 3.5]\r\nFormat=" + QByteArray::number(format) +
                        "\r\nSubLevel=1\r\nSkipSystemFolders=False\r\n");
        const QString output = work_.file(QStringLiteral("out.txt"));
        QString err;
        ASSERT_TRUE(Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"),
                         photos_, QStringLiteral("/t"), QStringLiteral("t"), QStringLiteral("/o"),
                         output, QStringLiteral("/g")},
                        true, &err))
            << err.toStdString();
        EXPECT_TRUE(Listing(output).contains(QStringLiteral("cpuinfo"))) << format;
    }
}

// The switches do what the keys do, "/i" adding to the file's list.
TEST_F(WalkRulesProgramTest, SwitchesLeaveFoldersOutAsTheKeysDo) {
    work_.Write(QStringLiteral("list.zvf"),
                "[Zorvel 3.5]\r\nHeader=\r\nFormat=1\r\nFilter=1001\r\nAttr=22002\r\n"
                "SkipFolders=usb\r\n");
    const QString output = work_.file(QStringLiteral("out.txt"));
    QString err;
    ASSERT_TRUE(Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"),
                     photos_, QStringLiteral("/i"), QStringLiteral("@EADIR,"),
                     QStringLiteral("proc"), QStringLiteral("/a"), QStringLiteral("/t"),
                     QStringLiteral("t"), QStringLiteral("/o"), output, QStringLiteral("/g")},
                    false, &err))
        << err.toStdString();
    const QString text = Listing(output);
    EXPECT_TRUE(text.contains(QStringLiteral("PIC_2.JPG"))) << text.toStdString();
    for (const QString& name :
         kNasFolders + QStringList{QStringLiteral("SECRET.TXT"), QStringLiteral("usb"),
                                   QStringLiteral("proc")})
        EXPECT_FALSE(text.contains(name)) << name.toStdString() << ":\n" << text.toStdString();
}

// A filter file as the program wrote it before these settings existed
// lists exactly what one that spells out their defaults lists.
TEST_F(WalkRulesProgramTest, AnOlderFilterFileListsAsBefore) {
    const QByteArray older =
        "[Zorvel 3.5]\r\nHeader=\r\nFooter=\r\nSubLevel=0\r\nFShow=10110\r\nTShow=1111\r\n"
        "Filter=1001\r\nFilterName=*.*\r\nAttr=22002\r\nOrderBy=1\r\nOrderAZ=True\r\n";
    const QByteArray spelledOut = older +
                                  "SkipFolders=\r\nSkipFilteredFolders=False\r\n"
                                  "OneFileSystem=False\r\nSkipSystemFolders=True\r\n";
    for (int format = 0; format <= 4; ++format) {
        QByteArray listings[2];
        for (int i = 0; i < 2; ++i) {
            work_.Write(QStringLiteral("list.zvf"), (i == 0 ? older : spelledOut) + "Format=" +
                                                        QByteArray::number(format) + "\r\n");
            const QString output = work_.file(QStringLiteral("out.txt"));
            QString err;
            ASSERT_TRUE(Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"),
                             photos_, QStringLiteral("/t"), QStringLiteral("t"),
                             QStringLiteral("/o"), output, QStringLiteral("/g")},
                            false, &err))
                << err.toStdString();
            // The free space may move between the runs while other programs write.
            QByteArrayList lines = ReadBytes(output).split('\n');
            lines.removeIf([](const QByteArray& line) { return line.contains(" free of "); });
            listings[i] = lines.join('\n');
        }
        EXPECT_EQ(listings[0], listings[1]) << format;
        EXPECT_TRUE(listings[0].contains("SECRET.TXT") || format == 0 || format == 3) << format;
    }
}

}  // namespace
}  // namespace zorvel::test
