// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/web_page_writer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "output/data_values.h"
#include "output/more_columns.h"
#include "output/output_texts.h"
#include "output/web_page_style.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/path_bytes.h"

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
// What the sort script compares each directory column of a static view as:
// counts by their digits, sizes by their value and unit.
constexpr std::array<const char*, kDirColumnCount> kDirKinds = {"count", "size", "count", "size"};
// A data row of the directory view: the folder mark, the level, the share,
// then the values of the four number columns, then the texts.
constexpr int kDirDataValues = 3;
constexpr int kDirDataCells = kDirDataValues + kDirColumnCount;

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

// The bytes of an entry's name as stored.
QByteArray NameBytes(const FileRecord& entry) {
    return entry.RawName.isEmpty() ? WebLinkPathBytes(entry.Name) : entry.RawName;
}

// A name cell's or path's text, a link when the page has links; each name
// in it with right-to-left letters in <bdi>, so that two of them cannot
// trade places across a separator.
QString LinkedText(const QString& text, const QString& href) {
    if (href.isEmpty())
        return IsolatedHtmlText(text);
    return QStringLiteral("<a href=\"") + HtmlText(href) + QStringLiteral("\">") +
           IsolatedHtmlText(text) + QStringLiteral("</a>");
}

// The width of a more column in tables and in the tree, from its width in
// fixed columns.
QString MoreColumnWidth(const MoreColumnInfo& column) {
    return QString::number(kTreeRemPerCell * column.textWidth + kTreeRemPadding, 'f', 1) +
           QStringLiteral("rem");
}

// The result starts with a space, so it can be joined straight onto a tag name or another
// attribute. Level 2 gives a style attribute that sets --d to 2.
QString LevelStyle(std::int32_t level) {
    return QStringLiteral(" style=\"--d:") + QString::number(level) + QStringLiteral("\"");
}

}  // namespace

WebPageWriter::WebPageWriter(OutputContext context) : FileListingWriter(std::move(context)) {}

// Empty pieces are kept: a text that ends in a line break gives one more, empty line.
void WebPageWriter::Lines(const QString& text) {
    for (const QStringView line : QStringView(text).split(u'\n'))
        Line(line.toString());
}

void WebPageWriter::StartListing() {
    sizes_.emplace(context_.messages, context_.locale);
    links_.emplace(context_.settings,
                   context_.memoryOutput != nullptr ? QString() : context_.target.OutputFileName);
    treeNames_.clear();
    moreColumns_ = ShownMoreColumns(context_.settings);
    heldRows_.clear();
    dataBlockOpen_ = false;
    folderNumber_ = 0;
    pendingFolder_.reset();
    openBranches_.clear();
    levelTotals_.clear();
    heldDirs_.clear();
    treeOpen_ = false;
    heldPaths_.clear();
    if (!OpenOutput())
        return;
    WriteHead();
    // The path list shows nothing but paths; its heading is there for
    // assistive technology alone.
    Line((IsFormat(ListFormat::FullPathList) ? QStringLiteral("<h1 class=\"sr\">")
                                             : QStringLiteral("<h1>")) +
         HtmlText(ExpandHeaderFooter(context_, true)) + QStringLiteral("</h1>"));
    if (IsFormat(ListFormat::IncludeSubdirectories))
        Lines(EverywhereSearch());
}

// The search of every folder's table, and the window its hits show in,
// shown by the script that makes it work.
QString WebPageWriter::EverywhereSearch() const {
    const QString search = HtmlText(context_.messages.msg(kMsgSearchEverywhere));
    return QStringLiteral(
               "<p class=\"tools everywhere\" hidden><input type=\"search\" "
               "class=\"find\" aria-label=\"") +
           search + QStringLiteral("\" placeholder=\"") + search + QStringLiteral("\"> ") +
           KindsChoice() +
           QStringLiteral("</p>\n<div class=\"win hits\" hidden><ul class=\"hits\"></ul></div>");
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
    if (const QString script = PageScript(); !script.isEmpty())
        Lines(script);
    Lines(QStringLiteral("</head>\n<body>"));
    // The texts of the buttons that copy or save a view as CSV, which the
    // script makes; the directory view has them when it is drawn from data.
    const MessageTable& texts = context_.messages;
    Line(QStringLiteral("<main data-copy=\"") + HtmlText(texts.msg(kMsgCopyViewCsv)) +
         QStringLiteral("\" data-copied=\"") + HtmlText(texts.msg(kMsgViewCopied)) +
         QStringLiteral("\" data-save=\"") + HtmlText(texts.msg(kMsgSaveViewCsv)) +
         QStringLiteral("\">"));
}

// The page's scripts: the tables' sort and search, the window of rows and
// what each format draws in it, and the copy of a view as CSV, last, as it
// takes up the views the others made.
QString WebPageWriter::PageScript() const {
    QString script;
    if (IsFormat(ListFormat::NoSubdirectories) || IsFormat(ListFormat::IncludeSubdirectories) ||
        IsFormat(ListFormat::DirectoryView))
        script = QStringLiteral("<script>\n") + WebPageSortScript() + WebPageCsvScript();
    if (IsFormat(ListFormat::IncludeSubdirectories))
        script += QStringLiteral("</script>\n<script>\n");
    if (!IsFormat(ListFormat::NoSubdirectories) && !IsFormat(ListFormat::DirectoryView)) {
        const QString& drawing = IsFormat(ListFormat::TreeStyle)      ? WebPageTreeScript()
                                 : IsFormat(ListFormat::FullPathList) ? WebPagePathScript()
                                                                      : WebPageEverywhereScript();
        if (script.isEmpty())
            script = QStringLiteral("<script>\n");
        script += QStringLiteral("(function(){") + WebPageWindowScript() + drawing +
                  QStringLiteral("})();\n");
        if (!IsFormat(ListFormat::IncludeSubdirectories))
            script += WebPageCsvScript();
    }
    return script + QStringLiteral("</script>");
}

int WebPageWriter::ShownFileColumns() const {
    int shown = 0;
    for (const bool column : context_.settings.FShow)
        shown += column ? 1 : 0;
    return shown + static_cast<int>(moreColumns_.size());
}

// The size units in their order, for the sort script to read sizes by.
QString WebPageWriter::SizeUnits() const {
    QString units;
    for (const int unit : kUnitMessages)
        units += context_.messages.msg(unit) + u'|';
    return units + QStringLiteral("Tb");
}

QString WebPageWriter::FileHeadsRow(const QString& dataBlock, std::size_t rows) const {
    const MessageTable& messages = context_.messages;
    const QString units = SizeUnits();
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

// The directory view's heads, sortable; drawn from data, the table names
// its data block, and each number column where its values stand in a data
// row.
QString WebPageWriter::DirectoryHeadsRow(const QString& dataBlock, std::size_t rows) const {
    const MessageTable& messages = context_.messages;
    const bool drawn = !dataBlock.isEmpty();
    QString row = drawn ? QStringLiteral("<table class=\"dirs sortable data\" data-rows=\"") +
                              dataBlock + QStringLiteral("\" data-cells=\"") +
                              QString::number(kDirDataCells) +
                              QStringLiteral("\" aria-rowcount=\"") + QString::number(rows + 1)
                        : QStringLiteral("<table class=\"dirs sortable\" data-units=\"") +
                              HtmlText(SizeUnits());
    row += QStringLiteral("\" data-hint=\"") + HtmlText(messages.msg(kMsgSortHint)) +
           QStringLiteral("\">\n<thead><tr><th data-kind=\"text\">") +
           HtmlText(messages.msg(kMsgDirectoryHead)) + QStringLiteral("</th>");
    for (int column = 0; column < kDirColumnCount; ++column) {
        if (!context_.settings.TShow[column])
            continue;
        const auto at = static_cast<std::size_t>(column);
        row += drawn ? QStringLiteral("<th data-kind=\"size\" data-at=\"") +
                           QString::number(kDirDataValues + column) + u'"'
                     : QStringLiteral("<th data-kind=\"") + QLatin1StringView(kDirKinds[at]) + u'"';
        row += QStringLiteral(" class=\"n\">") + HtmlText(messages.msg(kDirHeads[column])) +
               QStringLiteral("</th>");
    }
    row += drawn ? QStringLiteral("<th data-kind=\"size\" data-at=\"2\" class=\"share\">")
                 : QStringLiteral("<th data-kind=\"count\">");
    return row + HtmlText(messages.msg(kMsgShareHead)) +
           QStringLiteral("</th></tr></thead>\n<tbody>");
}

QString WebPageWriter::TreeHeadsRow(const QString& dataBlock) const {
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
    // A tree drawn from data names its data block and the deepest level
    // whose folders start open.
    const QString data = dataBlock.isEmpty() ? QString()
                                             : QStringLiteral("\" data-rows=\"") + dataBlock +
                                                   QStringLiteral("\" data-open-to=\"") +
                                                   QString::number(context_.settings.SubLevel);
    return QStringLiteral("<div class=\"tree\" style=\"--cols:") + widths.trimmed() + data +
           QStringLiteral("\">\n<div class=\"r h\">") + heads + QStringLiteral("</div>");
}

void WebPageWriter::WriteFolderHeading(const QString& folderPath) {
    Lines(QStringLiteral("<section>\n<h2><span class=\"label\">") +
          HtmlText(context_.messages.msg(kMsgFolderHeading)) + QStringLiteral("</span> <bdi>") +
          IsolatedHtmlText(folderPath) + QStringLiteral("</bdi></h2>"));
    folderBytes_ = WebLinkPathBytes(folderPath);
    if (IsFormat(ListFormat::TreeStyle)) {
        Line(TreeTools());
        ++folderNumber_;
        heldRows_.clear();
        dataBlockOpen_ = false;
        treeOpen_ = true;
        return;
    }
    ++folderNumber_;
    heldRows_.clear();
    dataBlockOpen_ = false;
}

// The tree's buttons, its search box and its choice of entries, shown by
// the script, which alone can make them work.
QString WebPageWriter::TreeTools() const {
    const MessageTable& messages = context_.messages;
    const QString search = HtmlText(messages.msg(kMsgTreeSearch));
    QString tools =
        QStringLiteral("<p class=\"tools\" hidden><button type=\"button\" data-open=\"1\">") +
        HtmlText(messages.msg(kMsgExpandAll)) +
        QStringLiteral("</button> <button type=\"button\" data-open=\"0\">") +
        HtmlText(messages.msg(kMsgCollapseAll)) +
        QStringLiteral("</button> <input type=\"search\" class=\"find\" aria-label=\"") + search +
        QStringLiteral("\" placeholder=\"") + search + QStringLiteral("\"> ");
    return tools + KindsChoice() + QStringLiteral("</p>");
}

// The choice of the entries a search shows; the value of each choice is
// what the script keeps: both, files, folders.
QString WebPageWriter::KindsChoice() const {
    const MessageTable& messages = context_.messages;
    QString choice = QStringLiteral("<select class=\"kinds\" aria-label=\"") +
                     HtmlText(messages.msg(kMsgEntriesShown)) + QStringLiteral("\">");
    constexpr std::array<std::pair<const char*, int>, 3> kinds = {
        {{"", kMsgFilesAndFolders}, {"f", kMsgFilesOnly}, {"d", kMsgFoldersOnly}}};
    for (const auto& [value, message] : kinds) {
        choice += QStringLiteral("<option value=\"") + QLatin1StringView(value) +
                  QStringLiteral("\">") + HtmlText(messages.msg(message)) +
                  QStringLiteral("</option>");
    }
    return choice + QStringLiteral("</select>");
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

// What a listing drawn from data says where it cannot be drawn: with
// scripts off, that they are needed; on paper, where only the rows drawn
// on screen come out, that the PDF kind gives the whole listing.
QString WebPageWriter::DrawnNotes() const {
    const MessageTable& messages = context_.messages;
    return QStringLiteral("<noscript><p class=\"needs\">") +
           HtmlText(messages.msg(kMsgScriptsNeeded)) +
           QStringLiteral("</p></noscript>\n<p class=\"needs paper\">") +
           HtmlText(messages.msg(kMsgPrintedWindow)) + QStringLiteral("</p>");
}

void WebPageWriter::WriteStaticRows() {
    Line(SearchBox());
    Lines(FileHeadsRow());
    for (const FileRecord& entry : heldRows_) {
        Line((IsFolderRecord(entry) ? QStringLiteral("<tr class=\"d\">") : QStringLiteral("<tr>")) +
             FileCells(entry, false, EntryHref(entry)) + QStringLiteral("</tr>"));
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
    AppendDataCells(row, entry, EntryHref(entry));
    Line(row + u']');
    ++dataRows_;
}

// Returns raw text; FileCells does the escaping, and any other caller would have to do the same.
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

QString WebPageWriter::EntryHref(const FileRecord& entry) const {
    if (!links_ || !links_->Enabled())
        return {};
    return links_->Href(JoinedPathBytes(folderBytes_, NameBytes(entry)), IsFolderRecord(entry));
}

// The tree's entries come in depth-first order: the names of the folders
// above an entry are those last seen at each lower level.
QString WebPageWriter::TreeHref(const FileRecord& entry) {
    if (!links_ || !links_->Enabled())
        return {};
    const auto level = static_cast<std::size_t>(std::max<std::int32_t>(entry.Level, 0));
    treeNames_.resize(level + 1);
    treeNames_[level] = NameBytes(entry);
    QByteArray path = folderBytes_;
    for (const QByteArray& name : treeNames_)
        path = JoinedPathBytes(path, name);
    return links_->Href(path, IsFolderRecord(entry));
}

QString WebPageWriter::FileCells(const FileRecord& entry, bool inTree, const QString& href) const {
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
        cells += column == kColName ? LinkedText(value, href)
                                    : HtmlText(column == kColSize ? value.trimmed() : value);
        cells += close;
    }
    for (const MoreColumnInfo* more : moreColumns_) {
        cells += open;
        // Hex digits in a font of even widths read in groups and line up.
        if (more->column == MoreColumn::Checksum)
            cells += QLatin1StringView(" class=\"h\"");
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

// The tree's entries are held until they pass kStaticRowLimit; a larger
// tree is written as data, one row per entry with its level and whether it
// is a folder, and the page's script draws it as a tree grid.
void WebPageWriter::WriteTreeEntry(const FileRecord& entry) {
    if (dataBlockOpen_) {
        WriteTreeDataRow(entry);
        return;
    }
    heldRows_.push_back(entry);
    if (heldRows_.size() <= kStaticRowLimit)
        return;
    Line(QStringLiteral("<script type=\"application/json\" id=\"") + DataBlockId() +
         QStringLiteral("\">["));
    dataBlockOpen_ = true;
    dataRows_ = 0;
    for (const FileRecord& held : heldRows_)
        WriteTreeDataRow(held);
    heldRows_.clear();
    heldRows_.shrink_to_fit();
}

void WebPageWriter::WriteTreeDataRow(const FileRecord& entry) {
    QString row = dataRows_ == 0 ? QStringLiteral("[") : QStringLiteral(",[");
    row += QString::number(std::max<std::int32_t>(entry.Level, 0));
    row += IsFolderRecord(entry) ? QStringLiteral(",1") : QStringLiteral(",0");
    AppendDataCells(row, entry, TreeHref(entry));
    Line(row + u']');
    ++dataRows_;
}

void WebPageWriter::AppendDataCells(QString& row, const FileRecord& entry,
                                    const QString& href) const {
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
    // A link follows the cells, where the scripts look for it.
    if (!href.isEmpty()) {
        row += u',';
        AppendJsonString(row, href);
    }
}

void WebPageWriter::WriteStaticTreeEntry(const FileRecord& entry) {
    const QString href = TreeHref(entry);
    FlushPendingFolder(entry.Level);
    CloseBranchesDownTo(entry.Level);
    if (IsFolderRecord(entry)) {
        pendingFolder_ = entry;
        pendingHref_ = href;
        return;
    }
    Line(QStringLiteral("<div class=\"r f\"") + LevelStyle(entry.Level) + u'>' +
         FileCells(entry, true, href) + QStringLiteral("</div>"));
}

// A folder followed by a deeper entry opens a branch, open when the folder
// lies above the deepest level listed; otherwise it is a row of its own.
void WebPageWriter::FlushPendingFolder(std::int32_t nextLevel) {
    if (!pendingFolder_)
        return;
    const FileRecord folder = std::move(*pendingFolder_);
    pendingFolder_.reset();
    const QString cells = FileCells(folder, true, pendingHref_);
    if (nextLevel <= folder.Level) {
        Line(QStringLiteral("<div class=\"r f d\"") + LevelStyle(folder.Level) + u'>' + cells +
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
    // The levels rise towards the back, because branches at or below a folder's level are closed
    // before it can open its own. With 0, 1 and 2 open, level 1 closes 2, then 1, and keeps 0.
    while (!openBranches_.empty() && openBranches_.back() >= level) {
        Line(QStringLiteral("</details>"));
        openBranches_.pop_back();
    }
}

void WebPageWriter::CloseTree() {
    if (!treeOpen_)
        return;
    treeOpen_ = false;
    if (dataBlockOpen_) {
        Line(QStringLiteral("]</script>"));
        dataBlockOpen_ = false;
        Lines(DrawnNotes());
        Lines(TreeHeadsRow(DataBlockId()));
        Lines(QStringLiteral("</div>\n</section>"));
        return;
    }
    Lines(TreeHeadsRow());
    for (const FileRecord& entry : heldRows_)
        WriteStaticTreeEntry(entry);
    heldRows_.clear();
    FlushPendingFolder(-1);
    CloseBranchesDownTo(-1);
    Lines(QStringLiteral("</div>\n</section>"));
}

// The directory view's folders are held until they pass kStaticRowLimit; a
// longer view is written as data, which the page's script draws a window
// at a time, sorts and searches.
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
    if (dataBlockOpen_) {
        WriteDirectoryDataRow(folder, share);
        return;
    }
    heldDirs_.emplace_back(index, share);
    if (heldDirs_.size() <= kStaticRowLimit)
        return;
    Line(QStringLiteral("<script type=\"application/json\" id=\"") + DataBlockId() +
         QStringLiteral("\">["));
    dataBlockOpen_ = true;
    dataRows_ = 0;
    for (const auto& [held, heldShare] : heldDirs_)
        WriteDirectoryDataRow(records[static_cast<std::size_t>(held)], heldShare);
    heldDirs_.clear();
    heldDirs_.shrink_to_fit();
}

// The texts of a folder's shown number columns, in their order.
QStringList WebPageWriter::DirectoryTexts(const DirRecord& folder) const {
    const QLocale& locale = context_.locale;
    const std::array<QString (*)(const DirRecord&, const QLocale&, const SizeFormatter&),
                     kDirColumnCount>
        texts = {[](const DirRecord& f, const QLocale& l, const SizeFormatter&) {
                     return WithAsciiDigits(l.toString(static_cast<qint64>(f.Files)));
                 },
                 [](const DirRecord& f, const QLocale&, const SizeFormatter& s) {
                     return s.FormatSize(f.Size);
                 },
                 [](const DirRecord& f, const QLocale& l, const SizeFormatter&) {
                     return WithAsciiDigits(l.toString(static_cast<qint64>(f.TotalFiles)));
                 },
                 [](const DirRecord& f, const QLocale&, const SizeFormatter& s) {
                     return s.FormatSize(f.TotalSize);
                 }};
    QStringList shown;
    for (int column = 0; column < kDirColumnCount; ++column) {
        if (context_.settings.TShow[column])
            shown.append(texts[static_cast<std::size_t>(column)](folder, locale, *sizes_));
    }
    return shown;
}

QString WebPageWriter::ShareText(double share) const {
    return WithAsciiDigits(context_.locale.toString(share, 'f', 1));
}

QString WebPageWriter::DirectoryRow(const DirRecord& folder, double share) const {
    QString row = QStringLiteral("<tr><td") + LevelStyle(folder.Level) + u'>' +
                  HtmlText(folder.Name) + QStringLiteral("</td>");
    for (const QString& text : DirectoryTexts(folder))
        row += QStringLiteral("<td class=\"n\">") + HtmlText(text) + QStringLiteral("</td>");
    row += QStringLiteral("<td class=\"share\"><span class=\"bar\"><span style=\"width:") +
           QString::number(share, 'f', 1) + QStringLiteral("%\"></span></span><span class=\"p\">") +
           HtmlText(ShareText(share)) + QStringLiteral("&nbsp;%</span></td></tr>");
    return row;
}

// One folder as data: a place kept for the folder mark of the file tables,
// its level, its share and its four numbers to sort by, then the texts of
// its shown columns as the table shows them.
void WebPageWriter::WriteDirectoryDataRow(const DirRecord& folder, double share) {
    QString row = dataRows_ == 0 ? QStringLiteral("[0,") : QStringLiteral(",[0,");
    row += QString::number(std::max<std::int32_t>(folder.Level, 0)) + u',' +
           QString::number(share, 'f', 1);
    for (const double value :
         {static_cast<double>(folder.Files), static_cast<double>(folder.Size),
          static_cast<double>(folder.TotalFiles), static_cast<double>(folder.TotalSize)}) {
        row += u',';
        row += QString::number(value, 'f', 0);
    }
    row += u',';
    AppendJsonString(row, ListingText(folder.Name));
    for (const QString& text : DirectoryTexts(folder)) {
        row += u',';
        AppendJsonString(row, text.trimmed());
    }
    row += u',';
    AppendJsonString(row, ShareText(share) + QStringLiteral("\u00a0%"));
    Line(row + u']');
    ++dataRows_;
}

void WebPageWriter::CloseDirectoryView() {
    if (dataBlockOpen_) {
        Line(QStringLiteral("]</script>"));
        dataBlockOpen_ = false;
        Lines(DrawnNotes());
        Line(SearchBox());
        Line(QStringLiteral("<div class=\"win\" tabindex=\"0\">"));
        Lines(DirectoryHeadsRow(DataBlockId(), dataRows_));
        Lines(QStringLiteral("</tbody>\n</table>\n</div>"));
        return;
    }
    Line(SearchBox());
    Lines(DirectoryHeadsRow());
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    for (const auto& [index, share] : heldDirs_)
        Line(DirectoryRow(records[static_cast<std::size_t>(index)], share));
    heldDirs_.clear();
    Lines(QStringLiteral("</tbody>\n</table>"));
}

void WebPageWriter::WriteFolderSummary(const QString& summaryLine) {
    const bool drawn = dataBlockOpen_;
    if (drawn) {
        Line(QStringLiteral("]</script>"));
        Lines(DrawnNotes());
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

// The paths are held until they pass kStaticRowLimit; a longer list is
// written as data, which the page's script draws a window at a time.
void WebPageWriter::WriteFullPathEntry(const QString& folder, const FileRecord& entry) {
    pathHref_ = links_ && links_->Enabled()
                    ? links_->Href(JoinedPathBytes(WebLinkPathBytes(folder), NameBytes(entry)),
                                   IsFolderRecord(entry))
                    : QString();
    FileListingWriter::WriteFullPathEntry(folder, entry);
}

void WebPageWriter::WriteFullPathLine(const QString& fullPath) {
    if (dataBlockOpen_) {
        WritePathDataRow(fullPath, pathHref_);
        return;
    }
    heldPaths_.emplace_back(fullPath, pathHref_);
    if (heldPaths_.size() <= kStaticRowLimit)
        return;
    folderNumber_ = 1;
    Line(QStringLiteral("<script type=\"application/json\" id=\"") + DataBlockId() +
         QStringLiteral("\">["));
    dataBlockOpen_ = true;
    dataRows_ = 0;
    for (const auto& [path, href] : heldPaths_)
        WritePathDataRow(path, href);
    heldPaths_.clear();
    heldPaths_.shrink_to_fit();
}

// A path, or a path and its link.
void WebPageWriter::WritePathDataRow(const QString& fullPath, const QString& href) {
    QString row = dataRows_ == 0 ? QString() : QStringLiteral(",");
    if (href.isEmpty()) {
        AppendJsonString(row, ListingText(fullPath));
    } else {
        row += u'[';
        AppendJsonString(row, ListingText(fullPath));
        row += u',';
        AppendJsonString(row, href);
        row += u']';
    }
    Line(row);
    ++dataRows_;
}

QString WebPageWriter::PathSearchBox() const {
    const QString label = HtmlText(context_.messages.msg(kMsgPathSearch));
    return QStringLiteral("<input type=\"search\" class=\"find\" hidden aria-label=\"") + label +
           QStringLiteral("\" placeholder=\"") + label + QStringLiteral("\">");
}

void WebPageWriter::ClosePathList() {
    if (dataBlockOpen_) {
        Line(QStringLiteral("]</script>"));
        dataBlockOpen_ = false;
        Lines(DrawnNotes());
        Line(PathSearchBox());
        Line(QStringLiteral("<div class=\"win\" tabindex=\"0\"><ul class=\"paths\" data-rows=\"") +
             DataBlockId() + QStringLiteral("\"></ul></div>"));
        return;
    }
    if (heldPaths_.empty())
        return;
    Line(PathSearchBox());
    Line(QStringLiteral("<ul class=\"paths\">"));
    for (const auto& [path, href] : heldPaths_)
        Line(QStringLiteral("<li>") + LinkedText(path, href) + QStringLiteral("</li>"));
    heldPaths_.clear();
    Line(QStringLiteral("</ul>"));
}

void WebPageWriter::WriteClosingBreak() {
    if (IsFormat(ListFormat::TreeStyle))
        CloseTree();
    else if (IsFormat(ListFormat::DirectoryView))
        CloseDirectoryView();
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
    if (IsFormat(ListFormat::FullPathList))
        ClosePathList();
    Lines(QStringLiteral("</main>\n</body>\n</html>"));
    FileListingWriter::FinishListing();
}

}  // namespace zorvel
