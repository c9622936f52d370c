// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values for the kinds that write data rather than text (CSV and JSON):
// exact names, sizes, ISO 8601 times and attribute letters, the same in
// both, and the quoting each format needs.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <cstdint>

#include "scan/file_records.h"

namespace zorvel {

// The name as found on disk (not capitalised); bytes that are not UTF-8
// show as U+FFFD.
QString FoundName(const FileRecord& entry);

// The name's bytes when they are not valid UTF-8; empty otherwise.
QByteArray NameBytesIfNotUtf8(const FileRecord& entry);
QByteArray NameBytesIfNotUtf8(const QByteArray& rawName);

// Whether text holds escape units of bytes that are not UTF-8
// (util/path_bytes.h), as the path of a folder whose name is not UTF-8 does.
bool HoldsNameBytes(QStringView text);

// The name as it goes into a path: bytes that are not UTF-8 as escape units.
QString NameInPath(const FileRecord& entry);

// The bytes of path when they are not valid UTF-8; empty otherwise.
QByteArray PathBytesIfNotUtf8(const QString& path);

bool IsFolderRecord(const FileRecord& entry);

// "folder" or "file": a value, the same in every language.
QString TypeValue(const FileRecord& entry);

// The attribute letters that are set ("drh"); "" when none is.
QString AttributeLetters(const FileRecord& entry);

// A file time (seconds since 1970 UTC) in ISO 8601: the local date and
// time, "2026-03-02T09:41:00", and its offset from UTC, "+01:00". Times
// outside the years 1 to 9999 are clamped to them; a zone whose offset is
// no whole minute (old local mean times) gives the time in UTC and
// "+00:00", which still name the moment.
struct IsoTime {
    // Both parts, the offset from localLength on.
    char text[64];
    int localLength;
    int length;

    QLatin1StringView LocalTime() const { return QLatin1StringView(text, localLength); }
    QLatin1StringView Offset() const {
        return QLatin1StringView(text + localLength, length - localLength);
    }
    QLatin1StringView Full() const { return QLatin1StringView(text, length); }
};
IsoTime IsoTimeParts(std::int64_t utcSeconds);

// Both parts in one, "2026-03-02T09:41:00+01:00".
QString IsoLocalTime(std::int64_t utcSeconds);

// A value the program makes (a number, a time, an offset) as one field of
// RFC 4180: quoted, with its quotes doubled, when it holds a comma, a
// quote, a line break or another control character, or begins or ends
// with a blank; as it is otherwise.
QString CsvField(const QString& text);

// A text field (a name, a path, a heading) made safe to open in a
// spreadsheet: control and bidirectional formatting characters and bytes
// that are not UTF-8 shown as in the other kinds; a text that begins with
// "=", "+", "-", "@", a tab or a carriage return led by "'" so that no
// spreadsheet runs it as a formula (OWASP's advice on CSV injection); and
// always quoted, so that an import that reads quoted fields as text keeps
// names such as "007", "1e5" or "2020-01-02" as they are.
QString CsvText(const QString& text);
// The same, appended to out.
void AppendCsvText(QString& out, const QString& text);

// text as a JSON string with its quotes (RFC 8259): quote, backslash,
// control and bidirectional formatting characters escaped, each escape unit
// of a byte that is not UTF-8 as U+FFFD, everything else as UTF-8.
QString JsonString(const QString& text);
// The characters of text as inside a JSON string, appended to json.
void AppendJsonChars(QString& json, QStringView text);

}  // namespace zorvel
