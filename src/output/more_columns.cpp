// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/more_columns.h"

#include <sys/stat.h>

#include <array>

#include "output/data_values.h"
#include "settings/message_ids.h"
#include "util/path_bytes.h"

namespace zorvel {

namespace {

// Turns the extra facts kept with a file record into cell text for the text kinds and typed values
// for the data kinds. The rows of kMoreColumnTable tie both together through function pointers: a
// writer gets the chosen rows from ShownMoreColumns, then calls a row's text function or walks its
// fields. FactsOf stands in front of most of these functions and hides a record that has no facts
// or was not examined, which becomes an empty string or a null value. The checksum and duplicate
// functions bypass it and test their own members instead.
const MoreFacts* FactsOf(const FileRecord& entry) {
    const MoreFacts* facts = entry.More.get();
    return facts != nullptr && facts->examined ? facts : nullptr;
}

// The text kinds.

QString OwnerText(const FileRecord& entry, const RecordTexts&) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? facts->owner : QString();
}

QString GroupText(const FileRecord& entry, const RecordTexts&) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? facts->group : QString();
}

QString PermissionsText(const FileRecord& entry, const RecordTexts&) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? PermissionText(facts->mode) : QString();
}

// The birth time has a flag of its own: without hasBirthTime the cell stays empty, even for an
// examined entry, rather than showing whatever birthTime holds.
QString CreatedText(const FileRecord& entry, const RecordTexts& texts) {
    const MoreFacts* facts = FactsOf(entry);
    return facts && facts->hasBirthTime ? texts.Time(facts->birthTime) : QString();
}

QString AccessedText(const FileRecord& entry, const RecordTexts& texts) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? texts.Time(facts->accessTime) : QString();
}

QString ChangedText(const FileRecord& entry, const RecordTexts& texts) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? texts.Time(facts->changeTime) : QString();
}

// As a name: bytes that are not UTF-8 show as U+FFFD; the writers make
// control characters safe as they do for names.
QString LinkText(const FileRecord& entry, const RecordTexts&) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? DecodeUtf8(facts->linkTarget) : QString();
}

QString TypeText(const FileRecord& entry, const RecordTexts&) {
    const MoreFacts* facts = FactsOf(entry);
    if (!facts)
        return QString();
    // With typeDiffers set, "text/plain" becomes "text/plain !". The data kinds carry the same
    // fact as a field of its own, content_type_differs, and leave the type unmarked.
    return facts->typeDiffers ? facts->contentType + QLatin1StringView(kTypeDiffersMark)
                              : facts->contentType;
}

// The checksum, and after it the number of its group of duplicates.
QString ChecksumText(const FileRecord& entry, const RecordTexts&) {
    // Goes past FactsOf, so a checksum or a duplicate number shows even when examined is not set.
    const MoreFacts* facts = entry.More.get();
    if (facts == nullptr)
        return QString();
    QString text = QString::fromLatin1(facts->checksum);
    // Group 0 means no duplicates and adds nothing. Group 12 adds " [12]", five characters;
    // numbers of up to three digits fit the six cells of kDuplicateMarkWidth.
    if (facts->duplicateGroup > 0)
        text += QStringLiteral(" [%1]").arg(facts->duplicateGroup);
    return text;
}

// The data kinds.

DataValue Text(const QString& text) {
    return {DataValue::Kind::Text, text};
}

// QString::number ignores the locale: 1000 gives "1000" without separators, so the digits can go
// into JSON as they stand.
DataValue Number(std::uint32_t value) {
    return {DataValue::Kind::Number, QString::number(value)};
}

DataValue Time(std::int64_t utcSeconds) {
    return {DataValue::Kind::Made, IsoLocalTime(utcSeconds)};
}

DataValue OwnerValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Text(facts->owner) : DataValue{};
}

// Null and zero differ here: uid 0 is a real user and gives the number 0, while an entry without
// examined facts gives null.
DataValue UidValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Number(facts->uid) : DataValue{};
}

DataValue GroupValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Text(facts->group) : DataValue{};
}

DataValue GidValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Number(facts->gid) : DataValue{};
}

DataValue PermissionsValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Text(PermissionText(facts->mode)) : DataValue{};
}

// Given as Text, not Number, so that the leading zero survives: "0644" is no valid JSON number.
DataValue ModeValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Text(ModeText(facts->mode)) : DataValue{};
}

DataValue CreatedValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts && facts->hasBirthTime ? Time(facts->birthTime) : DataValue{};
}

DataValue AccessedValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Time(facts->accessTime) : DataValue{};
}

DataValue ChangedValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts ? Time(facts->changeTime) : DataValue{};
}

// An entry that is not a link gives null; a link gives its target as text, even when that is
// empty.
DataValue LinkValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts && entry.IsLink ? Text(DecodeUtf8(facts->linkTarget)) : DataValue{};
}

DataValue TypeValueOf(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    return facts && !facts->contentType.isEmpty() ? Text(facts->contentType) : DataValue{};
}

DataValue TypeDiffersValue(const FileRecord& entry) {
    const MoreFacts* facts = FactsOf(entry);
    // Without a content type there is nothing to compare with the extension, so the answer is null
    // rather than false.
    if (!facts || facts->contentType.isEmpty())
        return {};
    // These are JSON's own spellings, since AppendMoreJsonMembers adds them without quotes.
    return {DataValue::Kind::Bool,
            facts->typeDiffers ? QStringLiteral("true") : QStringLiteral("false")};
}

// A file read for its checksum has one, empty when it could not be read;
// a folder, FIFO or device has none.
DataValue ChecksumValue(const FileRecord& entry) {
    const MoreFacts* facts = entry.More.get();
    return facts && facts->checksumTaken ? Text(QString::fromLatin1(facts->checksum)) : DataValue{};
}

DataValue DuplicateValue(const FileRecord& entry) {
    const MoreFacts* facts = entry.More.get();
    return facts && facts->duplicateGroup > 0
               ? DataValue{DataValue::Kind::Number, QString::number(facts->duplicateGroup)}
               : DataValue{};
}

// The order within these arrays is the order of the JSON members. The table's rows hold spans over
// the arrays, so the arrays must live as long as the table does.
constexpr std::array<MoreDataField, 2> kOwnerFields = {
    {{kMsgOwnerHead, "owner", OwnerValue}, {-1, "uid", UidValue}}};
constexpr std::array<MoreDataField, 2> kGroupFields = {
    {{kMsgGroupHead, "group", GroupValue}, {-1, "gid", GidValue}}};
// Unlike uid and gid, mode has a head of its own, so it is a CSV column as well as a JSON member.
constexpr std::array<MoreDataField, 2> kPermissionFields = {
    {{kMsgPermissionsHead, "permissions", PermissionsValue}, {kMsgModeHead, "mode", ModeValue}}};
constexpr std::array<MoreDataField, 1> kCreatedFields = {
    {{kMsgCreatedHead, "created", CreatedValue}}};
constexpr std::array<MoreDataField, 1> kAccessedFields = {
    {{kMsgAccessedHead, "accessed", AccessedValue}}};
constexpr std::array<MoreDataField, 1> kChangedFields = {
    {{kMsgChangedHead, "changed", ChangedValue}}};
constexpr std::array<MoreDataField, 1> kLinkFields = {
    {{kMsgLinkTargetHead, "link_target", LinkValue}}};
constexpr std::array<MoreDataField, 2> kTypeFields = {
    {{kMsgContentTypeHead, "content_type", TypeValueOf},
     {kMsgTypeDiffersHead, "content_type_differs", TypeDiffersValue}}};
constexpr std::array<MoreDataField, 2> kChecksumFields = {
    {{kMsgChecksumHeading, "checksum", ChecksumValue},
     {kMsgDuplicateHeading, "duplicate_group", DuplicateValue}}};

// Widths: names of users and groups as most systems keep them, a
// permission text, a date with its time, a link target or a type shortened
// in the middle beyond a usual length.
// The checksum's width is that of its kind (MoreColumnWidth); the table's
// is SHA-256's, with room for a duplicate mark.
const std::array<MoreColumnInfo, 9> kMoreColumnTable = {{
    {MoreColumn::Owner, kMsgOwnerHead, kMsgOwnerColumn, "chkOwner", 10, false, false, "wwwwwwww",
     OwnerText, kOwnerFields},
    {MoreColumn::Group, kMsgGroupHead, kMsgGroupColumn, "chkGroup", 10, false, false, "wwwwwwww",
     GroupText, kGroupFields},
    {MoreColumn::Permissions, kMsgPermissionsHead, kMsgPermissionsColumn, "chkPermissions", 11,
     false, false, "rwxrwxrwx", PermissionsText, kPermissionFields},
    {MoreColumn::Created, kMsgCreatedHead, kMsgCreatedColumn, "chkCreated", 16, false, false,
     "00/00/0000 00:00", CreatedText, kCreatedFields},
    {MoreColumn::Accessed, kMsgAccessedHead, kMsgAccessedColumn, "chkAccessed", 16, false, false,
     "00/00/0000 00:00", AccessedText, kAccessedFields},
    {MoreColumn::Changed, kMsgChangedHead, kMsgChangedColumn, "chkChanged", 16, false, false,
     "00/00/0000 00:00", ChangedText, kChangedFields},
    {MoreColumn::Link, kMsgLinkTargetHead, kMsgLinkTargetColumn, "chkLinkTarget", 24, false, true,
     "../wwwwwwww/wwwwwwww", LinkText, kLinkFields},
    {MoreColumn::Type, kMsgContentTypeHead, kMsgContentTypeColumn, "chkContentType", 24, false,
     true, "application/octet-stream", TypeText, kTypeFields},
    {MoreColumn::Checksum, kMsgChecksumHeading, kMsgChecksumHeading, "chkChecksum",
     64 + kDuplicateMarkWidth, false, false,
     "0000000000000000000000000000000000000000000000000000000000000000 [000]", ChecksumText,
     kChecksumFields},
}};

}  // namespace

// The result points into the table and stays valid for the whole run. A caller must test it for
// nullptr before use.
const MoreColumnInfo* MoreColumnInfoOf(MoreColumn column) {
    for (const MoreColumnInfo& info : kMoreColumnTable) {
        if (info.column == column)
            return &info;
    }
    return nullptr;
}

// Keeps the order of Settings::MoreColumns. A column without a row is passed over, so the result
// holds no null pointers; a column named twice gives its row twice.
std::vector<const MoreColumnInfo*> ShownMoreColumns(const Settings& settings) {
    std::vector<const MoreColumnInfo*> shown;
    for (const MoreColumn column : settings.MoreColumns) {
        if (const MoreColumnInfo* info = MoreColumnInfoOf(column))
            shown.push_back(info);
    }
    return shown;
}

// For SHA-256 this is 64 digits plus 6 for the mark, 70 cells; a kind with a shorter checksum gets
// a narrower column.
int MoreColumnWidth(const MoreColumnInfo& column, const Settings& settings) {
    if (column.column != MoreColumn::Checksum)
        return column.textWidth;
    return ChecksumHexLength(settings.ChecksumKind) + kDuplicateMarkWidth;
}

// Must keep step with MoreColumnWidth: " [000]" is six characters, the same as
// kDuplicateMarkWidth, so the checksum sample is as long as its column is wide.
QString MoreColumnSample(const MoreColumnInfo& column, const Settings& settings) {
    if (column.column != MoreColumn::Checksum)
        return QLatin1StringView(column.printSample);
    return QString(ChecksumHexLength(settings.ChecksumKind), u'0') + QStringLiteral(" [000]");
}

// Works in two passes: the loop sets the plain letters, then the special bits replace an x or a
// dash. Mode 04755 is "rwxr-xr-x" after the first pass and "rwsr-xr-x" after the second. File type
// bits in mode have no effect.
QString PermissionText(std::uint32_t mode) {
    QString text(9, u'-');
    // Bits and letters run in parallel, for user, group and others: index i means the same place
    // in kBits, kLetters and text.
    constexpr std::array<std::uint32_t, 9> kBits = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                                                    S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    constexpr char kLetters[] = "rwxrwxrwx";
    // Counts over kBits because kLetters has a tenth element, its closing null.
    for (std::size_t i = 0; i < kBits.size(); ++i) {
        if ((mode & kBits[i]) != 0)
            text[static_cast<qsizetype>(i)] = QLatin1Char(kLetters[i]);
    }
    // A special bit takes the place of its column's x: lower case with x,
    // capital without.
    const auto special = [&](qsizetype at, std::uint32_t bit, char withX, char withoutX) {
        // Reads the x that the loop left, so it must run after it: 01777 ends in t, 01666 in T.
        if ((mode & bit) != 0)
            text[at] = QLatin1Char(text[at] == u'x' ? withX : withoutX);
    };
    special(2, S_ISUID, 's', 'S');
    special(5, S_ISGID, 's', 'S');
    special(8, S_ISVTX, 't', 'T');
    return text;
}

// The mask drops the file type bits, so 0100644 gives "0644". The special bits make the first
// digit, as in "4755", and mode 0 is padded to "0000".
QString ModeText(std::uint32_t mode) {
    return QString::number(mode & 07777U, 8).rightJustified(4, u'0');
}

// The object must already hold a member, since a comma is the first thing added, and its closing
// brace is left to the caller.
void AppendMoreJsonMembers(QString& object, const FileRecord& entry,
                           const std::vector<const MoreColumnInfo*>& columns) {
    for (const MoreColumnInfo* column : columns) {
        for (const MoreDataField& field : column->fields) {
            // A null value still gets its member, so that entries written with the same columns
            // have the same members in the same order.
            const DataValue value = field.value(entry);
            object += QLatin1StringView(",\"");
            object += QLatin1StringView(field.jsonName);
            object += QLatin1StringView("\":");
            // A new kind needs a case here; without one the member would have a name and no value,
            // which is not valid JSON.
            switch (value.kind) {
                case DataValue::Kind::Null:
                    object += QLatin1StringView("null");
                    break;
                case DataValue::Kind::Text:
                case DataValue::Kind::Made:
                    object += JsonString(value.text);
                    break;
                case DataValue::Kind::Number:
                case DataValue::Kind::Bool:
                    object += value.text;
                    break;
            }
        }
    }
}

}  // namespace zorvel
