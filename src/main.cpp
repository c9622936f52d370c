// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>

#include <QApplication>
#include <QGuiApplication>
#include <memory>
#include <optional>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "run/display_platform.h"
#include "run/font_configuration.h"
#include "run/startup.h"
#include "ui/desktop_program.h"
#include "ui/user_dialogs.h"
#include "util/path_bytes.h"

namespace {

// The application object: with a display the window system's, without one a
// Gui application on the offscreen platform, since printed pages are drawn
// with Qt's painter.
std::unique_ptr<QGuiApplication> MakeApplication(bool windows, int& argc, char* argv[]) {
    const zorvel::QuietApplicationStart quiet;
    if (windows)
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
    // A reader that closes its pipe early or a file-size limit is a failed
    // write to report with its reason, not an end without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (const std::optional<int> refused = zorvel::RefuseStartWithoutDescriptors())
        return *refused;
    zorvel::LoadFontConfigurationUnderAMemoryLimit();
    const bool wanted = zorvel::SelectDisplayPlatform();
    const std::unique_ptr<QGuiApplication> app = MakeApplication(wanted, argc, argv);
    // A display that was named but could not be reached left the program on
    // the offscreen platform: unattended runs go on, the window cannot.
    const bool windows = wanted && zorvel::WindowsAvailable();
    // The application has taken its own options out of argv; the rest keep
    // their bytes, so that any name can be listed or written.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(zorvel::PathFromBytes(QByteArray(argv[i])));
    zorvel::PdfPrinterDevice printer(zorvel::MakeCupsSpooler());
    if (!windows) {
        return zorvel::StartProgram(args, nullptr, &printer,
                                    wanted ? zorvel::NamedDisplay() : QString());
    }
    zorvel::PlatformDialogs dialogs;
    zorvel::DesktopProgram program(dialogs);
    return zorvel::StartProgram(args, &program, &printer);
}
