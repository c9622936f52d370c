// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/startup.h"

#include <QDir>
#include <cstdio>
#include <memory>
#include <new>

#include "output/output_kinds.h"
#include "run/catalogue_run.h"
#include "run/output_file_chooser.h"
#include "run/unattended_run.h"
#include "run/usage.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "settings/user_store.h"
#include "util/files.h"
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

// Whether this start can use a printer: the main window can print, and an
// unattended run prints without "/t" or with a printer letter. Only then is
// the printing system asked anything, so that a run that writes a file never
// waits on a spooler that does not answer.
bool UsesPrinter(const CommandLine& commandLine, bool windowOpens) {
    if (!commandLine.go)
        return windowOpens;
    if (!commandLine.kindLetter)
        return true;
    const QString& letter = *commandLine.kindLetter;
    const OutputKindEntry* entry = letter.size() == 1 ? FindOutputKindByLetter(letter[0]) : nullptr;
    return entry != nullptr && entry->target == OutputTarget::Printer;
}

}  // namespace

bool PrinterInstalled(const PrinterDevice* printer) {
    return printer != nullptr && !printer->InstalledPrinters().isEmpty();
}

namespace {

// "/l" and "/s": the kept listings, or the kept entries whose names match,
// on standard output. Without a filter file a search applies no size or
// date test.
int PrintCatalogue(const CommandLine& commandLine, const Settings& settings,
                   const MessageTable& messages, MessageReporter& reporter) {
    QString error;
    const std::unique_ptr<CatalogueStore> store = OpenRunCatalogue(settings, messages, &error);
    if (!store) {
        reporter.Show(MessageKind::Warning, error);
        return kExitNotProduced;
    }
    Settings searchSettings;
    if (commandLine.filterFile)
        searchSettings = settings;
    try {
        if (commandLine.listKept)
            WriteText(stdout, KeptListingsText(*store));
        if (commandLine.search) {
            const bool json = commandLine.kindLetter == QStringLiteral("j");
            WriteText(stdout,
                      CatalogueSearchText(*store, searchSettings, *commandLine.search, json));
        }
    } catch (const CatalogueError& failure) {
        reporter.Show(MessageKind::Warning, messages.msg(kMsgCatalogueUnusable) + u' ' +
                                                QString::fromLocal8Bit(failure.what()));
        return kExitNotProduced;
    }
    return kExitDone;
}

// What Qt needs free to load its platform, and the walk at least one.
constexpr int kStartDescriptors = 2;

int StartWithin(const QStringList& args, InteractiveProgram* interactive, PrinterDevice* printer,
                const QString& unreachableDisplay) {
    // Only on their own: elsewhere they are names, such as a folder "--help".
    if (args == QStringList{QStringLiteral("--version")}) {
        WriteText(stdout, VersionText());
        return kExitDone;
    }
    if (args == QStringList{QStringLiteral("--help")}) {
        WriteText(stdout, UsageText());
        return kExitDone;
    }

    const CommandLine commandLine = ParseCommandLine(args);
    if (!UsesPrinter(commandLine, interactive != nullptr))
        printer = nullptr;
    StreamMessages streamReporter(stderr);
    ProgramState state;
    const DefaultPrinterSource& printers = PrinterSource(state, printer);
    const QString here = CurrentFolder();
    if (interactive != nullptr) {
        interactive->MakeMainWindow(
            MainWindowSetup{state.settings, state.target, state.store, printers, printer, here});
    }
    MessageReporter& reporter = interactive != nullptr ? interactive->Reporter() : streamReporter;

    // A fresh profile starts in the desktop's language when there is a
    // language file for it; a stored choice wins.
    const QString programFolder = ProgramFolder(ExecutableFolder());
    LoadAllSettings(state.settings, state.store, printers);
    if (!LanguageChosen(state.store))
        state.settings.Language = DesktopLanguageFile(programFolder, QLocale::system());
    const LanguageTexts language = LoadLanguage(state.settings, programFolder);
    if (interactive != nullptr)
        interactive->ApplyCaptions(language);
    for (const QString& refused : state.userStore.RefusedFiles())
        reporter.Show(MessageKind::Warning,
                      language.messages.msg(kMsgSettingsNotRegular) + u' ' + refused);
    const StartContext context{state.settings, state.target, state.store.codec(), language.messages,
                               here};
    const AppliedCommandLine applied = ApplyCommandLine(commandLine, context);
    // A script is told which filter-file values it did not get; the main
    // window, where the user sees the settings, stays quiet.
    if (applied.go) {
        for (const QString& notice : applied.unreadableValues)
            streamReporter.Show(MessageKind::Warning, notice);
    }
    if (!PrinterInstalled(printer))
        state.settings.OutputTo = OutputTarget::File;
    if (applied.failure) {
        reporter.Show(MessageKind::Warning, applied.failure->message);
        return applied.failure->exitStatus;
    }
    if (applied.notice)
        streamReporter.Show(MessageKind::Information, *applied.notice);
    if (applied.folderNotice)
        reporter.Show(MessageKind::Warning, *applied.folderNotice);
    if (commandLine.QueriesCatalogue())
        return PrintCatalogue(commandLine, state.settings, language.messages, streamReporter);
    if (!applied.go) {
        if (interactive != nullptr)
            return interactive->Run(applied.preset);
        // Without a display the main window could never be seen or closed.
        if (!unreachableDisplay.isEmpty()) {
            reporter.Show(MessageKind::Warning, language.messages.msg(kMsgDisplayUnreachable) +
                                                    u' ' + unreachableDisplay);
            return kExitNotProduced;
        }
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
                                       chooser, applied.preset, printer, makeProgressWindow,
                                       applied.keptListing, applied.keptNote});
}

}  // namespace

std::optional<int> RefuseStartWithoutDescriptors() {
    if (FreeDescriptorsAtLeast(kStartDescriptors))
        return std::nullopt;
    Settings defaults;
    const LanguageTexts language = LoadLanguage(defaults, ProgramFolder(ExecutableFolder()));
    WriteText(stderr, language.messages.msg(kMsgNoDescriptorsToStart) + u'\n');
    return kExitNotProduced;
}

// Memory that runs out anywhere ends the program with a message and status
// 1, never with an abort. By then the unwinding has given back what the run
// held, so the message can be read from the language files.
int StartProgram(const QStringList& args, InteractiveProgram* interactive, PrinterDevice* printer,
                 const QString& unreachableDisplay) {
    try {
        return StartWithin(args, interactive, printer, unreachableDisplay);
    } catch (const std::bad_alloc&) {
        Settings defaults;
        const LanguageTexts language = LoadLanguage(defaults, ProgramFolder(ExecutableFolder()));
        WriteText(stderr, language.messages.msg(kMsgOutOfMemory) + u'\n');
        return kExitNotProduced;
    }
}

}  // namespace zorvel
