#include "run/startup.h"

#include <QDir>
#include <cstdio>
#include <memory>

#include "run/output_file_chooser.h"
#include "run/unattended_run.h"
#include "run/usage.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "settings/user_store.h"
#include "util/program_folder.h"

namespace zorvel {

namespace {

// Everything the program holds from start-up to its end.
struct ProgramState {
    ProgramState() : store(userStore, settings) {}

    Settings settings;
    RunState run;
    IniUserStore userStore;
    SettingsStore store;
    HeadlessMainWindow headless;
    NoPrinters noPrinters;
};

const DefaultPrinterSource& PrinterSource(const ProgramState& state, PrinterDevice* printer) {
    if (printer != nullptr)
        return *printer;
    return state.noPrinters;
}

}  // namespace

bool PrinterInstalled(const PrinterDevice* printer) {
    return printer != nullptr && !printer->InstalledPrinters().isEmpty();
}

int StartProgram(const QStringList& args, InteractiveProgram* interactive, PrinterDevice* printer) {
    if (args.contains(QStringLiteral("--version"))) {
        WriteText(stdout, VersionText());
        return kExitDone;
    }
    if (args.contains(QStringLiteral("--help"))) {
        WriteText(stdout, UsageText());
        return kExitDone;
    }

    StreamMessages streamReporter(stderr);
    ProgramState state;
    const DefaultPrinterSource& printers = PrinterSource(state, printer);
    const QString here = QDir::currentPath();
    MainWindowView& window =
        interactive != nullptr
            ? interactive->MakeMainWindow(
                  MainWindowSetup{state.settings, state.run, state.store, printers, printer, here})
            : state.headless;
    MessageReporter& reporter = interactive != nullptr ? interactive->Reporter() : streamReporter;

    LoadAllSettings(state.settings, state.store, window, printers);
    const LanguageTexts language = LoadLanguage(state.settings, ProgramFolder(ExecutableFolder()));
    if (interactive != nullptr)
        interactive->ApplyCaptions(language);
    const StartContext context{state.settings, state.run,         state.store, window,
                               printers,       language.messages, here};
    const AppliedCommandLine applied = ApplyCommandLine(ParseCommandLine(args), context);
    if (!PrinterInstalled(printer))
        window.SetOutputTo(OutputTarget::File);
    if (applied.failure) {
        reporter.Show(MessageKind::Warning, applied.failure->message);
        return applied.failure->exitStatus;
    }
    if (!applied.go) {
        if (interactive != nullptr)
            return interactive->Run(applied.preset);
        // Without a display the main window could never be seen or closed.
        reporter.Show(MessageKind::Warning, language.messages.msg(kMsgNoDisplay));
        return kExitCommandLine;
    }
    NoWindowFileChooser noWindow(reporter, language.messages);
    OutputFileChooser& chooser = interactive != nullptr ? interactive->FileChooser() : noWindow;
    const std::unique_ptr<ProgressView> progressWindow =
        interactive != nullptr ? interactive->MakeProgressWindow(state.run, language.messages)
                               : nullptr;
    return RunUnattended(UnattendedRun{state.settings, language.messages, state.run, reporter,
                                       chooser, applied.preset, printer, progressWindow.get()});
}

}  // namespace zorvel
