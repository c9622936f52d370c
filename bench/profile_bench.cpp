// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long the profile-file reader and writer take on large inputs: a
// 10 MB filter file and a language file of 100,000 lines.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/language.h"
#include "settings/settings_groups.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs work once and gives the elapsed wall time in fractional milliseconds; whatever work returns
// is dropped, so results leave through captured references.
template <class Work>
double Milliseconds(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too, since a truncated input would give a misleadingly
    // small time.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QByteArray BigFilterFile() {
    QByteArray text = "[Notes]\r\n";
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) {
        // With a six-digit i a line is 4 + 6 + 1 + 60 + 2 = 73 bytes, so the loop ends after about
        // 145,000 keys, and the settings follow all of them.
        text += "Note" + QByteArray::number(i) + "=" + QByteArray(60, 'n') + "\r\n";
    }
    text += "[Zorvel 3.5]\r\nFilterName=*.txt\r\nFormat=3\r\n";
    return text;
}

QByteArray BigLanguageFile() {
    QByteArray text = "[Messages]\r\nLanguage=Bench\r\n";
    for (int i = 0; i < 100000; ++i) {
        // The keys run from 0 to 399 and then repeat, so each occurs 250 times with a different
        // text: key 0 goes from "text 0" to "text 99600".
        text += QByteArray::number(i % 400) + "=text " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

// A filter file of about 16 MB made of a million short sections of one key.
QByteArray ManySectionsFile() {
    QByteArray text;
    for (int i = 0; text.size() < 16 * 1024 * 1024; ++i) {
        text += "[s" + QByteArray::number(i) + "]\r\nk=1\r\n";
    }
    text += "[Zorvel 3.5]\r\nFilterName=*.txt\r\n";
    return text;
}

// A line "Name:   N kB" of /proc/self/status, in kB.
long StatusKb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The name must include its colon. From "VmRSS:   1234 kB" the cut and trim leave "1234
        // kB", and the first word gives 1234. An absent line gives 0, like an unreadable file.
        if (line.startsWith(name))
            return line.mid(static_cast<qsizetype>(std::strlen(name)))
                .trimmed()
                .split(' ')[0]
                .toLong();
    }
    return 0;
}

// The most memory work took beyond what the process held before, in kB:
// the peak is reset first.
template <class Work>
long PeakKbOf(Work work) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // QFile buffers the write, so closing it here is what makes the reset take effect before the
    // first reading and before work runs.
    clear.close();
    const long before = StatusKb("VmRSS:");
    work();
    return StatusKb("VmHWM:") - before;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    const QString filterFile = folder.filePath(QStringLiteral("big.zvf"));
    // The load and the save below share this file, so the load has to be timed first, while it
    // still holds the generated text.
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

    const QString manySections = folder.filePath(QStringLiteral("sections.zvf"));
    // Kept alive through the measurement: its memory is already in the starting figure, and its
    // size is needed for the ratio printed below.
    const QByteArray manyText = ManySectionsFile();
    WriteFile(manySections, manyText);
    zorvel::Settings sectionSettings;
    double manyMs = 0;
    // One load yields both figures; the clock sits inside, so reading /proc is not timed.
    const long manyKb = PeakKbOf([&] {
        manyMs = Milliseconds([&] {
            zorvel::LoadFilterFile(sectionSettings, manySections,
                                   zorvel::FilterFileLoad::WithPathAndTarget);
        });
    });

    std::printf("load 10 MB filter file:          %8.1f ms\n", load);
    // A growth of 32,768 kB on a 16 MB text, for instance, prints as 2.0 x the file.
    std::printf("load %.1f MB of short sections:  %8.1f ms, peak %ld kB (%.1f x the file)\n",
                manyText.size() / 1048576.0, manyMs, manyKb,
                manyKb * 1024.0 / static_cast<double>(manyText.size()));
    std::printf("save into 10 MB filter file:     %8.1f ms\n", save);
    std::printf("load 100,000-line language file: %8.1f ms\n", language);
    return 0;
}
