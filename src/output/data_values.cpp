#include "output/data_values.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "scan/find_record.h"

namespace zorvel {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z, a day inside each, so that
// no offset can carry the local time past them.
constexpr std::int64_t kFirstIsoSecond = -62135596800 + 86400;
constexpr std::int64_t kLastIsoSecond = 253402300799 - 86400;

bool NeedsQuotes(const QString& text) {
    if (text.isEmpty())
        return false;
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u',' || c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

}  // namespace

QString FoundName(const FileRecord& entry) {
    return entry.RawName.isEmpty() ? entry.Name : QString::fromUtf8(entry.RawName);
}

QByteArray NameBytesIfNotUtf8(const FileRecord& entry) {
    if (entry.RawName.isEmpty() || QString::fromUtf8(entry.RawName).toUtf8() == entry.RawName)
        return QByteArray();
    return entry.RawName;
}

bool IsFolderRecord(const FileRecord& entry) {
    return (entry.Attributes & kAttrBitDirectory) != 0;
}

QString TypeValue(const FileRecord& entry) {
    return IsFolderRecord(entry) ? QStringLiteral("folder") : QStringLiteral("file");
}

QString AttributeLetters(const FileRecord& entry) {
    QString letters = entry.AttrText;
    letters.remove(u' ');
    return letters;
}

IsoTime IsoTimeParts(std::int64_t utcSeconds) {
    const auto moment =
        static_cast<std::time_t>(std::clamp(utcSeconds, kFirstIsoSecond, kLastIsoSecond));
    std::tm parts{};
    if (localtime_r(&moment, &parts) == nullptr || parts.tm_gmtoff % 60 != 0)
        gmtime_r(&moment, &parts);
    char time[80];
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    const long offset = parts.tm_gmtoff / 60;
    const long minutes = offset < 0 ? -offset : offset;
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return IsoTime{QString::fromLatin1(time), QString::fromLatin1(zone)};
}

QString IsoLocalTime(std::int64_t utcSeconds) {
    const IsoTime time = IsoTimeParts(utcSeconds);
    return time.localTime + time.offset;
}

QString CsvField(const QString& text) {
    if (!NeedsQuotes(text))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString JsonString(const QString& text) {
    QString json;
    json.reserve(text.size() + 2);
    json += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                json += QStringLiteral("\\\"");
                break;
            case '\\':
                json += QStringLiteral("\\\\");
                break;
            case '\n':
                json += QStringLiteral("\\n");
                break;
            case '\r':
                json += QStringLiteral("\\r");
                break;
            case '\t':
                json += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20) {
                    json += QStringLiteral("\\u00") +
                            QString::number(c.unicode(), 16).rightJustified(2, u'0');
                } else {
                    json += c;
                }
        }
    }
    json += u'"';
    return json;
}

}  // namespace zorvel
