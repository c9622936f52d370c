// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The more columns of the file view (Settings::MoreColumns), described once
// for every writer: a row of kMoreColumnTable says what a column is called,
// how wide it is in fixed columns, and what it shows in the text kinds
// (text, tab, HTML, web page, print) and in the data kinds (CSV fields,
// JSON members). The writers go through the chosen columns, after the five
// of FShow, and ask this table, never the column itself, so that a new
// column is one enum value (settings/settings.h), one row here and its
// texts in the language files.
//
// Values come from a record's MoreFacts; a record without them (an entry
// that vanished, a preview's made-up tree) shows empty cells and JSON
// nulls.

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scan/display_format.h"
#include "scan/file_records.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// One value of the data kinds.
struct DataValue {
    // Text comes from the file system (a name) and is guarded as names are;
    // Made is a value the program makes (a time), as the date column's.
    enum class Kind { Null, Text, Made, Number, Bool };
    Kind kind = Kind::Null;
    QString text;  // the text, the digits, or "true"/"false"
};

// One field of a column in the data kinds: a CSV column (when csvHead is
// not negative) and a JSON member.
struct MoreDataField {
    int csvHead;           // message number of its CSV head; -1: JSON only
    const char* jsonName;  // member of the entry object
    DataValue (*value)(const FileRecord& entry);
};

struct MoreColumnInfo {
    MoreColumn column;
    int head;             // message number of the listings' column head
    int caption;          // message number of the Columns dialog's box
    const char* boxName;  // the box's object name
    int textWidth;        // display cells in fixed columns
    bool rightAligned;    // in fixed columns and on the printed page
    // Long values lose their middle ("...") rather than their end.
    bool shortenInMiddle;
    // A sample of the widest usual value, for the printed page.
    const char* printSample;
    // The text of the text kinds, not yet made safe for the output.
    QString (*text)(const FileRecord& entry, const RecordTexts& texts);
    std::span<const MoreDataField> fields;
};

// The row of column; nullptr for a column this build cannot show yet.
const MoreColumnInfo* MoreColumnInfoOf(MoreColumn column);

// The rows of the chosen columns this build shows, in display order.
std::vector<const MoreColumnInfo*> ShownMoreColumns(const Settings& settings);

// Room a checksum cell keeps after the hex digits for the number of its
// group of duplicates: " [123]".
inline constexpr int kDuplicateMarkWidth = 6;

// The width of column in fixed columns: the table's, but the checksum's
// follows its kind.
int MoreColumnWidth(const MoreColumnInfo& column, const Settings& settings);
// Likewise the sample of its widest usual value on the printed page.
QString MoreColumnSample(const MoreColumnInfo& column, const Settings& settings);

// "rwxr-x---" with the setuid, setgid and sticky letters (s, S, t, T).
QString PermissionText(std::uint32_t mode);
// "0755": the four octal digits of the permission bits.
QString ModeText(std::uint32_t mode);

// What the Type column adds to a type the extension does not stand for.
inline constexpr char kTypeDiffersMark[] = " !";

// The more columns' members of a JSON entry object, each with a leading
// comma, appended to object.
void AppendMoreJsonMembers(QString& object, const FileRecord& entry,
                           const std::vector<const MoreColumnInfo*>& columns);

}  // namespace zorvel
