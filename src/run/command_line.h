// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's arguments: reading them (a pure step) and applying them to
// the settings and the listing target at start-up.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "output/listing_target.h"
#include "settings/language.h"
#include "settings/settings.h"
#include "settings/settings_groups.h"
#include "settings/value_codec.h"

namespace zorvel {

// Spaces trimmed; then, when the text holds a double quote, one leading and
// one trailing quote dropped and spaces trimmed again. Inner quotes stay.
QString Unquote(const QString& text);

// What the arguments say. A switch is an argument that is exactly "/f",
// "/d", "/t", "/o", "/g", "/k", "/n", "/r", "/l", "/s", "/i", "/x", "/p" or
// "/a" (or the same with "-"); its value is the
// arguments after it up to the next switch, joined by single spaces and
// unquoted. Of a switch given twice, the first counts; "/d" alone may be
// given more than once, each naming one more folder to list.
struct CommandLine {
    bool hasSwitches = false;
    // Without switches: every argument, joined and unquoted.
    QString folder;
    std::optional<QString> filterFile;  // /f
    QStringList listedFolders;          // every /d, in order
    // /t: the first character of its value; "" when the value is empty.
    std::optional<QString> kindLetter;
    std::optional<QString> outputFile;   // /o
    bool go = false;                     // /g
    bool keep = false;                   // /k: keep the listing in the catalogue
    std::optional<QString> note;         // /n: keep it with this note
    std::optional<QString> keptListing;  // /r: list this kept listing again
    bool listKept = false;               // /l: print the kept listings
    std::optional<QString> search;       // /s: print the kept entries that match
    // /i: folder-name patterns left out, added to the filter file's.
    std::optional<QString> skipFolders;
    bool oneFileSystem = false;        // /x: stay on the listed folder's file system
    bool enterSystemFolders = false;   // /p: enter proc, sysfs and the like
    bool skipFilteredFolders = false;  // /a: leave out what attribute-filtered folders hold

    // "/l" and "/s" only read the catalogue: they need no filter file.
    bool QueriesCatalogue() const { return listKept || search.has_value(); }
};

CommandLine ParseCommandLine(const QStringList& args);

// The save dialog's starting choice for the output file: the kind of its
// type (nothing, or a kind that writes no file: the first type) and the name.
struct OutputFilePreset {
    std::optional<OutputKind> kind;
    QString fileName;
};

// Whether a "/o" value names standard output: "-", "/dev/stdout",
// "/dev/fd/1" or "/proc/self/fd/1".
bool NamesStandardOutput(const QString& name);

// name with the extension of kind (".txt", ".html") appended when it holds
// no "." anywhere, folder part included; a name of standard output as
// "/dev/stdout", without one.
QString WithListingExtension(const QString& name, OutputKind kind);

// Why the program ends right after start-up: the message to show and the
// exit status.
struct StartFailure {
    int exitStatus = 0;
    QString message;
};

// Message 240 with key=found, then message 241 with the value used.
QString UnreadableValueText(const MessageTable& messages, const UnreadableValue& value);

// Message 22, the error text, and message 23, as the command-line error box
// shows them (CR LF line breaks).
QString CommandLineErrorText(const MessageTable& messages, const QString& error);

// Everything that applying the arguments reads or changes. The main window
// shows what they set in settings (Path, OutputTo) when it opens.
struct StartContext {
    Settings& settings;
    ListingTarget& target;
    const ValueCodec& codec;  // of the filter file
    const MessageTable& messages;
    QString currentFolder;
};

struct AppliedCommandLine {
    bool go = false;
    // "/r": the kept listing the run lists again.
    std::optional<std::int64_t> keptListing;
    // "/n": the note a listing kept by the run is filed with.
    QString keptNote;
    OutputFilePreset preset;
    // Set when the program must end now instead.
    std::optional<StartFailure> failure;
    // Something the user is told on standard error, the run going on: an
    // output file named for a printer run.
    std::optional<QString> notice;
    // The folder given was not there: what the window opens on instead.
    std::optional<QString> folderNotice;
    // One notice for each filter-file value that could not be read and gave
    // way to its default.
    QStringList unreadableValues;
};

// Applies the arguments: the folder, or the filter file, folder, output
// kind and output file of the switches, in that fixed order whatever their
// order in the arguments.
AppliedCommandLine ApplyCommandLine(const CommandLine& commandLine, const StartContext& context);

}  // namespace zorvel
