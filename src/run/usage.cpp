// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/usage.h"

namespace zorvel {

// Returns the help and version texts, each built from one string literal and complete with its
// line breaks, the last one included. Neither function prints anything or keeps state, so the
// calls can come in any order and the caller decides where the text goes. The help is fixed
// English text that takes nothing from the message tables, while the version text has one value
// filled in.
QString UsageText() {
    // Nothing here is derived from the code that handles the switches, so a change there has to be
    // repeated by hand. An output kind appears in several places: its letter in the synopsis and
    // under "/t", and, when it writes a file, again under "/o" along with any new ending. The exit
    // statuses at the end are plain digits too, not the constants of the exit status header.
    // Descriptions start after 17 characters, and continuation lines are indented with spaces to
    // match.
    return QStringLiteral(
        "Usage: zorvel [FOLDER]\n"
        "       zorvel /f FILTERFILE [/d FOLDER]... [/t p|t|a|h|w|c|e|x|j|d|k] [/o OUTPUTFILE]\n"
        "              [/i PATTERNS] [/x] [/p] [/a] [/g] [/k [/n NOTE] | /r ID]\n"
        "       zorvel [/f FILTERFILE] /l | /s PATTERN [/t j]\n"
        "\n"
        "Lists a folder, and optionally the folders below it, on the printer, into a\n"
        "file or on the screen.\n"
        "\n"
        "  FOLDER         open the main window on this folder (default: the current one)\n"
        "  /f FILTERFILE  load every listing setting from this filter file, its folder\n"
        "                 included (required whenever a switch is given)\n"
        "  /d FOLDER      the folder to list, in place of the filter file's; each\n"
        "                 further /d adds one, listed after it in turn with one grand\n"
        "                 total\n"
        "  /t LETTER      output kind: p printer, t text in fixed columns,\n"
        "                 a tab-delimited text, h classic HTML page, w web page,\n"
        "                 c CSV spreadsheet, e CSV for Excel, x Excel workbook,\n"
        "                 j JSON data, d PDF document of the printed pages,\n"
        "                 k only kept in the catalogue (default: printer)\n"
        "  /o OUTPUTFILE  the output file for t, a, h, w, c, e, x, j and d, from the\n"
        "                 current folder (\".txt\", \".html\", \".csv\", \".xlsx\",\n"
        "                 \".json\" or \".pdf\" is added when the name has no \".\";\n"
        "                 \"-\" is standard output); not used by p\n"
        "  /g             produce the listing now and end, without the main window;\n"
        "                 a file kind then needs /o. Ctrl+C cancels the listing and\n"
        "                 keeps what was written\n"
        "  /i PATTERNS    leave out whole the folders whose names match one of these\n"
        "                 comma-separated patterns (\"@eaDir, .snapshot\"), besides\n"
        "                 the filter file's\n"
        "  /x             stay on the listed folder's file system: a folder on\n"
        "                 another is listed but not entered\n"
        "  /p             enter system folders too (proc, sysfs and the like)\n"
        "  /a             leave out the contents of folders the attribute filter\n"
        "                 leaves out\n"
        "  /k             keep the listing in the catalogue too\n"
        "  /n NOTE        keep the listing in the catalogue with this note\n"
        "  /r ID          list kept listing ID from the catalogue in place of the\n"
        "                 folder, with the filter file's format, filter and sort\n"
        "  /l             print the kept listings, one a line: id, time, volume,\n"
        "                 folder, entries, note (tab-separated)\n"
        "  /s PATTERN     print the kept entries whose names match PATTERN: listing,\n"
        "                 volume, path, size, date (tab-separated; JSON with /t j),\n"
        "                 with the size and date tests of /f when it is given\n"
        "\n"
        "Switches are lower case and may also be written with \"-\" instead of \"/\".\n"
        "A switch's value is every argument up to the next switch; of a switch given\n"
        "twice the first counts, but for /d.\n"
        "\n"
        "  --help         show this text\n"
        "  --version      show the version and the licence\n"
        "\n"
        "Exit status: 0 done, 1 the listing could not be produced, 2 command-line\n"
        "error, 3 cancelled.\n");
}

// The version comes from the ZORVEL_VERSION macro, which has to be defined as a quoted string when
// this is compiled, because QStringLiteral accepts only a literal; a bare number would not
// compile.
QString VersionText() {
    // arg puts the version in place of "%1": with "2.4.1" the first line reads "Zorvel 2.4.1". Any
    // further text added here must not contain a "%" followed by a digit, since arg would take
    // that for a place marker as well.
    return QStringLiteral(
               "Zorvel %1\n"
               "Copyright (C) 2026 The Zorvel maintainers\n"
               "Licence GPL-3.0-or-later: GNU GPL version 3 or later\n"
               "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(QStringLiteral(ZORVEL_VERSION));
}

}  // namespace zorvel
