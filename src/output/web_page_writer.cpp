// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/web_page_writer.h"

#include <algorithm>
#include <array>

#include "output/more_columns.h"
#include "output/output_texts.h"
#include "output/web_page_style.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"

namespace zorvel {

namespace {

constexpr std::array<int, kFileColumnCount> kFileHeads = {kMsgNameHead, kMsgShortNameHead,
                                                          kMsgSizeHead, kMsgDateHead, kMsgAttrHead};
constexpr std::array<int, kDirColumnCount> kDirHeads = {kMsgFilesHead, kMsgDirSizeHead,
                                                        kMsgTotalFilesHead, kMsgTotalSizeHead};
// What the sort script compares each file column as.
constexpr std::array<const char*, kFileColumnCount> kFileKinds = {"text", "text", "size", "date",
                                                                  "text"};
// The class of each file column: the style sheet gives each its width.
constexpr std::array<const char*, kFileColumnCount> kFileClasses = {
    "", " class=\"s\"", " class=\"n\"", " class=\"t\"", " class=\"a\""};
// The width of each file column in the tree's grid; the name takes the rest.
constexpr std::array<const char*, kFileColumnCount> kTreeColumnWidths = {
    "minmax(0,1fr)", "var(--ws)", "var(--wn)", "var(--wt)", "var(--wa)"};
// The width of a more column: so much per cell of its width in fixed
// columns, and the padding.
constexpr double kTreeRemPerCell = 0.55;
constexpr double kTreeRemPadding = 1.2;
// The room a table with more columns keeps for the name and the five.
constexpr double kRoomForNameAndFive = 50;
// The size units in the order the size texts use them, for the sort script;
// the size texts' last unit, "Tb", is no message.
constexpr std::array<int, 4> kUnitMessages = {kMsgBytesUnit, kMsgKbUnit, kMsgMbUnit, kMsgGbUnit};
// The most rows a folder's table is written with as markup: such a page
// opens in well under a second and still shows with scripts off. A larger
// folder is written as data for the page's script to draw.
constexpr std::size_t kStaticRowLimit = 5000;

// A text as a JSON string that is inert inside a script element: no
// character of it can end the element or start markup, and the line
// separators some parsers take as line ends are escaped too.
void AppendJsonString(QString& out, const QString& text) {
    out += u'"';
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'"' || code == u'\\') {
            out += u'\\';
            out += c;
        } else if (code < 0x20 || code == u'<' || code == u'>' || code == u'&' || code == 0x2028 ||
                   code == 0x2029 || c.isSurrogate()) {
            out += QStringLiteral("\\u") + QString::number(code, 16).rightJustified(4, u'0');
        } else {
            out += c;
        }
    }
    out += u'"';
}

// The width of a more column in tables and in the tree, from its width in
// fixed columns.
QString MoreColumnWidth(const MoreColumnInfo& column) {
    return QString::number(kTreeRemPerCell * column.textWidth + kTreeRemPadding, 'f', 1) +
           QStringLiteral("rem");
}

bool IsFolderRecord(const FileRecord& entry) {
    return (entry.Attributes & kAttrBitDirectory) != 0;
}

QString LevelStyle(std::int32_t level) {
    return QStringLiteral(" style=\"--d:") + QString::number(level) + QStringLiteral("\"");
}

}  // namespace

WebPageWriter::WebPageWriter(OutputContext context) : FileListingWriter(std::move(context)) {}

void WebPageWriter::Lines(const QString& text) {
    for (const QStringView line : QStringView(text).split(u'\n'))
        Line(line.toString());
}

void WebPageWriter::StartListing() {
    sizes_.emplace(context_.messages, context_.locale);
    moreColumns_ = ShownMoreColumns(context_.settings);
    heldRows_.clear();
    dataBlockOpen_ = false;
    folderNumber_ = 0;
    pendingFolder_.reset();
    openBranches_.clear();
    levelTotals_.clear();
    treeOpen_ = false;
    pathListOpen_ = false;
    if (!OpenOutput())
        return;
    WriteHead();
    // The path list shows nothing but paths; its heading is there for
    // assistive technology alone.
    Line((IsFormat(ListFormat::FullPathList) ? QStringLiteral("<h1 class=\"sr\">")
                                             : QStringLiteral("<h1>")) +
         HtmlText(ExpandHeaderFooter(context_, true)) + QStringLiteral("</h1>"));
    if (IsFormat(ListFormat::DirectoryView))
        Lines(DirectoryHeadsRow());
}

void WebPageWriter::WriteHead() {
    const MessageTable& messages = context_.messages;
    Line(QStringLiteral("<!DOCTYPE html>"));
    Line(QStringLiteral("<html lang=\"") + HtmlText(messages.msg(kMsgPageLanguage)) +
         QStringLiteral("\">"));
    Lines(
        QStringLiteral("<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"color-scheme\" content=\"light dark\">"));
    // The header is expanded for the title and again for the heading, as
    // each reads the clock on its own.
    Line(QStringLiteral("<title>") + HtmlText(ExpandHeaderFooter(context_, true)) +
         QStringLiteral("</title>"));
    Lines(QStringLiteral("<style>\n") + WebPageStyle() + QStringLiteral("</style>"));
    const bool sortable =
        IsFormat(ListFormat::NoSubdirectories) || IsFormat(ListFormat::IncludeSubdirectories);
    if (sortable) {
        Lines(QStringLiteral("<script>\n") + WebPageSortScript() + QStringLiteral("</script>"));
    } else if (IsFormat(ListFormat::TreeStyle)) {
        Lines(QStringLiteral("<script>\n") + WebPageTreeScript() + QStringLiteral("</script>"));
    }
    Lines(QStringLiteral("</head>\n<body>\n<main>"));
}

int WebPageWriter::ShownFileColumns() const {
    int shown = 0;
    for (const bool column : context_.settings.FShow)
        shown += column ? 1 : 0;
    return shown + static_cast<int>(moreColumns_.size());
}

QString WebPageWriter::FileHeadsRow(const QString& dataBlock, std::size_t rows) const {
    const MessageTable& messages = context_.messages;
    QString units;
    for (const int unit : kUnitMessages)
        units += messages.msg(unit) + u'|';
    units += QStringLiteral("Tb");
    const QString data = dataBlock.isEmpty() ? QString()
                                             : QStringLiteral(" data-rows=\"") + dataBlock +
                                                   QStringLiteral("\" aria-rowcount=\"") +
                                                   QString::number(rows + 1) + u'"';
    QString row = QStringLiteral("<table class=\"list sortable") +
                  (dataBlock.isEmpty() ? QString() : QStringLiteral(" data")) + u'"' +
                  MoreColumnsRoom() + data + QStringLiteral(" data-units=\"") + HtmlText(units) +
                  QStringLiteral("\" data-dates=\"") +
                  HtmlText(context_.listing.DatePattern + QStringLiteral(" hh:nn")) +
                  QStringLiteral("\" data-hint=\"") + HtmlText(messages.msg(kMsgSortHint)) +
                  QStringLiteral("\">\n<thead><tr>");
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (!context_.settings.FShow[column])
            continue;
        row += QStringLiteral("<th data-kind=\"") + QLatin1StringView(kFileKinds[column]) + u'"' +
               QLatin1StringView(kFileClasses[column]) + u'>' +
               HtmlText(messages.msg(kFileHeads[column])) + QStringLiteral("</th>");
    }
    // The more columns sort as text: their times too, which in the default
    // date form (year first) is their order.
    for (const MoreColumnInfo* more : moreColumns_) {
        row += QStringLiteral("<th data-kind=\"text\" style=\"width:") + MoreColumnWidth(*more) +
               QStringLiteral("\">") + HtmlText(messages.msg(more->head)) + QStringLiteral("</th>");
    }
    return row + QStringLiteral("</tr></thead>\n<tbody>");
}

// With more columns a table of fixed layout would give the name what they
// leave of the page, nothing on a narrow one: it is made wide enough for
// them, the five and a name column, and the page scrolls across instead.
QString WebPageWriter::MoreColumnsRoom() const {
    if (moreColumns_.empty())
        return QString();
    double rem = kRoomForNameAndFive;
    for (const MoreColumnInfo* more : moreColumns_)
        rem += kTreeRemPerCell * more->textWidth + kTreeRemPadding;
    return QStringLiteral(" style=\"min-width:") + QString::number(rem, 'f', 1) +
           QStringLiteral("rem\"");
}

QString WebPageWriter::DirectoryHeadsRow() const {
    const MessageTable& messages = context_.messages;
    QString row = QStringLiteral("<table class=\"dirs\">\n<thead><tr><th>") +
                  HtmlText(messages.msg(kMsgDirectoryHead)) + QStringLiteral("</th>");
    for (int column = 0; column < kDirColumnCount; ++column) {
        if (context_.settings.TShow[column]) {
            row += QStringLiteral("<th class=\"n\">") + HtmlText(messages.msg(kDirHeads[column])) +
                   QStringLiteral("</th>");
        }
    }
    return row + QStringLiteral("<th>") + HtmlText(messages.msg(kMsgShareHead)) +
           QStringLiteral("</th></tr></thead>\n<tbody>");
}

QString WebPageWriter::TreeHeadsRow() const {
    QString widths;
    QString heads;
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (!context_.settings.FShow[column])
            continue;
        widths += QLatin1StringView(kTreeColumnWidths[column]) + u' ';
        heads += QStringLiteral("<span") + QLatin1StringView(kFileClasses[column]) + u'>' +
                 HtmlText(context_.messages.msg(kFileHeads[column])) + QStringLiteral("</span>");
    }
    for (const MoreColumnInfo* more : moreColumns_) {
        // Every row of the tree is a grid of its own: the columns line up
        // only at fixed widths.
        widths += MoreColumnWidth(*more) + u' ';
        heads += QStringLiteral("<span>") + HtmlText(context_.messages.msg(more->head)) +
                 QStringLiteral("</span>");
    }
    return QStringLiteral("<div class=\"tree\" style=\"--cols:") + widths.trimmed() +
           QStringLiteral("\">\n<div class=\"r h\">") + heads + QStringLiteral("</div>");
}

void WebPageWriter::WriteFolderHeading(const QString& folderPath) {
    Lines(QStringLiteral("<section>\n<h2><span class=\"label\">") +
          HtmlText(context_.messages.msg(kMsgFolderHeading)) + QStringLiteral("</span> <bdi>") +
          IsolatedHtmlText(folderPath) + QStringLiteral("</bdi></h2>"));
    if (IsFormat(ListFormat::TreeStyle)) {
        // Shown by the script, which alone can make them work.
        Line(QStringLiteral("<p class=\"tools\" hidden><button type=\"button\" data-open=\"1\">") +
             HtmlText(context_.messages.msg(kMsgExpandAll)) +
             QStringLiteral("</button> <button type=\"button\" data-open=\"0\">") +
             HtmlText(context_.messages.msg(kMsgCollapseAll)) + QStringLiteral("</button></p>"));
        Lines(TreeHeadsRow());
        treeOpen_ = true;
        return;
    }
    ++folderNumber_;
    heldRows_.clear();
    dataBlockOpen_ = false;
}

QString WebPageWriter::DataBlockId() const {
    return QStringLiteral("rows") + QString::number(folderNumber_);
}

// The search box of a folder's table, shown by the script that makes it
// work.
QString WebPageWriter::SearchBox() const {
    const QString label = HtmlText(context_.messages.msg(kMsgFolderSearch));
    return QStringLiteral("<input type=\"search\" class=\"find\" hidden aria-label=\"") + label +
           QStringLiteral("\" placeholder=\"") + label + QStringLiteral("\">");
}

void WebPageWriter::WriteStaticRows() {
    Line(SearchBox());
    Lines(FileHeadsRow());
    for (const FileRecord& entry : heldRows_) {
        Line((IsFolderRecord(entry) ? QStringLiteral("<tr class=\"d\">") : QStringLiteral("<tr>")) +
             FileCells(entry, false) + QStringLiteral("</tr>"));
    }
    heldRows_.clear();
}

void WebPageWriter::StartDataBlock() {
    Line(QStringLiteral("<script type=\"application/json\" id=\"") + DataBlockId() +
         QStringLiteral("\">["));
    dataBlockOpen_ = true;
    dataRows_ = 0;
    for (const FileRecord& entry : heldRows_)
        WriteDataRow(entry);
    heldRows_.clear();
    heldRows_.shrink_to_fit();
}

// One row of data: whether it is a folder, its size and time as numbers to
// sort by, then the texts of the shown columns as the table shows them.
void WebPageWriter::WriteDataRow(const FileRecord& entry) {
    const bool folder = IsFolderRecord(entry);
    QString row = dataRows_ == 0 ? QStringLiteral("[") : QStringLiteral(",[");
    row += folder ? QStringLiteral("1,-1,")
                  : QStringLiteral("0,") + QString::number(entry.Bytes) + u',';
    row += QString::number(entry.LastWriteTime);
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (!context_.settings.FShow[column])
            continue;
        const QString value = CellText(entry, column);
        row += u',';
        AppendJsonString(row, ListingText(column == kColSize ? value.trimmed() : value));
    }
    for (const MoreColumnInfo* more : moreColumns_) {
        row += u',';
        AppendJsonString(row, ListingText(more->text(entry, Texts())));
    }
    Line(row + u']');
    ++dataRows_;
}

QString WebPageWriter::CellText(const FileRecord& entry, int column) const {
    switch (column) {
        case kColName:
            return entry.Name;
        case kColShortName:
            return entry.ShortName;
        case kColSize:
            return Texts().Size(entry);
        case kColDate:
            return Texts().Date(entry);
        default:
            return RecordTexts::Attributes(entry);
    }
}

QString WebPageWriter::FileCells(const FileRecord& entry, bool inTree) const {
    const auto& shown = context_.settings.FShow;
    const QLatin1StringView open = inTree ? QLatin1StringView("<span") : QLatin1StringView("<td");
    const QLatin1StringView close =
        inTree ? QLatin1StringView("</span>") : QLatin1StringView("</td>");
    QString cells;
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (!shown[column])
            continue;
        const QString value = CellText(entry, column);
        cells += open;
        cells += QLatin1StringView(kFileClasses[column]);
        cells += u'>';
        cells += HtmlText(column == kColSize ? value.trimmed() : value);
        cells += close;
    }
    for (const MoreColumnInfo* more : moreColumns_) {
        cells += open;
        cells += u'>';
        cells += HtmlText(more->text(entry, Texts()));
        cells += close;
    }
    return cells;
}

void WebPageWriter::WriteFileLine(const FileRecord& entry) {
    if (IsFormat(ListFormat::TreeStyle)) {
        WriteTreeEntry(entry);
        return;
    }
    if (dataBlockOpen_) {
        WriteDataRow(entry);
        return;
    }
    heldRows_.push_back(entry);
    if (heldRows_.size() > kStaticRowLimit)
        StartDataBlock();
}

void WebPageWriter::WriteTreeEntry(const FileRecord& entry) {
    FlushPendingFolder(entry.Level);
    CloseBranchesDownTo(entry.Level);
    if (IsFolderRecord(entry)) {
        pendingFolder_ = entry;
        return;
    }
    Line(QStringLiteral("<div class=\"r f\"") + LevelStyle(entry.Level) + u'>' +
         FileCells(entry, true) + QStringLiteral("</div>"));
}

// A folder followed by a deeper entry opens a branch, open when the folder
// lies above the deepest level listed; otherwise it is a row of its own.
void WebPageWriter::FlushPendingFolder(std::int32_t nextLevel) {
    if (!pendingFolder_)
        return;
    const FileRecord folder = std::move(*pendingFolder_);
    pendingFolder_.reset();
    const QString cells = FileCells(folder, true);
    if (nextLevel <= folder.Level) {
        Line(QStringLiteral("<div class=\"r f\"") + LevelStyle(folder.Level) + u'>' + cells +
             QStringLiteral("</div>"));
        return;
    }
    const std::int32_t depth = context_.settings.SubLevel;
    const bool open = depth <= 0 || folder.Level < depth;
    Line((open ? QStringLiteral("<details open>") : QStringLiteral("<details>")) +
         QStringLiteral("<summary class=\"r\"") + LevelStyle(folder.Level) + u'>' + cells +
         QStringLiteral("</summary>"));
    openBranches_.push_back(folder.Level);
}

void WebPageWriter::CloseBranchesDownTo(std::int32_t level) {
    while (!openBranches_.empty() && openBranches_.back() >= level) {
        Line(QStringLiteral("</details>"));
        openBranches_.pop_back();
    }
}

void WebPageWriter::CloseTree() {
    if (!treeOpen_)
        return;
    FlushPendingFolder(-1);
    CloseBranchesDownTo(-1);
    Lines(QStringLiteral("</div>\n</section>"));
    treeOpen_ = false;
}

void WebPageWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    if (!sizes_ || index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    const auto level = static_cast<std::size_t>(std::max<std::int32_t>(folder.Level, 0));
    levelTotals_.resize(level + 1);
    levelTotals_[level] = folder.TotalSize;
    const ByteTotal parentTotal = level == 0 ? folder.TotalSize : levelTotals_[level - 1];
    const double share = parentTotal == 0 ? (level == 0 ? 100.0 : 0.0)
                                          : 100.0 * static_cast<double>(folder.TotalSize) /
                                                static_cast<double>(parentTotal);

    const auto& shown = context_.settings.TShow;
    const QLocale& locale = context_.locale;
    const QString number = QStringLiteral("<td class=\"n\">");
    QString row = QStringLiteral("<tr><td") + LevelStyle(folder.Level) + u'>' +
                  HtmlText(folder.Name) + QStringLiteral("</td>");
    if (shown[kColFiles])
        row += number + WithAsciiDigits(locale.toString(static_cast<qint64>(folder.Files))) +
               QStringLiteral("</td>");
    if (shown[kColDirSize])
        row += number + HtmlText(sizes_->FormatSize(folder.Size)) + QStringLiteral("</td>");
    if (shown[kColTotalFiles]) {
        row += number + WithAsciiDigits(locale.toString(static_cast<qint64>(folder.TotalFiles))) +
               QStringLiteral("</td>");
    }
    if (shown[kColTotalSize])
        row += number + HtmlText(sizes_->FormatSize(folder.TotalSize)) + QStringLiteral("</td>");
    const QString percent = QString::number(share, 'f', 1);
    row += QStringLiteral("<td class=\"share\"><span class=\"bar\"><span style=\"width:") +
           percent + QStringLiteral("%\"></span></span><span class=\"p\">") +
           HtmlText(WithAsciiDigits(locale.toString(share, 'f', 1))) +
           QStringLiteral("&nbsp;%</span></td></tr>");
    Line(row);
}

void WebPageWriter::WriteFolderSummary(const QString& summaryLine) {
    const bool drawn = dataBlockOpen_;
    if (drawn) {
        Line(QStringLiteral("]</script>"));
        const MessageTable& messages = context_.messages;
        Lines(QStringLiteral("<noscript><p class=\"needs\">") +
              HtmlText(messages.msg(kMsgScriptsNeeded)) + QStringLiteral("</p></noscript>"));
        Line(SearchBox());
        Line(QStringLiteral("<div class=\"win\" tabindex=\"0\">"));
        Lines(FileHeadsRow(DataBlockId(), dataRows_));
        dataBlockOpen_ = false;
    } else {
        WriteStaticRows();
    }
    Lines(QStringLiteral("</tbody>\n<tfoot><tr><td colspan=\"") +
          QString::number(std::max(ShownFileColumns(), 1)) + QStringLiteral("\">") +
          HtmlText(summaryLine) + QStringLiteral("</td></tr></tfoot>\n</table>"));
    Line(drawn ? QStringLiteral("</div>\n</section>") : QStringLiteral("</section>"));
}

void WebPageWriter::WriteFullPathLine(const QString& fullPath) {
    if (!pathListOpen_) {
        Line(QStringLiteral("<ul class=\"paths\">"));
        pathListOpen_ = true;
    }
    Line(QStringLiteral("<li>") + IsolatedHtmlText(fullPath) + QStringLiteral("</li>"));
}

void WebPageWriter::WriteClosingBreak() {
    if (IsFormat(ListFormat::TreeStyle))
        CloseTree();
    else
        Lines(QStringLiteral("</tbody>\n</table>"));
}

void WebPageWriter::WriteTotalsLine(const QString& line) {
    Line(QStringLiteral("<p class=\"totals\">") + HtmlText(line) + QStringLiteral("</p>"));
}

void WebPageWriter::WriteFreeSpaceLine(const QString& line) {
    if (line.isEmpty())
        return;
    Line(QStringLiteral("<p class=\"free\">") + HtmlText(line) + QStringLiteral("</p>"));
}

void WebPageWriter::FinishListing() {
    if (pathListOpen_)
        Line(QStringLiteral("</ul>"));
    Lines(QStringLiteral("</main>\n</body>\n</html>"));
    FileListingWriter::FinishListing();
}

}  // namespace zorvel
