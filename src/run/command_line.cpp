// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/command_line.h"

#include <QFile>

#include "output/output_kinds.h"
#include "run/catalogue_run.h"
#include "run/exit_status.h"
#include "scan/set_path.h"
#include "settings/message_ids.h"
#include "settings/settings_groups.h"
#include "util/files.h"
#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The letter of a switch argument; 0 for any other argument.
char SwitchLetter(const QString& arg) {
    if (arg.size() != 2 || (arg[0] != u'/' && arg[0] != u'-'))
        return 0;
    const char16_t letter = arg[1].unicode();
    switch (letter) {
        case u'f':
        case u'd':
        case u't':
        case u'o':
        case u'g':
        case u'k':
        case u'n':
        case u'r':
        case u'l':
        case u's':
        case u'i':
        case u'x':
        case u'p':
        case u'a':
            return static_cast<char>(letter);
        default:
            return 0;
    }
}

QString TrimSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

// The value of the switch at position index: the arguments after it up to
// the next switch.
QString SwitchValue(const QStringList& args, qsizetype index) {
    QStringList parts;
    for (qsizetype i = index + 1; i < args.size() && SwitchLetter(args[i]) == 0; ++i)
        parts.append(args[i]);
    return Unquote(parts.join(u' '));
}

QString AbsoluteFrom(const QString& folder, const QString& path) {
    return path.startsWith(kPathSeparator) ? path : AddSeparator(folder) + path;
}

StartFailure CommandLineError(const MessageTable& messages, const QString& error) {
    return StartFailure{kExitCommandLine, CommandLineErrorText(messages, error)};
}

// The nearest folder at or above path that is there; nothing when none is.
std::optional<QString> NearestFolder(QString path) {
    while (true) {
        if (std::optional<QString> found = SetPath(path, QStringLiteral("/")))
            return found;
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash < 0 || path == u"/")
            return std::nullopt;
        path = slash == 0 ? QStringLiteral("/") : path.left(slash);
    }
}

// A folder that is not there opens the window on the nearest one above it
// that is, with a word of it; none given, on the current folder.
void ApplyFolder(const CommandLine& commandLine, const StartContext& context,
                 AppliedCommandLine& applied) {
    const QString& here = context.currentFolder;
    if (std::optional<QString> given = SetPath(commandLine.folder, here)) {
        context.settings.Path = *given;
        return;
    }
    const QString current = SetPath(here, QStringLiteral("/")).value_or(here);
    context.settings.Path = current;
    if (commandLine.folder.isEmpty())
        return;
    const QString wanted = AbsoluteFrom(here, commandLine.folder);
    context.settings.Path = NearestFolder(wanted).value_or(current);
    applied.folderNotice = context.messages.msg(kMsgFolderNotThere) + QStringLiteral("\r\n") +
                           PathForDisplay(wanted) + QStringLiteral("\r\n") +
                           PathForDisplay(context.settings.Path);
}

// Finds, checks and loads the filter file, Path and OutputTo included; the
// values it could not read go into applied.unreadableValues.
std::optional<StartFailure> LoadCommandLineFilterFile(const CommandLine& commandLine,
                                                      const StartContext& context,
                                                      AppliedCommandLine& applied) {
    if (!commandLine.filterFile)
        return CommandLineError(context.messages, QStringLiteral("No filter file specified."));
    const QString& given = *commandLine.filterFile;
    if (given.isEmpty() || !FileExists(AbsoluteFrom(context.currentFolder, given)))
        return CommandLineError(context.messages, QStringLiteral("Filter file not found."));
    // A name that only matches as a wildcard, or a file without read
    // permission, would otherwise load as an empty file: every setting at
    // its default, and a listing nobody asked for.
    const QString fileName = AbsoluteFrom(context.currentFolder, given);
    QFile file;
    QString reason;
    if (!OpenForReading(file, fileName, &reason)) {
        return StartFailure{kExitCommandLine, context.messages.msg(kMsgFilterUnreadable) + u' ' +
                                                  PathForDisplay(fileName) + QStringLiteral(" (") +
                                                  reason + u')'};
    }
    file.close();
    for (const UnreadableValue& value : LoadFilterFile(
             context.settings, fileName, FilterFileLoad::WithPathAndTarget, context.codec))
        applied.unreadableValues.append(UnreadableValueText(context.messages, value));
    return std::nullopt;
}

// The output kind of "/t"; the letter's kind, target and preset, or an
// error.
std::optional<StartFailure> ApplyKindLetter(const QString& letter, const StartContext& context,
                                            OutputFilePreset& preset) {
    const OutputKindEntry* entry = letter.size() == 1 ? FindOutputKindByLetter(letter[0]) : nullptr;
    if (entry == nullptr)
        return CommandLineError(context.messages, context.messages.msg(kMsgBadKind));
    ListingTarget& target = context.target;
    target.Kind = entry->kind;
    target.RunTarget = entry->target;
    context.settings.OutputTo = entry->target;
    if (entry->IsFileType())
        preset.kind = entry->kind;
    if (entry->kind == OutputKind::CatalogueOnly)
        context.settings.KeepInCatalogue = true;
    return std::nullopt;
}

// The folders of "/d" replace every folder of the filter file, each once. The window
// opens on those that are there (on the filter file's when none is); an
// unattended run would list other folders than the ones named, and fails.
std::optional<StartFailure> ApplyListedFolders(const CommandLine& commandLine,
                                               const StartContext& context) {
    QStringList folders;
    for (const QString& given : commandLine.listedFolders) {
        if (const auto path = SetPath(given, context.currentFolder)) {
            folders.append(*path);
        } else if (commandLine.go) {
            return StartFailure{kExitCommandLine,
                                context.messages.msg(kMsgNoSuchFolder) + u' ' + given};
        }
    }
    if (folders.isEmpty())
        return std::nullopt;
    // A folder named twice is listed once, where it was first named.
    folders.removeDuplicates();
    context.settings.Path = folders.takeFirst();
    context.settings.MorePaths = folders;
    return std::nullopt;
}

// The walk switches on top of the filter file: "/i" adds its patterns to
// the file's folders left out; the others only turn a choice their way.
void ApplyWalkSwitches(const CommandLine& commandLine, Settings& settings) {
    if (commandLine.skipFolders && !commandLine.skipFolders->isEmpty()) {
        if (!TrimSpaces(settings.SkipFolders).isEmpty())
            settings.SkipFolders.append(QStringLiteral(", "));
        settings.SkipFolders.append(*commandLine.skipFolders);
    }
    if (commandLine.oneFileSystem)
        settings.OneFileSystem = true;
    if (commandLine.enterSystemFolders)
        settings.SkipSystemFolders = false;
    if (commandLine.skipFilteredFolders)
        settings.SkipFilteredFolders = true;
}

AppliedCommandLine ApplySwitches(const CommandLine& commandLine, const StartContext& context) {
    AppliedCommandLine applied;
    applied.go = commandLine.go;
    if (commandLine.QueriesCatalogue() && !commandLine.filterFile)
        return applied;
    if ((applied.failure = LoadCommandLineFilterFile(commandLine, context, applied)))
        return applied;
    // A note is for a listing being kept: it keeps the listing.
    if (commandLine.keep || commandLine.note)
        context.settings.KeepInCatalogue = true;
    applied.keptNote = commandLine.note.value_or(QString());
    if (commandLine.keptListing) {
        applied.keptListing = KeptListingNumber(*commandLine.keptListing);
        if (!applied.keptListing) {
            applied.failure =
                CommandLineError(context.messages, context.messages.msg(kMsgNoKeptListing) + u' ' +
                                                       *commandLine.keptListing);
            return applied;
        }
    }

    ApplyWalkSwitches(commandLine, context.settings);
    if (!commandLine.listedFolders.isEmpty()) {
        if ((applied.failure = ApplyListedFolders(commandLine, context)))
            return applied;
    }

    ListingTarget& target = context.target;
    if (commandLine.kindLetter) {
        if ((applied.failure = ApplyKindLetter(*commandLine.kindLetter, context, applied.preset)))
            return applied;
    } else if (target.RunTarget == OutputTarget::Printer) {
        target.Kind = OutputKind::Printer;
    }

    // An empty value names no file: it is treated as no "/o" at all rather
    // than as a file called ".txt".
    if (commandLine.outputFile && !commandLine.outputFile->isEmpty()) {
        target.OutputFileName = AbsoluteFrom(
            context.currentFolder, WithListingExtension(*commandLine.outputFile, target.Kind));
        applied.preset.fileName = target.OutputFileName;
        // A printer run prints as ever; the name it was given goes unused.
        if (target.RunTarget == OutputTarget::Printer)
            applied.notice = context.messages.msg(kMsgOutputFileNotUsed);
    }
    return applied;
}

}  // namespace

QString Unquote(const QString& text) {
    QString result = TrimSpaces(text);
    if (!result.contains(u'"'))
        return result;
    if (result.startsWith(u'"'))
        result.remove(0, 1);
    if (result.endsWith(u'"'))
        result.chop(1);
    return TrimSpaces(result);
}

CommandLine ParseCommandLine(const QStringList& args) {
    CommandLine result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const char letter = SwitchLetter(args[i]);
        if (letter == 0)
            continue;
        result.hasSwitches = true;
        auto take = [&](std::optional<QString>& field) {
            if (!field)
                field = SwitchValue(args, i);
        };
        switch (letter) {
            case 'f':
                take(result.filterFile);
                break;
            case 'd':
                result.listedFolders.append(SwitchValue(args, i));
                break;
            case 'o':
                take(result.outputFile);
                break;
            case 't':
                if (!result.kindLetter)
                    result.kindLetter = SwitchValue(args, i).left(1);
                break;
            case 'g':
                result.go = true;
                break;
            case 'k':
                result.keep = true;
                break;
            case 'n':
                take(result.note);
                break;
            case 'r':
                take(result.keptListing);
                break;
            case 'l':
                result.listKept = true;
                break;
            case 's':
                take(result.search);
                break;
            case 'i':
                take(result.skipFolders);
                break;
            case 'x':
                result.oneFileSystem = true;
                break;
            case 'p':
                result.enterSystemFolders = true;
                break;
            case 'a':
                result.skipFilteredFolders = true;
                break;
        }
    }
    if (!result.hasSwitches)
        result.folder = Unquote(args.join(u' '));
    return result;
}

bool NamesStandardOutput(const QString& name) {
    return name == QStringLiteral("-") || name == QStringLiteral("/dev/stdout") ||
           name == QStringLiteral("/dev/fd/1") || name == QStringLiteral("/proc/self/fd/1");
}

QString WithListingExtension(const QString& name, OutputKind kind) {
    // Standard output is no file to name: "-" is its usual spelling, and
    // the kernel's links to it take no extension.
    if (NamesStandardOutput(name))
        return QStringLiteral("/dev/stdout");
    if (name.contains(u'.'))
        return name;
    const OutputKindEntry* entry = FindOutputKind(kind);
    // A kind outside the table is taken as the first.
    return name + QString::fromLatin1(entry != nullptr ? entry->extension
                                                       : OutputKinds().front().extension);
}

QString UnreadableValueText(const MessageTable& messages, const UnreadableValue& value) {
    return messages.msg(kMsgUnreadableValue) + u' ' + value.key + u'=' + value.found +
           QStringLiteral("; ") + messages.msg(kMsgValueUsedInstead) + u' ' + value.used;
}

QString CommandLineErrorText(const MessageTable& messages, const QString& error) {
    return messages.msg(kMsgCommandLineError) + kCrLf + error + kCrLf + kCrLf +
           messages.msg(kMsgUsage);
}

AppliedCommandLine ApplyCommandLine(const CommandLine& commandLine, const StartContext& context) {
    if (!commandLine.hasSwitches) {
        AppliedCommandLine applied;
        ApplyFolder(commandLine, context, applied);
        return applied;
    }
    return ApplySwitches(commandLine, context);
}

}  // namespace zorvel
