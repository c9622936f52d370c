#include "run/startup.h"

#include <QDir>
#include <cstdio>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "run/command_line.h"
#include "run/message_reporter.h"
#include "run/output_file_chooser.h"
#include "run/unattended_run.h"
#include "run/usage.h"
#include "settings/settings_groups.h"
#include "settings/user_store.h"
#include "util/program_folder.h"

namespace zorvel {

namespace {

// Everything the program holds from start-up to its end.
struct ProgramState {
    ProgramState() : store(userStore, settings), printers(MakeCupsSpooler()) {}

    Settings settings;
    RunState run;
    IniUserStore userStore;
    SettingsStore store;
    HeadlessMainWindow window;
    // The CUPS printers; also the default printer for the settings.
    PdfPrinterDevice printers;
};

}  // namespace

int StartProgram(const QStringList& args) {
    if (args.contains(QStringLiteral("--version"))) {
        WriteText(stdout, VersionText());
        return kExitDone;
    }
    if (args.contains(QStringLiteral("--help"))) {
        WriteText(stdout, UsageText());
        return kExitDone;
    }

    StreamMessages reporter(stderr);
    ProgramState state;
    LoadAllSettings(state.settings, state.store, state.window, state.printers);
    const LanguageTexts language = LoadLanguage(state.settings, ProgramFolder(ExecutableFolder()));
    const StartContext context{state.settings, state.run,         state.store,        state.window,
                               state.printers, language.messages, QDir::currentPath()};
    const AppliedCommandLine applied = ApplyCommandLine(ParseCommandLine(args), context);
    if (applied.failure) {
        reporter.Show(MessageKind::Warning, applied.failure->message);
        return applied.failure->exitStatus;
    }
    if (!applied.go) {
        // The main window is not part of this build yet: only "/g" runs.
        WriteText(stderr, UsageText());
        return kExitCommandLine;
    }
    NoWindowFileChooser chooser(reporter, language.messages);
    return RunUnattended(UnattendedRun{state.settings, language.messages, state.run, reporter,
                                       chooser, applied.preset, &state.printers});
}

}  // namespace zorvel
