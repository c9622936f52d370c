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

struct Loaded {
    Settings settings;
    OutputTarget outputTo = OutputTarget::Printer;
};

Loaded LoadFile(const QString& path) {
    Loaded loaded;
    MemoryUserStore user;
    SettingsStore store(user, loaded.settings, ValueCodec(QLocale(QStringLiteral("en_US"))));
    HeadlessMainWindow window;
    LoadFilterFile(loaded.settings, store, window, NoPrinters(), path, true);
    loaded.outputTo = window.GetOutputTo();
    loaded.settings.FilterFileName.clear();
    return loaded;
}

QString SaveFile(const Loaded& loaded, const QString& path) {
    QFile::remove(path);
    Settings settings = loaded.settings;
    MemoryUserStore user;
    SettingsStore store(user, settings, ValueCodec(QLocale(QStringLiteral("en_US"))));
    HeadlessMainWindow window;
    window.SetOutputTo(loaded.outputTo);
    QString error;
    if (!SaveFilterFile(settings, store, window, path, &error))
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

    const fuzz::Loaded first = fuzz::LoadFile(input);
    const QString savedText = fuzz::SaveFile(first, saved);
    const fuzz::Loaded second = fuzz::LoadFile(saved);
    if (!(first.settings == second.settings) || first.outputTo != second.outputTo)
        fuzz::Fail("the saved filter file loads back differently", savedText);
    return 0;
}
