#include "output/output_texts.h"

#include <algorithm>

#include "scan/display_format.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/text.h"

namespace zorvel {

namespace {

QString FormatNow(const OutputContext& context, const QString& pattern) {
    const QDateTime now = context.now();
    const LocalDateTime local{now.date().year(), now.date().month(),  now.date().day(),
                              now.time().hour(), now.time().minute(), now.time().second()};
    const DateTextFormat format(pattern, DateSeparator(context.locale),
                                TimeSeparator(context.locale));
    return format.Format(local);
}

}  // namespace

QString ExpandHeaderFooter(const OutputContext& context, bool isHeader,
                           const std::optional<QString>& path) {
    const Settings& settings = context.settings;
    QString text = isHeader ? settings.Header : settings.Footer;
    text = ReplaceAll(text, QStringLiteral("%p"), path.value_or(settings.Path));
    text = ReplaceAll(text, QStringLiteral("%f"),
                      settings.Filter[kFilterName] ? settings.FilterName : QString());
    text = ReplaceAll(text, QStringLiteral("%g"),
                      DescribeFilter(settings, context.messages, context.locale));
    // The clock is read only for macros that are there.
    if (text.contains(QStringLiteral("%d")))
        text =
            ReplaceAll(text, QStringLiteral("%d"), FormatNow(context, context.listing.DatePattern));
    if (text.contains(QStringLiteral("%t")))
        text = ReplaceAll(text, QStringLiteral("%t"), FormatNow(context, QStringLiteral("hh:nn")));
    text = ReplaceAll(text, QStringLiteral("%c"), QString::number(context.listing.PageCount));
    return ReplaceAll(text, QStringLiteral("%n"), QString::number(context.listing.PageNumber));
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
        text += locale.toString(settings.FilterDateMin.date(), QLocale::ShortFormat) +
                QStringLiteral(" - ") +
                locale.toString(settings.FilterDateMax.date(), QLocale::ShortFormat) +
                QStringLiteral(", ");
    }
    const qsizetype lastComma = text.lastIndexOf(u',');
    return lastComma < 0 ? QString() : text.left(lastComma);
}

QString MakeTotalsLine(const OutputContext& context) {
    const MessageTable& messages = context.messages;
    const RunTotals& totals = context.listing.Totals;
    const SizeFormatter sizes(messages, context.locale);
    return QString::number(totals.Files) + u' ' +
           messages.msg(totals.Files == 1 ? kMsgOneFile : kMsgManyFiles) + u' ' +
           messages.msg(kMsgIn) + u' ' + QString::number(totals.Folders) + u' ' +
           messages.msg(totals.Folders == 1 ? kMsgOneDirectory : kMsgManyDirectories) +
           QStringLiteral(", ") + sizes.FormatSize(totals.Bytes);
}

QString MakeFreeSpaceLine(const OutputContext& context, const QString& folder) {
    const std::optional<DiskSpace> space = context.diskSpace(folder);
    if (!space)
        return QString();
    const SizeFormatter sizes(context.messages, context.locale);
    return sizes.FormatSize(space->freeBytes) + u' ' + context.messages.msg(kMsgFreeOf) + u' ' +
           sizes.FormatSize(space->totalBytes) + u'.';
}

namespace {

bool IsControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

}  // namespace

QString ListingText(const QString& text) {
    // Most texts hold no control character: they are passed on unchanged,
    // without a copy.
    if (std::none_of(text.begin(), text.end(), IsControl))
        return text;
    QString shown = text;
    std::replace_if(shown.begin(), shown.end(), IsControl, u'?');
    return shown;
}

QString HtmlText(const QString& text) {
    const QString shown = ListingText(text);
    const auto isMarkup = [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"'; };
    if (std::none_of(shown.begin(), shown.end(), isMarkup))
        return shown;
    QString escaped;
    escaped.reserve(shown.size());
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
