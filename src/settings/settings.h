// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one record that holds every option of the program. Field names are the
// keys under which the options are stored; the initial values are the
// defaults a fresh user gets.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "util/checksum.h"

namespace zorvel {

// The main window's output choice (key OutputTo).
enum class OutputTarget : std::int32_t { Printer = 0, File = 1, Screen = 2 };

// The listing format (key Format).
enum class ListFormat : std::int32_t {
    NoSubdirectories = 0,
    IncludeSubdirectories = 1,
    TreeStyle = 2,
    DirectoryView = 3,
    FullPathList = 4,
};

// The sort key (key OrderBy): 0 stands for none, which lists unsorted.
enum class SortOrder : std::int16_t { Name = 1, ShortName = 2, Size = 3, Date = 4, Extension = 5 };

// One attribute condition of the filter: the attribute must be clear, must be
// set, or may be either. The numbers are the stored digits.
enum class AttrState : std::uint8_t { Clear = 0, Set = 1, Either = 2 };

// Positions in the digit strings.
enum FileColumn { kColName, kColShortName, kColSize, kColDate, kColAttributes, kFileColumnCount };
enum DirColumn { kColFiles, kColDirSize, kColTotalFiles, kColTotalSize, kDirColumnCount };
enum FilterSwitch { kFilterName, kFilterSize, kFilterDate, kFilterAttr, kFilterSwitchCount };
enum AttrIndex {
    kAttrArchive,
    kAttrReadOnly,
    kAttrHidden,
    kAttrSystem,
    kAttrDirectory,
    kAttrCount
};

// The file-view columns beyond the five of FShow (key MoreColumns: their ids,
// comma-separated, in display order). What each one shows, its heads and
// widths are described once in output/more_columns.h; a new column is a new
// value here, an id in kMoreColumnIds and a row of that table.
enum class MoreColumn : std::uint8_t {
    Owner,
    Group,
    Permissions,
    Created,
    Accessed,
    Changed,
    Link,
    Type,
    Checksum,
};
inline constexpr std::size_t kMoreColumnCount = 9;
// The stored ids, in the order of MoreColumn.
inline constexpr std::array<const char*, kMoreColumnCount> kMoreColumnIds = {
    "owner", "group", "permissions", "created", "accessed", "changed", "link", "type", "checksum"};

inline QDateTime LocalMidnight(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

struct Settings {
    // General group.
    QString TextViewer = QStringLiteral("xdg-open");
    std::int32_t TextWidth = 80;
    std::int32_t TextHeight = 26;
    std::int16_t DateFormat = 5;
    bool Inches = false;
    bool ExitWhenDone = true;
    bool FilesFirst = true;
    bool CapitalizeNames = false;
    // Threads that read folders during a walk: 0 as many as the processors
    // the program may run on (at most 16), 1 the walk's own thread alone.
    std::int32_t ReadThreads = 0;
    float MarginLeft = 20;
    float MarginRight = 20;
    float MarginTop = 15;
    float MarginBottom = 20;
    bool Port = true;
    QString FontName = QStringLiteral("Courier New");
    std::int16_t FontSize = 10;
    QString Header = QStringLiteral("Zorvel - %d %t   %p (%g)");
    QString Footer = QStringLiteral("- %n -");
    QString Language = QStringLiteral("english.ini");
    // Where listings are kept: "" for the default catalogue file, else the
    // path of another, or a postgresql:// URI or key=value string naming a
    // PostgreSQL server.
    QString Catalogue;

    // Columns group.
    std::int32_t SubLevel = 0;
    std::array<bool, kFileColumnCount> FShow = {true, false, true, true, false};
    std::array<bool, kDirColumnCount> TShow = {true, true, true, true};
    // The more columns shown, in display order, each once; none by default.
    std::vector<MoreColumn> MoreColumns;
    // The checksum a checksum column shows.
    zorvel::ChecksumKind ChecksumKind = zorvel::ChecksumKind::Sha256;

    // Printer group.
    QString PrinterName = QStringLiteral("(no printer)");
    std::int16_t PrinterCopies = 1;
    std::int16_t PrinterDuplex = 1;
    std::int16_t PrinterQuality = -2;
    std::int16_t PrinterPaperBin = 1;
    // "Printer default", A4, A5, A3, Letter or Legal.
    QString PaperSize = QStringLiteral("Printer default");

    // Filter group.
    std::array<bool, kFilterSwitchCount> Filter = {true, false, false, false};
    QString FilterName = QStringLiteral("*.*");
    bool FilterSizeMin = true;
    std::int32_t FilterSize = 0;
    QDateTime FilterDateMin = LocalMidnight(1980, 1, 1);
    QDateTime FilterDateMax = LocalMidnight(2039, 12, 31);
    std::array<AttrState, kAttrCount> Attr = {AttrState::Either, AttrState::Either,
                                              AttrState::Clear, AttrState::Clear,
                                              AttrState::Either};
    SortOrder OrderBy = SortOrder::Name;
    bool OrderAZ = true;
    // Which folders a walk leaves out or does not enter: folder-name
    // patterns left out whole (comma-separated, as FilterName), folders the
    // attribute filter leaves out left out whole, folders on another file
    // system and mounted system file systems (/proc, /sys) not entered.
    QString SkipFolders;
    bool SkipFilteredFolders = false;
    bool OneFileSystem = false;
    bool SkipSystemFolders = true;

    // Format group.
    ListFormat Format = ListFormat::IncludeSubdirectories;
    // Whether a run keeps its listing in the catalogue too.
    bool KeepInCatalogue = false;
    // Links to the files in a web page: 0 none, 1 relative to the page's
    // folder, 2 file:// addresses, 3 below the address WebLinkBase.
    std::int32_t WebLinks = 0;
    QString WebLinkBase;

    // Only in filter files: the folder to list (the root of the file system
    // when a filter file names none).
    QString Path = QStringLiteral("/");
    // Only in filter files too: the folders listed after Path, in order,
    // each in a block of its own (keys Path2, Path3 and so on).
    QStringList MorePaths;

    // The main window's output choice. Only in filter files, like Path; a
    // fresh start offers the printer.
    OutputTarget OutputTo = OutputTarget::Printer;

    // Options dialog page shown first; read when it opens, written on close.
    std::int16_t LastTab = 1;

    bool operator==(const Settings&) const = default;
};

// Whether the file view has a checksum column.
inline bool ShowsChecksums(const Settings& settings) {
    return std::find(settings.MoreColumns.begin(), settings.MoreColumns.end(),
                     MoreColumn::Checksum) != settings.MoreColumns.end();
}

// Every folder a listing lists, in order: Path first, then MorePaths.
inline QStringList ListedFolders(const Settings& settings) {
    QStringList folders{settings.Path};
    folders.append(settings.MorePaths);
    return folders;
}

}  // namespace zorvel
