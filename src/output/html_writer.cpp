// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/html_writer.h"

#include <array>

#include "output/more_columns.h"
#include "output/output_texts.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/text.h"

namespace zorvel {

namespace {

// Turns a listing into one HTML page, written line by line. StartListing chooses the columns,
// builds the heads row that the folder tables share and writes the start of the page, so the row
// methods depend on it having run. A folder heading leaves its table open for the file rows, and
// the folder summary or the closing break ends it; the directory view has its table opened by
// StartListing instead. Heads and rows test the same settings in the same order, which keeps each
// cell under its head.
constexpr std::array<int, kFileColumnCount> kFileHeads = {kMsgNameHead, kMsgShortNameHead,
                                                          kMsgSizeHead, kMsgDateHead, kMsgAttrHead};
constexpr std::array<int, kDirColumnCount> kDirHeads = {kMsgFilesHead, kMsgDirSizeHead,
                                                        kMsgTotalFilesHead, kMsgTotalSizeHead};

// The indent of a tree-style or directory-view row: three spaces a level.
QString Indent(std::int32_t level) {
    // Level 2 gives six non-breaking spaces. The result is already markup, so callers add it
    // outside the escaping calls, which would turn each entity into visible text.
    return RepeatText(3 * level, QStringLiteral("&nbsp;"));
}

}  // namespace

HtmlWriter::HtmlWriter(OutputContext context) : FileListingWriter(std::move(context)) {}

void HtmlWriter::StartListing() {
    sizes_.emplace(context_.messages, context_.locale);
    moreColumns_ = ShownMoreColumns(context_.settings);
    // Reads moreColumns_, so it has to come after the line that fills it; otherwise the heads
    // would lack the additional columns or show those of an earlier listing.
    fileHeadsRow_ = FileHeadsRow();
    if (!OpenOutput())
        return;
    Line(QStringLiteral("<html><head><meta charset=\"utf-8\"><title>"));
    // The header is expanded for the title and again for the heading, as
    // each reads the clock on its own.
    Line(HtmlText(ExpandHeaderFooter(context_, true)));
    Line(QStringLiteral("</title></head><body>"));
    Line(QStringLiteral("<font face=\"") + HtmlText(context_.settings.FontName) +
         QStringLiteral("\">"));
    if (!IsFormat(ListFormat::FullPathList)) {
        Line(QStringLiteral("<h3>") + HtmlText(ExpandHeaderFooter(context_, true)) +
             QStringLiteral("</h3>"));
    }
    // The directory view gets one heads row for the whole page; file tables get theirs with each
    // folder heading.
    if (IsFormat(ListFormat::DirectoryView))
        Line(DirectoryHeadsRow());
}

// The loop index selects both the setting and the message, so the order of kFileHeads must match
// the kCol constants that WriteFileLine uses on FShow. The cells have no end tags, which HTML
// allows.
QString HtmlWriter::FileHeadsRow() const {
    QString row = QStringLiteral("<table cellpadding=3><tr>");
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (context_.settings.FShow[column])
            row += QStringLiteral("<th>") + HtmlText(context_.messages.msg(kFileHeads[column]));
    }
    for (const MoreColumnInfo* more : moreColumns_)
        row += QStringLiteral("<th>") + HtmlText(context_.messages.msg(more->head));
    return row + QStringLiteral("</tr>");
}

QString HtmlWriter::DirectoryHeadsRow() const {
    QString row = QStringLiteral("<table cellpadding=3><tr><th>") +
                  HtmlText(context_.messages.msg(kMsgDirectoryHead));
    for (int column = 0; column < kDirColumnCount; ++column) {
        if (context_.settings.TShow[column])
            row += QStringLiteral("<th>") + HtmlText(context_.messages.msg(kDirHeads[column]));
    }
    return row + QStringLiteral("</tr>");
}

void HtmlWriter::WriteFolderHeading(const QString& folderPath) {
    Line(QStringLiteral("<h4>") + HtmlText(context_.messages.msg(kMsgFolderHeading)) + u' ' +
         IsolatedHtmlText(folderPath) + QStringLiteral("</h4>"));
    Line(fileHeadsRow_);
}

void HtmlWriter::WriteFileLine(const FileRecord& entry) {
    const auto& shown = context_.settings.FShow;
    QString row = QStringLiteral("<tr>");
    if (shown[kColName]) {
        row += QStringLiteral("<td>");
        if (IsFormat(ListFormat::TreeStyle))
            row += Indent(entry.Level);
        row += IsolatedHtmlText(entry.Name);
    }
    if (shown[kColShortName])
        row += QStringLiteral("<td>") + IsolatedHtmlText(entry.ShortName);
    if (shown[kColSize])
        row += QStringLiteral("<td>") + HtmlText(Texts().Size(entry));
    if (shown[kColDate])
        row += QStringLiteral("<td>") + HtmlText(Texts().Date(entry));
    if (shown[kColAttributes])
        row += QStringLiteral("<td>") + HtmlText(RecordTexts::Attributes(entry));
    for (const MoreColumnInfo* more : moreColumns_)
        row += QStringLiteral("<td>") + HtmlText(more->text(entry, Texts()));
    Line(row + QStringLiteral("</tr>"));
}

void HtmlWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    // sizes_ is empty until StartListing has run and is dereferenced below. An index outside the
    // records writes no row.
    if (!sizes_ || index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    const auto& shown = context_.settings.TShow;
    const QLocale& locale = context_.locale;
    // The name cell is not optional, just as DirectoryHeadsRow writes its head without a test;
    // making only one of them optional would shift the columns.
    QString row = QStringLiteral("<tr><td>") + Indent(folder.Level) + IsolatedHtmlText(folder.Name);
    if (shown[kColFiles])
        row += QStringLiteral("<td>") +
               WithAsciiDigits(locale.toString(static_cast<qint64>(folder.Files)));
    if (shown[kColDirSize])
        row += QStringLiteral("<td>") + HtmlText(sizes_->FormatSize(folder.Size));
    if (shown[kColTotalFiles])
        row += QStringLiteral("<td>") +
               WithAsciiDigits(locale.toString(static_cast<qint64>(folder.TotalFiles)));
    if (shown[kColTotalSize])
        row += QStringLiteral("<td>") + HtmlText(sizes_->FormatSize(folder.TotalSize));
    Line(row + QStringLiteral("</tr>"));
}

// An empty row sets the summary off from the files, and the summary sits in the second cell behind
// a narrow indent. The last piece ends the table that WriteFolderHeading opened.
void HtmlWriter::WriteFolderSummary(const QString& summaryLine) {
    Line(QStringLiteral("<tr><td>&nbsp;</tr>"));
    Line(QStringLiteral("<tr><td>&nbsp;&nbsp;&nbsp;<td>") + HtmlText(summaryLine) +
         QStringLiteral("</tr></table><br>"));
}

void HtmlWriter::WriteFullPathLine(const QString& fullPath) {
    Line(IsolatedHtmlText(fullPath) + QStringLiteral("<br>"));
}

void HtmlWriter::WriteClosingBreak() {
    Line(QStringLiteral("</table><br>"));
}

void HtmlWriter::WriteTotalsLine(const QString& line) {
    Line(HtmlText(line) + QStringLiteral("<br>"));
}

void HtmlWriter::WriteFreeSpaceLine(const QString& line) {
    Line(HtmlText(line) + QStringLiteral("<br>"));
}

}  // namespace zorvel
