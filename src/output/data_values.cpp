// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/data_values.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "output/output_texts.h"
#include "scan/display_format.h"
#include "scan/find_record.h"
#include "util/path_bytes.h"

namespace zorvel {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z, the ends of the years that
// ISO 8601 writes with four digits.
constexpr std::int64_t kFirstIsoSecond = -62135596800;
constexpr std::int64_t kLastIsoSecond = 253402300799;
constexpr int kFirstIsoYear = 1;
constexpr int kLastIsoYear = 9999;

// The empty case must return first, as front() and back() need at least one character. A name such
// as "a,b" or " a" needs quotes, "a b" does not.
bool NeedsQuotes(const QString& text) {
    if (text.isEmpty())
        return false;
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u',' || c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

// The characters with which a spreadsheet cell begins a formula. A tab or
// a carriage return is already shown as "?" in a listing text; they are
// named all the same, as the advice names them.
bool IsFormulaStart(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

}  // namespace

QString FoundName(const FileRecord& entry) {
    return entry.RawName.isEmpty() ? entry.Name : DecodeUtf8(entry.RawName);
}

QByteArray NameBytesIfNotUtf8(const FileRecord& entry) {
    return NameBytesIfNotUtf8(entry.RawName);
}

QByteArray NameBytesIfNotUtf8(const QByteArray& rawName) {
    // Decoding replaces a bad byte with U+FFFD, which encodes back as three other bytes, so the
    // comparison fails exactly when something was lost. A name that really contains U+FFFD
    // survives the round trip and counts as valid.
    if (rawName.isEmpty() || DecodeUtf8(rawName).toUtf8() == rawName)
        return QByteArray();
    return rawName;
}

bool IsFolderRecord(const FileRecord& entry) {
    return (entry.Attributes & kAttrBitDirectory) != 0;
}

QString TypeValue(const FileRecord& entry) {
    return IsFolderRecord(entry) ? QStringLiteral("folder") : QStringLiteral("file");
}

QString AttributeLetters(const FileRecord& entry) {
    QString letters = MakeAttrText(entry.Attributes);
    letters.remove(u' ');
    return letters;
}

IsoTime IsoTimeParts(std::int64_t utcSeconds) {
    const auto moment =
        static_cast<std::time_t>(std::clamp(utcSeconds, kFirstIsoSecond, kLastIsoSecond));
    std::tm parts{};
    // A moment whose local time falls outside the years 1 to 9999, or whose
    // offset is no whole number of minutes, is written in UTC: exact still,
    // and ISO 8601.
    if (localtime_r(&moment, &parts) == nullptr || parts.tm_gmtoff % 60 != 0 ||
        parts.tm_year + 1900 < kFirstIsoYear || parts.tm_year + 1900 > kLastIsoYear)
        gmtime_r(&moment, &parts);
    // Written digit by digit: a listing formats one time per entry.
    IsoTime time{};
    char* out = time.text;
    const auto digits = [&out](long value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            out[i] = static_cast<char>('0' + value % 10);
        out += count;
    };
    const auto put = [&out](char c) { *out++ = c; };
    digits(parts.tm_year + 1900, 4);
    put('-');
    digits(parts.tm_mon + 1, 2);
    put('-');
    digits(parts.tm_mday, 2);
    put('T');
    digits(parts.tm_hour, 2);
    put(':');
    digits(parts.tm_min, 2);
    put(':');
    digits(parts.tm_sec, 2);
    time.localLength = static_cast<int>(out - time.text);
    const long offset = parts.tm_gmtoff / 60;
    const long minutes = offset < 0 ? -offset : offset;
    put(offset < 0 ? '-' : '+');
    digits(minutes / 60 % 100, 2);
    put(':');
    digits(minutes % 60, 2);
    time.length = static_cast<int>(out - time.text);
    return time;
}

QString IsoLocalTime(std::int64_t utcSeconds) {
    return IsoTimeParts(utcSeconds).Full();
}

QString CsvField(const QString& text) {
    if (!NeedsQuotes(text))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvText(const QString& text) {
    QString field;
    AppendCsvText(field, text);
    return field;
}

void AppendCsvText(QString& out, const QString& text) {
    const QString shown = ListingText(text);
    out.reserve(out.size() + shown.size() + 3);
    out += u'"';
    if (!shown.isEmpty() && IsFormulaStart(shown.front()))
        out += u'\'';
    // Most names hold no quote: they are appended in one piece.
    if (!shown.contains(u'"')) {
        out += shown;
    } else {
        for (const QChar c : shown) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
    }
    out += u'"';
}

QString JsonString(const QString& text) {
    QString json;
    json.reserve(text.size() + 2);
    json += u'"';
    AppendJsonChars(json, text);
    json += u'"';
    return json;
}

bool HoldsNameBytes(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); }) &&
           PathForDisplay(text.toString()) != text;
}

QString NameInPath(const FileRecord& entry) {
    return NameBytesIfNotUtf8(entry).isEmpty() ? FoundName(entry) : PathFromBytes(entry.RawName);
}

QByteArray PathBytesIfNotUtf8(const QString& path) {
    return HoldsNameBytes(path) ? PathBytes(path) : QByteArray();
}

void AppendJsonChars(QString& json, QStringView text) {
    // Control characters, and the bidirectional formatting characters,
    // which would reorder the text around them where it is shown, are
    // escaped; surrogates take the careful way, for the escape units.
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && c != u'"' && c != u'\\' && u != 0x7F && u != 0x061C && u != 0x200E &&
               u != 0x200F && !(u >= 0x202A && u <= 0x202E) && !(u >= 0x2066 && u <= 0x2069) &&
               !c.isSurrogate();
    };
    // Most names need no escape: they are appended in one piece.
    if (std::all_of(text.begin(), text.end(), plain)) {
        json += text;
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSurrogate()) {
            // A pair is one character; a unit on its own is the escape of
            // a byte that is not UTF-8, and reads as U+FFFD.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                json += c;
                json += text[++i];
            } else {
                json += QChar(QChar::ReplacementCharacter);
            }
            continue;
        }
        if (!plain(c) && c.unicode() >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c.unicode());
            json += QLatin1StringView(escape);
            continue;
        }
        switch (c.unicode()) {
            case '"':
                json += QLatin1StringView("\\\"");
                break;
            case '\\':
                json += QLatin1StringView("\\\\");
                break;
            case '\n':
                json += QLatin1StringView("\\n");
                break;
            case '\r':
                json += QLatin1StringView("\\r");
                break;
            case '\t':
                json += QLatin1StringView("\\t");
                break;
            default:
                if (c.unicode() < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c.unicode());
                    json += QLatin1StringView(escape);
                } else {
                    json += c;
                }
        }
    }
}

}  // namespace zorvel
