#pragma once
// A listing of a small made-up folder, written by the text writer exactly as
// a run writes a listing file, so that the format dialog can show what each
// format looks like with the user's columns, widths and date format. The
// folder, its dates, the clock and the free space are fixed, so the lines
// are the same every time; nothing on disk is read or written.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "scan/display_format.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// One entry of the sample folder; a folder has its entries below it.
struct SampleEntry {
    QString name;
    bool folder = false;
    std::uint64_t size = 0;
    LocalDateTime written;
    bool readOnly = false;
    std::vector<SampleEntry> entries;
};

// The sample folder: six subfolders and four files; one subfolder holds
// files and a folder of its own, so that the formats that descend have
// something to show.
const SampleEntry& SampleFolder();

// The path the sample folder is listed under.
QString SampleFolderPath();

// The lines of the sample listing in format (0 to 4), in fixed columns, with
// every other setting taken from settings; the filter and the level limit do
// not apply. Empty for a format outside 0 to 4.
QStringList SampleListingLines(const Settings& settings, const MessageTable& messages,
                               std::int32_t format, const QLocale& locale = QLocale::system());

}  // namespace zorvel
