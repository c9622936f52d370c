// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/output_texts.h"

#include <algorithm>

#include "scan/display_format.h"
#include "scan/walk_rules.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/path_bytes.h"
#include "util/paths.h"
#include "util/text.h"

namespace zorvel {

namespace {

QString FormatNow(const OutputContext& context, const QString& pattern) {
    // The clock is read once, so that all six fields belong to the same moment even when a second
    // or a day ends in between.
    const QDateTime now = context.now();
    const LocalDateTime local{now.date().year(), now.date().month(),  now.date().day(),
                              now.time().hour(), now.time().minute(), now.time().second()};
    const DateTextFormat format(pattern, DateSeparator(context.locale),
                                TimeSeparator(context.locale));
    return format.Format(local);
}

}  // namespace

namespace {

// What a macro stands for; called only for macros the text holds, so the
// clock is read only when a date or time is shown.
using MacroValue = QString (*)(const OutputContext& context);

struct Macro {
    char16_t letter;
    MacroValue value;
};

QString FolderPath(const OutputContext& context) {
    return context.settings.Path + MoreFoldersSuffix(context.settings);
}

QString NameFilter(const OutputContext& context) {
    const Settings& settings = context.settings;
    // FilterName may still hold text while its switch is off, so the switch decides.
    return settings.Filter[kFilterName] ? settings.FilterName : QString();
}

QString WholeFilter(const OutputContext& context) {
    return DescribeFilter(context.settings, context.messages, context.locale);
}

QString Today(const OutputContext& context) {
    return FormatNow(context, context.listing.DatePattern);
}

QString TimeOfDay(const OutputContext& context) {
    return FormatNow(context, QStringLiteral("hh:nn"));
}

// Read at the moment of expansion, so listing.PageNumber has to be set before a page's header or
// footer is expanded.
QString PageNumber(const OutputContext& context) {
    return QString::number(context.listing.PageNumber);
}

QString PageCount(const OutputContext& context) {
    return QString::number(context.listing.PageCount);
}

// A new macro is one more row.
constexpr Macro kMacros[] = {
    {u'p', FolderPath}, {u'f', NameFilter}, {u'g', WholeFilter}, {u'd', Today},
    {u't', TimeOfDay},  {u'n', PageNumber}, {u'c', PageCount},
};

// Letters match by case: "%P" is no macro and stays in the text as typed.
const Macro* FindMacro(QChar letter) {
    for (const Macro& macro : kMacros) {
        if (macro.letter == letter.unicode())
            return &macro;
    }
    return nullptr;
}

// Appends piece to text while text stays within kMaxExpandedLength; false
// once the cap is reached, with text cut (never inside a surrogate pair) and
// ending in "...".
bool AppendCapped(QString& text, QStringView piece) {
    if (text.size() + piece.size() <= kMaxExpandedLength) {
        text += piece;
        return true;
    }
    const QStringView cut = u"...";
    // Room is kept for the three dots. With 65530 characters in text and a piece of 10, room is
    // 65536 - 3 - 65530 = 3, and the result is exactly 65536 long. With 65535 already there, room
    // is -2: nothing is added, and the truncation below takes two characters away instead.
    const qsizetype room = kMaxExpandedLength - cut.size() - text.size();
    if (room > 0)
        text += piece.left(room);
    text.truncate(kMaxExpandedLength - cut.size());
    // The cut may have left the first half of a pair at the end; dropping it makes the result one
    // shorter than the cap.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    text += cut;
    return false;
}

}  // namespace

QString ExpandHeaderFooter(const OutputContext& context, bool isHeader,
                           const std::optional<QString>& path) {
    const QString& pattern = isHeader ? context.settings.Header : context.settings.Footer;
    QString text;
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != u'%')
            continue;
        const Macro* macro = FindMacro(pattern[i + 1]);
        if (macro == nullptr)
            continue;
        if (!AppendCapped(text, QStringView(pattern).mid(plainStart, i - plainStart)) ||
            !AppendCapped(text, macro->letter == u'p' && path
                                    ? *path + MoreFoldersSuffix(context.settings)
                                    : macro->value(context)))
            return text;
        plainStart = i + 2;
        ++i;
    }
    AppendCapped(text, QStringView(pattern).mid(plainStart));
    return text;
}

QString MoreFoldersSuffix(const Settings& settings) {
    if (settings.MorePaths.isEmpty())
        return QString();
    return QStringLiteral(" (+") + QString::number(settings.MorePaths.size()) + u')';
}

QString DescribeFilter(const Settings& settings, const MessageTable& messages,
                       const QLocale& locale) {
    QString text;
    if (settings.Filter[kFilterName])
        text += settings.FilterName + QStringLiteral(", ");
    if (settings.Filter[kFilterSize]) {
        text += settings.FilterSizeMin ? u'>' : u'<';
        text += QString::number(settings.FilterSize) + u' ' + messages.msg(kMsgSizeFilterUnit) +
                QStringLiteral(", ");
    }
    if (settings.Filter[kFilterDate]) {
        text +=
            WithAsciiDigits(locale.toString(settings.FilterDateMin.date(), QLocale::ShortFormat)) +
            QStringLiteral(" - ") +
            WithAsciiDigits(locale.toString(settings.FilterDateMax.date(), QLocale::ShortFormat)) +
            QStringLiteral(", ");
    }
    // The folders left out whole come last: their list holds commas too.
    const QStringList skipped = SkipFolderPatterns(settings.SkipFolders);
    if (!skipped.isEmpty()) {
        text += messages.msg(kMsgWithoutFolders) + u' ' + skipped.join(QStringLiteral(", ")) +
                QStringLiteral(", ");
    }
    const qsizetype lastComma = text.lastIndexOf(u',');
    return lastComma < 0 ? QString() : text.left(lastComma);
}

QString MakeTotalsLine(const OutputContext& context) {
    const MessageTable& messages = context.messages;
    const RunTotals& totals = context.listing.Totals;
    const SizeFormatter sizes(messages, context.locale);
    // The singular words are for exactly 1; a count of 0 takes the plural ones.
    return QString::number(totals.Files) + u' ' +
           messages.msg(totals.Files == 1 ? kMsgOneFile : kMsgManyFiles) + u' ' +
           messages.msg(kMsgIn) + u' ' + QString::number(totals.Folders) + u' ' +
           messages.msg(totals.Folders == 1 ? kMsgOneDirectory : kMsgManyDirectories) +
           QStringLiteral(", ") + sizes.FormatSize(totals.Bytes);
}

QString MakeFreeSpaceLine(const OutputContext& context, const QString& folder) {
    const std::optional<DiskSpace> space = context.diskSpace(folder);
    // A pseudo file system such as /proc reports no size: it has no free
    // space worth a line, "0 b free of 0 b" would only puzzle.
    if (!space || space->totalBytes == 0)
        return QString();
    const SizeFormatter sizes(context.messages, context.locale);
    return sizes.FormatSize(space->freeBytes) + u' ' + context.messages.msg(kMsgFreeOf) + u' ' +
           sizes.FormatSize(space->totalBytes) + u'.';
}

namespace {

// Control characters, and the invisible formatting characters that steer
// bidirectional text (the Unicode Bidi_Control set): shown, one of them
// would let a name such as "evil<U+202E>txt.exe" read "evilexe.txt", or
// reorder the texts beside it.
bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

}  // namespace

QString ListingText(const QString& text) {
    // Most texts hold no control character and no byte of a name that is
    // not UTF-8: they are passed on unchanged, without a copy.
    const auto needsCare = [](QChar c) { return IsControl(c) || c.isLowSurrogate(); };
    // A proper pair contains a low surrogate too, so it also takes the slower way below.
    if (std::none_of(text.begin(), text.end(), needsCare))
        return text;
    QString shown = PathForDisplay(text);
    std::replace_if(shown.begin(), shown.end(), IsControl, u'?');
    return shown;
}

qsizetype AppendListingUtf8(std::string& line, const QString& text) {
    const std::size_t start = line.size();
    line.resize(start + static_cast<std::size_t>(text.size()) * 3);
    char* out = line.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *out++ = IsControl(c) ? '?' : static_cast<char>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (!c.isSurrogate() && !IsControl(c)) {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Pairs, the stand-ins for bytes that were not UTF-8 and the
            // bidirectional controls take the general way.
            line.resize(start);
            const QString shown = ListingText(text);
            const QByteArray bytes = shown.toUtf8();
            line.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            return CharCount(shown);
        }
    }
    line.resize(static_cast<std::size_t>(out - line.data()));
    return text.size();
}

bool HoldsRightToLeft(QStringView text) {
    // Right-to-left scripts begin at Hebrew, U+0590; most names hold
    // nothing that far up and are passed in one look at each unit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x0590)
            continue;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        const QChar::Direction direction = QChar::direction(code);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

namespace {

// text with each of its names (the parts between separators) that holds
// right-to-left letters between opening and closing, and each part as
// shown makes it.
QString IsolateNames(const QString& text, QStringView opening, QStringView closing,
                     QString (*shown)(const QString&)) {
    QString isolated;
    isolated.reserve(text.size() + 8);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(kPathSeparator, start);
        if (end < 0)
            end = text.size();
        const QString name = text.mid(start, end - start);
        if (HoldsRightToLeft(name)) {
            isolated += opening;
            isolated += shown(name);
            isolated += closing;
        } else {
            isolated += shown(name);
        }
        if (end < text.size())
            isolated += kPathSeparator;
        start = end + 1;
    }
    return isolated;
}

QString AsItIs(const QString& text) {
    return text;
}

}  // namespace

QString IsolatedText(const QString& shown) {
    if (!HoldsRightToLeft(shown))
        return shown;
    const QChar marks[] = {QChar(0x2068), QChar(0x2069)};
    return IsolateNames(shown, QStringView(marks, 1), QStringView(marks + 1, 1), AsItIs);
}

QString IsolatedHtmlText(const QString& text) {
    if (!HoldsRightToLeft(text))
        return HtmlText(text);
    return IsolateNames(text, u"<bdi>", u"</bdi>", HtmlText);
}

QString HtmlText(const QString& text) {
    const QString shown = ListingText(text);
    // The apostrophe is not among these, so an attribute value made from this text has to stand in
    // double quotes.
    const auto isMarkup = [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"'; };
    if (std::none_of(shown.begin(), shown.end(), isMarkup))
        return shown;
    QString escaped;
    escaped.reserve(shown.size());
    // Each source character is looked at once, so the ampersand of an entity just written is not
    // escaped again.
    for (const QChar c : shown) {
        switch (c.unicode()) {
            case '&':
                escaped += QStringLiteral("&amp;");
                break;
            case '<':
                escaped += QStringLiteral("&lt;");
                break;
            case '>':
                escaped += QStringLiteral("&gt;");
                break;
            case '"':
                escaped += QStringLiteral("&quot;");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace zorvel
