// SPDX-License-Identifier: GPL-3.0-or-later
// A filter file loaded into the settings and saved again must load back to
// the same settings: whatever a file held, saving never changes what it
// means.

#include <cstddef>
#include <cstdint>

#include <QFile>

#include "fuzz_support.h"
#include "settings/settings_groups.h"

namespace zorvel::fuzz {
namespace {

const ValueCodec kCodec(QLocale(QStringLiteral("en_US")));

// Every listing setting of the file, Path and OutputTo included.
Settings LoadFile(const QString& path) {
    Settings settings;
    LoadFilterFile(settings, path, FilterFileLoad::WithPathAndTarget, kCodec);
    return settings;
}

QString SaveFile(const Settings& settings, const QString& path) {
    QFile::remove(path);
    QString error;
    if (!SaveFilterFile(settings, path, kCodec, &error))
        Fail("cannot save the filter file", error);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

}  // namespace
}  // namespace zorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorvel;
    const QString input =
        fuzz::WriteScratchFile(QStringLiteral("input.zvf"), fuzz::InputBytes(data, size));
    const QString saved = fuzz::ScratchFolder() + QStringLiteral("/saved.zvf");

    const Settings first = fuzz::LoadFile(input);
    const QString savedText = fuzz::SaveFile(first, saved);
    const Settings second = fuzz::LoadFile(saved);
    if (!(first == second))
        fuzz::Fail("the saved filter file loads back differently", savedText);
    return 0;
}
