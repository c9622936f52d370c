#include "run/startup.h"

#include <cstdio>

#include "run/usage.h"

namespace zorvel {

namespace {

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

}  // namespace

int StartProgram(const QStringList& args) {
    if (args.contains(QStringLiteral("--version"))) {
        Print(stdout, VersionText());
        return kExitDone;
    }
    if (args.isEmpty() || args.contains(QStringLiteral("--help"))) {
        Print(stdout, UsageText());
        return kExitDone;
    }
    // Listings and the main window are not part of this build yet.
    Print(stderr, UsageText());
    return kExitCommandLine;
}

}  // namespace zorvel
