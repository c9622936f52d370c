// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tree built to break listings: names with line breaks, tabs, markup
// characters, quotes, blanks at either end, bytes that are not UTF-8 and the
// longest names the file system takes; a chain deeper than any path; link
// loops, dangling links, a FIFO and a socket; folders the user may not read;
// and a folder whose files disappear while the run is under way.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <functional>
#include <utility>
#include <vector>

#include "scan/progress_view.h"
#include "scan/scan_fixture.h"
#include "settings/settings.h"

namespace zorvel::test {

constexpr int kChainDepth = 2000;
// More than the walk reads between two KeepAlive calls, so the folder is
// still being read when its entries are removed.
constexpr int kVanishingFiles = 600;

inline int MakeFolderAt(int parentFd, const QByteArray& name, mode_t mode = 0755) {
    EXPECT_EQ(mkdirat(parentFd, name.constData(), mode), 0) << name.constData();
    EXPECT_EQ(fchmodat(parentFd, name.constData(), mode, 0), 0);
    return openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY);
}

inline void MakeFileAt(int parentFd, const QByteArray& name, off_t size) {
    const int fd = openat(parentFd, name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name.constData();
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// The names every listing must cope with, as bytes.
inline std::vector<QByteArray> HostileNames() {
    QByteArray longest(255, 'n');              // 255 bytes of ASCII
    QByteArray longestUtf8 = QByteArray("x");  // 1 + 127 * 2 = 255 bytes
    for (int i = 0; i < 127; ++i)
        longestUtf8 += "\xC3\xBC";  // "ü"
    return {"new\nline", "tab\there",  "cr\rreturn",       "<b>&amp;\"quoted'<\\b>",
            "  leading", "trailing  ", "bad\xff\xfe name", "\x1b[31mescape",
            longest,     longestUtf8};
}

// The hostile tree: every name as a file and as a folder with a file in it,
// the deep chain, links, special files, locked folders, and the folder whose
// files vanish (open to everyone, so the unprivileged run may remove them).
class HostileTree {
  public:
    HostileTree() {
        chmod(QFile::encodeName(tree.root()).constData(), 0755);
        const int rootFd = open(QFile::encodeName(tree.root()).constData(), O_RDONLY);
        int n = 0;
        for (const QByteArray& name : HostileNames()) {
            MakeFileAt(rootFd, name, ++n * 1000);
            const QByteArray folderName = name.left(250) + "-dir";
            const int fd = MakeFolderAt(rootFd, folderName);
            MakeFileAt(fd, name, n);
            close(fd);
        }
        int fd = MakeFolderAt(rootFd, "chain");
        for (int i = 0; i < kChainDepth; ++i) {
            const int next = MakeFolderAt(fd, "level");
            close(fd);
            fd = next;
        }
        MakeFileAt(fd, "bottom.txt", 42);
        close(fd);
        close(MakeFolderAt(rootFd, "locked", 0));
        close(MakeFolderAt(rootFd, "noread", 0311));
        close(MakeFolderAt(rootFd, "nosearch", 0644));
        close(MakeFolderAt(rootFd, "vanishing", 0777));
        close(rootFd);
        tree.Link(QStringLiteral("loop1"), tree.Path("loop2"));
        tree.Link(QStringLiteral("loop2"), tree.Path("loop1"));
        tree.Link(QStringLiteral("up"), tree.root());
        tree.Link(QStringLiteral("dangling"), tree.Path("missing"));
        tree.Fifo(QStringLiteral("fifo"));
        tree.Socket(QStringLiteral("sock"));
    }

    // Refills the vanishing folder before each run.
    void RefillVanishing() const {
        const int fd = open(QFile::encodeName(tree.Path("vanishing")).constData(), O_RDONLY);
        for (int i = 0; i < kVanishingFiles; ++i)
            MakeFileAt(fd, QByteArray("v") + QByteArray::number(i), 10);
        close(fd);
    }

    // Removes every file of the vanishing folder, whether the walk has
    // read it yet or not.
    void Vanish() const {
        const int fd = open(QFile::encodeName(tree.Path("vanishing")).constData(), O_RDONLY);
        for (int i = 0; i < kVanishingFiles; ++i)
            unlinkat(fd, (QByteArray("v") + QByteArray::number(i)).constData(), 0);
        close(fd);
    }

    Tree tree;
};

// A progress view whose first KeepAlive (the walk is then inside the
// vanishing folder, the only one large enough) removes that folder's files.
class VanishingProgress final : public ProgressView {
  public:
    explicit VanishingProgress(std::function<void()> vanish) : vanish_(std::move(vanish)) {}
    void ShowFolder(const QString&) override {}
    void SetProgress(std::int32_t) override {}
    void ProcessEvents() override {}
    void KeepAlive() override {
        if (vanish_)
            std::exchange(vanish_, nullptr)();
    }
    bool Vanished() const { return !vanish_; }

  private:
    std::function<void()> vanish_;
};

// Settings that list every entry of the tree, hidden ones included, with
// every column shown.
inline void ShowEverything(Settings& settings) {
    settings.Attr[kAttrHidden] = AttrState::Either;
    settings.Attr[kAttrSystem] = AttrState::Either;
    settings.FShow = {true, true, true, true, true};
}

}  // namespace zorvel::test
