// Prints how long the profile-file reader and writer take on large inputs: a
// 10 MB filter file and a language file of 100,000 lines.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "settings/language.h"
#include "settings/settings_groups.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Work>
double Milliseconds(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QByteArray BigFilterFile() {
    QByteArray text = "[Notes]\r\n";
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) {
        text += "Note" + QByteArray::number(i) + "=" + QByteArray(60, 'n') + "\r\n";
    }
    text += "[Zorvel 3.5]\r\nFilterName=*.txt\r\nFormat=3\r\n";
    return text;
}

QByteArray BigLanguageFile() {
    QByteArray text = "[Messages]\r\nLanguage=Bench\r\n";
    for (int i = 0; i < 100000; ++i) {
        text += QByteArray::number(i % 400) + "=text " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    const QString filterFile = folder.filePath(QStringLiteral("big.zvf"));
    WriteFile(filterFile, BigFilterFile());
    WriteFile(folder.filePath(QStringLiteral("bench.ini")), BigLanguageFile());

    zorvel::Settings settings;

    const double load = Milliseconds([&] {
        zorvel::LoadFilterFile(settings, filterFile, zorvel::FilterFileLoad::WithPathAndTarget);
    });
    const double save = Milliseconds([&] {
        if (!zorvel::SaveFilterFile(settings, filterFile)) {
            std::fprintf(stderr, "saving the filter file failed\n");
        }
    });
    settings.Language = QStringLiteral("bench.ini");
    const double language =
        Milliseconds([&] { (void)zorvel::LoadLanguage(settings, folder.path()); });

    std::printf("load 10 MB filter file:          %8.1f ms\n", load);
    std::printf("save into 10 MB filter file:     %8.1f ms\n", save);
    std::printf("load 100,000-line language file: %8.1f ms\n", language);
    return 0;
}
