// SPDX-License-Identifier: GPL-3.0-or-later
// SetPath on arbitrary text, relative to a folder holding subfolders, a file,
// links and names with blanks. What it accepts must be a normal absolute
// folder path that it accepts again unchanged.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>

#include "fuzz_support.h"
#include "scan/set_path.h"

namespace zorvel::fuzz {
namespace {

// The static initialiser builds the tree once per process; running it again would fail, as symlink
// refuses a name that exists.
const QString& BaseFolder() {
    static const QString folder = [] {
        const QString base = ScratchFolder();
        QDir(base).mkpath(QStringLiteral("a/b c/ d "));
        WriteScratchFile(QStringLiteral("a/file"), "x");
        // "up" leads out of the base folder; "loop" points to itself and "dangling" to a name not
        // made here, so neither resolves to a folder.
        for (const auto& [link, target] :
             {std::pair{"up", ".."}, std::pair{"down", "a/b c"}, std::pair{"loop", "loop"},
              std::pair{"dangling", "missing"}}) {
            const QByteArray at = QFile::encodeName(base + u'/' + QString::fromUtf8(link));
            if (symlink(target, at.constData()) != 0)
                Fail("cannot make link", QString::fromUtf8(link));
        }
        return base;
    }();
    return folder;
}

// stat follows links, so a path ending in a link to a folder passes.
bool IsFolder(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CheckAccepted(const QString& text, const QString& path) {
    // Only the root may end in a slash: "/" passes, "/a/" and "/a//b" do not.
    const bool normal = path.startsWith(u'/') && !path.contains(QStringLiteral("//")) &&
                        (path == u"/" || !path.endsWith(u'/'));
    bool plainComponents = true;
    // Whole components are compared, so "/..x" passes; "/" has none and passes too.
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts))
        plainComponents = plainComponents && component != u"." && component != u"..";
    if (!normal || !plainComponents)
        Fail("accepted path is not in normal form", text + QStringLiteral(" -> ") + path);
    if (!IsFolder(path))
        Fail("accepted path is no folder", path);
    // An absolute path must not depend on the base folder, here a different one. A refusal is an
    // empty optional, unequal to path, so it fails too.
    if (SetPath(path, QStringLiteral("/")) != path)
        Fail("accepted path is not accepted again", path);
}

}  // namespace
}  // namespace zorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(zorvel::fuzz::InputBytes(data, size));
    // Refusing a text is a valid outcome, so only accepted paths are checked.
    if (const auto path = zorvel::SetPath(text, zorvel::fuzz::BaseFolder()))
        zorvel::fuzz::CheckAccepted(text, *path);
    return 0;
}
