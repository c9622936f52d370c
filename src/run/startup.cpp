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
    ProgramState() : store(userStore) {}

    Settings settings;
    ListingTarget target;
    IniUserStore userStore;
    SettingsStore store;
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
    if (interactive != nullptr) {
        interactive->MakeMainWindow(
            MainWindowSetup{state.settings, state.target, state.store, printers, printer, here});
    }
    MessageReporter& reporter = interactive != nullptr ? interactive->Reporter() : streamReporter;

    LoadAllSettings(state.settings, state.store, printers);
    const LanguageTexts language = LoadLanguage(state.settings, ProgramFolder(ExecutableFolder()));
    if (interactive != nullptr)
        interactive->ApplyCaptions(language);
    const StartContext context{state.settings, state.target, state.store.codec(), language.messages,
                               here};
    const AppliedCommandLine applied = ApplyCommandLine(ParseCommandLine(args), context);
    if (!PrinterInstalled(printer))
        state.settings.OutputTo = OutputTarget::File;
    if (applied.failure) {
        reporter.Show(MessageKind::Warning, applied.failure->message);
        return applied.failure->exitStatus;
    }
    if (applied.notice)
        streamReporter.Show(MessageKind::Information, *applied.notice);
    if (!applied.go) {
        if (interactive != nullptr)
            return interactive->Run(applied.preset);
        // Without a display the main window could never be seen or closed.
        reporter.Show(MessageKind::Warning, language.messages.msg(kMsgNoDisplay));
        return kExitCommandLine;
    }
    NoWindowFileChooser noWindow(reporter, language.messages);
    OutputFileChooser& chooser = interactive != nullptr ? interactive->FileChooser() : noWindow;
    ProgressViewMaker makeProgressWindow;
    if (interactive != nullptr) {
        makeProgressWindow = [interactive, &language](CancelToken& cancel) {
            return interactive->MakeProgressWindow(cancel, language.messages);
        };
    }
    return RunUnattended(UnattendedRun{state.settings, language.messages, state.target, reporter,
                                       chooser, applied.preset, printer, makeProgressWindow});
}

}  // namespace zorvel
