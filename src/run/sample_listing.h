// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listing of a small made-up folder, made by a listing run exactly as one
// over a real folder, written by the text writer, so that the format dialog
// can show what each format looks like with the user's columns, widths and
// date format. The folder, its dates, the clock and the free space are
// fixed, so the lines are the same every time; nothing on disk is read or
// written.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "scan/memory_directory_reader.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// The sample folder: six subfolders and four files; one subfolder holds
// files and a folder of its own, so that the formats that descend have
// something to show. Its times are the same local times in every time zone.
MemoryEntry SampleFolder();

// The path the sample folder is listed under.
QString SampleFolderPath();

// The lines of the sample listing in format (0 to 4), in fixed columns, with
// every other setting taken from settings; the filter and the level limit do
// not apply. Empty for a format outside 0 to 4.
QStringList SampleListingLines(const Settings& settings, const MessageTable& messages,
                               std::int32_t format, const QLocale& locale = QLocale::system());

}  // namespace zorvel
