// SPDX-License-Identifier: GPL-3.0-or-later
// The program's arguments from the input (cut at every NUL byte): read, then
// applied to fresh settings and listing target in a folder holding a filter file
// and a subfolder. Nothing may crash, and what is read must follow the
// argument rules.

#include <cstddef>
#include <cstdint>

#include <QDir>

#include "fuzz_support.h"
#include "run/command_line.h"

namespace zorvel::fuzz {
namespace {

bool IsSwitch(const QString& arg) {
    return arg.size() == 2 && (arg[0] == u'/' || arg[0] == u'-') &&
           QStringLiteral("fdtogknrlsixpa").contains(arg[1]);
}

void CheckRead(const QStringList& args, const CommandLine& read) {
    bool anySwitch = false;
    for (const QString& arg : args)
        anySwitch = anySwitch || IsSwitch(arg);
    if (read.hasSwitches != anySwitch)
        Fail("switches found wrongly", args.join(u'|'));
    if (!anySwitch && read.folder != Unquote(args.join(u' ')))
        Fail("folder argument read wrongly", args.join(u'|'));
    if (read.kindLetter && read.kindLetter->size() > 1)
        Fail("kind letter longer than one character", *read.kindLetter);
}

// The folder the arguments are read in: a filter file and a subfolder, so
// that relative names can reach both.
const QString& CurrentFolder() {
    static const QString folder = [] {
        WriteScratchFile(QStringLiteral("a.zvf"),
                         "[Zorvel 3.5]\r\nFormat=2\r\nPath=/\r\nOutputTo=1\r\n");
        QDir(ScratchFolder()).mkdir(QStringLiteral("d"));
        return ScratchFolder();
    }();
    return folder;
}

// Filter files are read only inside the scratch folder: a fuzzed absolute
// name could otherwise point the reader at any file of the machine.
bool StaysInScratchFolder(const CommandLine& read) {
    return !read.filterFile ||
           (!read.filterFile->startsWith(u'/') && !read.filterFile->contains(QStringLiteral("..")));
}

}  // namespace
}  // namespace zorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorvel;
    const QStringList args =
        size == 0 ? QStringList() : fuzz::SplitAtNul(fuzz::InputBytes(data, size));
    const CommandLine read = ParseCommandLine(args);
    fuzz::CheckRead(args, read);
    if (!fuzz::StaysInScratchFolder(read))
        return 0;

    Settings settings;
    ListingTarget target;
    const ValueCodec codec(QLocale(QStringLiteral("en_US")));
    const MessageTable messages;
    const StartContext context{settings, target, codec, messages, fuzz::CurrentFolder()};
    const AppliedCommandLine applied = ApplyCommandLine(read, context);
    if (!applied.failure && !settings.Path.startsWith(u'/'))
        fuzz::Fail("listed folder is not absolute", settings.Path);
    // Every further "/d" folder is an existing folder's whole path too.
    for (const QString& folder : settings.MorePaths) {
        if (!folder.startsWith(u'/'))
            fuzz::Fail("further listed folder is not absolute", folder);
    }
    return 0;
}
