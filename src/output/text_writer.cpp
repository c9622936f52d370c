// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/text_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "output/more_columns.h"
#include "output/output_texts.h"
#include "settings/message_ids.h"
#include "util/display_cells.h"
#include "util/locale_format.h"
#include "util/text.h"

namespace zorvel {

namespace {

// Field widths of the file view; each field after the name has two spaces
// in front of it.
constexpr int kShortNameWidth = 12;
constexpr int kSizeWidth = 8;
constexpr int kDateWidth = 16;
constexpr int kAttrWidth = 5;
constexpr int kFieldGap = 2;
// Each number column of the directory view.
constexpr int kNumberWidth = 10;
// The shortening keeps W - 3 and W / 3 - 3 characters, and the folder head
// of the directory view should fit whole: below 9 that breaks.
constexpr int kMinNameWidth = 9;
// Spaces of indentation per level below the listed folder.
constexpr int kIndentPerLevel = 3;
// A block of this many lines or more is made by the line makers.
constexpr std::size_t kLinesForMakers = 8192;

const QString kEllipsis = QStringLiteral("...");
const QString kGap = QStringLiteral("  ");

void AppendSpaces(QString& line, qsizetype count) {
    if (count > 0)
        line.resize(line.size() + count, u' ');
}

// Widths are display cells (see DisplayCells): a wide character takes two
// and a mark none, so that the columns stay in line on a terminal.

// text cut or padded with spaces to exactly width cells.
void AppendLeftAligned(QString& line, const QString& text, qsizetype width) {
    const qsizetype cells = DisplayCells(text);
    if (cells > width) {
        const QStringView kept = LeftCells(text, width);
        line += kept;
        AppendSpaces(line, width - DisplayCells(kept));
        return;
    }
    line += text;
    AppendSpaces(line, width - cells);
}

// text right-aligned in width cells; a longer text keeps its end.
void AppendRightAligned(QString& line, QStringView text, qsizetype width) {
    const qsizetype cells = DisplayCells(text);
    const QStringView kept = cells > width ? RightCells(text, width) : text;
    AppendSpaces(line, width - (cells > width ? DisplayCells(kept) : cells));
    line += kept;
}

void AppendSpaces(std::string& line, qsizetype count) {
    if (count > 0)
        line.append(static_cast<std::size_t>(count), ' ');
}

void AppendUtf8(std::string& line, QStringView text) {
    const QByteArray bytes = text.toUtf8();
    line.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The cells of text, whose chars characters AppendListingUtf8 has just
// appended to line from start on: as many bytes as characters are ASCII
// only, the common case, which needs no look at the text.
qsizetype AppendedCells(const std::string& line, std::size_t start, qsizetype chars,
                        const QString& text) {
    if (line.size() - start == static_cast<std::size_t>(chars))
        return chars;
    return DisplayCells(text);
}

// ListingText(text) cut or padded with spaces to exactly width cells.
void AppendLeftAligned(std::string& line, const QString& text, qsizetype width) {
    const std::size_t start = line.size();
    const qsizetype cells = AppendedCells(line, start, AppendListingUtf8(line, text), text);
    if (cells <= width) {
        AppendSpaces(line, width - cells);
        return;
    }
    line.resize(start);
    const QString shown = ListingText(text);
    const QStringView kept = LeftCells(shown, width);
    AppendUtf8(line, kept);
    AppendSpaces(line, width - DisplayCells(kept));
}

// A name that holds right-to-left letters, shortened or padded to exactly
// width cells after indent spaces, between the marks of a bidirectional
// isolate (IsolatedText), so that it cannot draw the columns beside it into
// its order. The marks take no cell.
void AppendNameCells(std::string& line, qsizetype indent, const QString& name, qsizetype width) {
    const QString shown = ListingText(name);
    const QString fitted = indent + DisplayCells(shown) <= width
                               ? QString(indent, u' ') + shown
                               : ShortenName(QString(indent, u' ') + shown, width);
    AppendUtf8(line, IsolatedText(fitted));
    AppendSpaces(line, width - DisplayCells(fitted));
}

// ListingText(text) right-aligned in width cells; a longer text keeps its
// end.
void AppendRightAligned(std::string& line, const QString& text, qsizetype width) {
    const std::size_t start = line.size();
    const qsizetype cells = AppendedCells(line, start, AppendListingUtf8(line, text), text);
    if (cells <= width) {
        line.insert(start, static_cast<std::size_t>(width - cells), ' ');
        return;
    }
    line.resize(start);
    const QString shown = ListingText(text);
    const QStringView kept = RightCells(shown, width);
    AppendSpaces(line, width - DisplayCells(kept));
    AppendUtf8(line, kept);
}

// A column head right-aligned in width characters; a longer head keeps
// its start, which says what the column holds.
void AppendRightAlignedHead(QString& line, const QString& head, qsizetype width) {
    const qsizetype cells = DisplayCells(head);
    if (cells > width) {
        AppendLeftAligned(line, head, width);
        return;
    }
    AppendSpaces(line, width - cells);
    line += head;
}

}  // namespace

int OtherColumnsWidth(const Settings& settings) {
    if (settings.Format == ListFormat::DirectoryView)
        return kNumberWidth *
               static_cast<int>(std::count(settings.TShow.begin(), settings.TShow.end(), true));
    const std::array<int, kFileColumnCount> columnWidths = {0, kShortNameWidth, kSizeWidth,
                                                            kDateWidth, kAttrWidth};
    int width = 0;
    for (int column = kColShortName; column < kFileColumnCount; ++column) {
        if (settings.FShow[column])
            width += kFieldGap + columnWidths[column];
    }
    for (const MoreColumnInfo* more : ShownMoreColumns(settings))
        width += kFieldGap + MoreColumnWidth(*more, settings);
    return width;
}

int SmallestTextWidth(const Settings& settings) {
    return kMinNameWidth + OtherColumnsWidth(settings);
}

int NameWidthFor(const Settings& settings) {
    // 64 bits, so that no TextWidth can overflow the subtraction.
    const std::int64_t width =
        static_cast<std::int64_t>(settings.TextWidth) - OtherColumnsWidth(settings);
    // A TextWidth too small for the shown columns is treated as the smallest
    // one that leaves a usable name column; those lines are then longer than
    // TextWidth.
    const std::int64_t widest = kLargestTextWidth - OtherColumnsWidth(settings);
    return static_cast<int>(std::clamp<std::int64_t>(width, kMinNameWidth, widest));
}

QString ShortenName(const QString& text, int width) {
    if (DisplayCells(text) <= width)
        return text;
    // A dot never belongs to a surrogate pair, so cutting at it is safe.
    const int dot = LastPos(text, QStringLiteral("."));
    const QString head = dot > 0 ? text.left(dot - 1) : text;
    QString extension = dot > 0 ? text.mid(dot - 1) : QString();
    const double third = width / 3.0;
    if (static_cast<double>(DisplayCells(extension)) > third) {
        const auto kept = std::max<qsizetype>(0, std::lround(third - 3));
        extension = LeftCells(extension, kept).toString() + kEllipsis;
    }
    const qsizetype headCells =
        std::max<qsizetype>(0, width - DisplayCells(extension) - kEllipsis.size());
    return LeftCells(head, headCells).toString() + kEllipsis + extension;
}

TextWriter::TextWriter(OutputContext context)
    : FileListingWriter(std::move(context)), sizes_(context_.messages, context_.locale) {}

QString TextWriter::Message(int number) const {
    return ListingText(context_.messages.msg(number));
}

void TextWriter::StartListing() {
    tabbed_ = context_.target.Kind == OutputKind::TabText;
    if (!OpenOutput())
        return;
    if (!IsFormat(ListFormat::FullPathList)) {
        Line(ListingText(ExpandHeaderFooter(context_, true)));
        EndLine();
        EndLine();
    }
    nameWidth_ = NameWidthFor(context_.settings);
    moreColumns_ = ShownMoreColumns(context_.settings);
    if (IsFormat(ListFormat::DirectoryView)) {
        Line(MakeDirectoryHeads());
        EndLine();
    } else {
        fileHeads_ = MakeFileHeads();
    }
}

void TextWriter::EndField(QString& line, qsizetype fieldStart) const {
    if (!tabbed_)
        return;
    qsizetype end = line.size();
    while (end > fieldStart && line[end - 1] == u' ')
        --end;
    line.truncate(end);
    qsizetype begin = fieldStart;
    while (begin < end && line[begin] == u' ')
        ++begin;
    line.remove(fieldStart, begin - fieldStart);
    line += u'\t';
}

void TextWriter::AppendNameColumn(QString& line, std::int32_t level, const QString& name) const {
    const qsizetype start = line.size();
    const qsizetype indent = kIndentPerLevel * static_cast<qsizetype>(std::max(level, 0));
    // The indentation counts against the width and may be cut away too.
    const QString fitted = indent + DisplayCells(name) <= nameWidth_
                               ? QString(indent, u' ') + name
                               : ShortenName(QString(indent, u' ') + name, nameWidth_);
    line += IsolatedText(fitted);
    AppendSpaces(line, nameWidth_ - DisplayCells(QStringView(line).mid(start)));
}

QString TextWriter::MakeFileHeads() const {
    QString line;
    qsizetype start = 0;
    if (Shows(kColName)) {
        AppendLeftAligned(line, Message(kMsgNameHead), nameWidth_);
        EndField(line, start);
    }
    if (Shows(kColShortName)) {
        start = line.size();
        line += kGap;
        AppendLeftAligned(line, Message(kMsgShortNameHead), kShortNameWidth);
        EndField(line, start);
    }
    if (Shows(kColSize)) {
        start = line.size();
        line += kGap;
        AppendRightAligned(line, Message(kMsgSizeHead), kSizeWidth);
        EndField(line, start);
    }
    if (Shows(kColDate)) {
        start = line.size();
        line += kGap;
        AppendLeftAligned(line, Message(kMsgDateHead), kDateWidth);
        EndField(line, start);
    }
    if (Shows(kColAttributes)) {
        line += kGap;
        // Fixed columns fit it to the attribute letters below it, so that
        // the heads line is as wide as the rows.
        if (tabbed_)
            line += Message(kMsgAttrHead);
        else
            AppendLeftAligned(line, Message(kMsgAttrHead), kAttrWidth);
    }
    for (const MoreColumnInfo* more : moreColumns_) {
        if (tabbed_) {
            if (!line.isEmpty() && !line.endsWith(u'\t'))
                line += u'\t';
            line += Message(more->head);
            continue;
        }
        line += kGap;
        const int width = MoreColumnWidth(*more, context_.settings);
        if (more->rightAligned)
            AppendRightAlignedHead(line, Message(more->head), width);
        else
            AppendLeftAligned(line, Message(more->head), width);
    }
    return line;
}

QString TextWriter::MakeDirectoryHeads() const {
    // In fixed columns each head takes its column's width, as the rows below
    // it do, so that a head of any length in any language keeps the columns
    // in line: the folder head fills the name column, the others stand
    // right-aligned over their numbers. Tab-delimited heads are whole.
    QString line;
    if (tabbed_)
        line += Message(kMsgDirectoryHead);
    else
        AppendLeftAligned(line, Message(kMsgDirectoryHead), nameWidth_);
    EndField(line, 0);
    const struct {
        DirColumn column;
        int message;
    } heads[] = {{kColFiles, kMsgFilesHead},
                 {kColDirSize, kMsgDirSizeHead},
                 {kColTotalFiles, kMsgTotalFilesHead},
                 {kColTotalSize, kMsgTotalSizeHead}};
    for (const auto& head : heads) {
        if (!Shows(head.column))
            continue;
        const qsizetype start = line.size();
        if (tabbed_)
            line += Message(head.message);
        else
            AppendRightAlignedHead(line, Message(head.message), kNumberWidth);
        EndField(line, start);
    }
    return line;
}

void TextWriter::WriteFolderHeading(const QString& folderPath) {
    EndLine();
    Line(Message(kMsgFolderHeading) + u' ' + IsolatedText(ListingText(folderPath)));
    EndLine();
    Line(fileHeads_);
    EndLine();
}

// The file lines, the bulk of a listing, are made in UTF-8 in one buffer
// that each line reuses.
void TextWriter::WriteFileLine(const FileRecord& entry) {
    fileLine_.clear();
    AppendFileLine(fileLine_, entry, Texts());
    Utf8Line(fileLine_);
}

// A large block's lines are made by the line makers, when the run has
// threads for them, and written here in their order.
void TextWriter::WriteFileLines(std::span<const FileRecord> entries,
                                std::span<const std::int32_t> order) {
    if (context_.lineThreads <= 0 || order.size() < kLinesForMakers) {
        ListingWriter::WriteFileLines(entries, order);
        return;
    }
    if (!lineMakers_)
        lineMakers_ = std::make_unique<LineMakers>(context_.lineThreads);
    // Each chunk has texts of its own, which keep their last texts; the
    // conversion of the dates is shared.
    const std::shared_ptr<const LocalTimes> times = Texts().Times();
    const auto make = [&](std::size_t begin, std::size_t end, std::string& text) {
        const RecordTexts texts(context_.messages, context_.locale, context_.listing.DatePattern,
                                times);
        std::string line;
        for (std::size_t i = begin; i < end; ++i) {
            line.clear();
            AppendFileLine(line, entries[order[i]], texts);
            text += line;
            text += kUtf8LineEnd;
        }
    };
    std::size_t written = 0;
    const auto take = [&](std::string_view text, std::size_t lines) {
        Utf8Lines(text);
        for (std::size_t i = 0; i < lines; ++i)
            KeepAliveStep(written);
        return !Status().Failed();
    };
    lineMakers_->Run(order.size(), make, take);
}

void TextWriter::AppendFileLine(std::string& line, const FileRecord& entry,
                                const RecordTexts& texts) const {
    if (Shows(kColName)) {
        if (tabbed_) {
            if (HoldsRightToLeft(entry.Name))
                AppendUtf8(line, IsolatedText(ListingText(entry.Name)));
            else
                AppendListingUtf8(line, entry.Name);
            EndField(line, 0);
        } else {
            const bool tree = IsFormat(ListFormat::TreeStyle);
            AppendNameColumn(line, tree ? entry.Level : 0, entry.Name);
        }
    }
    if (Shows(kColShortName)) {
        line += "  ";
        const std::size_t start = line.size();
        if (HoldsRightToLeft(entry.ShortName.get()))
            AppendNameCells(line, 0, entry.ShortName, kShortNameWidth);
        else
            AppendLeftAligned(line, entry.ShortName, kShortNameWidth);
        EndField(line, start);
    }
    if (Shows(kColSize)) {
        line += "  ";
        const std::size_t start = line.size();
        AppendRightAligned(line, texts.Size(entry), kSizeWidth);
        EndField(line, start);
    }
    if (Shows(kColDate)) {
        line += "  ";
        const std::size_t start = line.size();
        AppendLeftAligned(line, texts.Date(entry), kDateWidth);
        EndField(line, start);
    }
    if (Shows(kColAttributes)) {
        line += "  ";
        AppendListingUtf8(line, RecordTexts::Attributes(entry));
    }
    if (!moreColumns_.empty())
        AppendMoreColumns(line, entry, texts);
}

// The more columns follow the attributes; in tab-delimited output the
// attributes field, which ends a line of the five, gets its tab first.
void TextWriter::AppendMoreColumns(std::string& line, const FileRecord& entry,
                                   const RecordTexts& texts) const {
    if (tabbed_ && !line.empty() && line.back() != '\t')
        line += '\t';
    for (const MoreColumnInfo* more : moreColumns_) {
        const QString value = more->text(entry, texts);
        if (tabbed_) {
            AppendListingUtf8(line, value);
            line += '\t';
            continue;
        }
        line += "  ";
        const int width = MoreColumnWidth(*more, context_.settings);
        if (more->rightAligned)
            AppendRightAligned(line, value, width);
        else if (more->shortenInMiddle && DisplayCells(value) > width)
            AppendLeftAligned(line, ShortenName(ListingText(value), width), width);
        else
            AppendLeftAligned(line, value, width);
    }
    // A line ends in its last field's text, as a line of the five does.
    if (tabbed_)
        line.pop_back();
}

void TextWriter::EndField(std::string& line, std::size_t fieldStart) const {
    if (!tabbed_)
        return;
    std::size_t end = line.size();
    while (end > fieldStart && line[end - 1] == ' ')
        --end;
    line.resize(end);
    std::size_t begin = fieldStart;
    while (begin < end && line[begin] == ' ')
        ++begin;
    line.erase(fieldStart, begin - fieldStart);
    line += '\t';
}

void TextWriter::AppendNameColumn(std::string& line, std::int32_t level,
                                  const QString& name) const {
    const std::size_t start = line.size();
    const qsizetype indent = kIndentPerLevel * static_cast<qsizetype>(std::max(level, 0));
    if (HoldsRightToLeft(name)) {
        AppendNameCells(line, indent, name, nameWidth_);
        return;
    }
    line.append(static_cast<std::size_t>(indent), ' ');
    const std::size_t nameStart = line.size();
    const qsizetype cells =
        indent + AppendedCells(line, nameStart, AppendListingUtf8(line, name), name);
    if (cells <= nameWidth_) {
        AppendSpaces(line, nameWidth_ - cells);
        return;
    }
    // The indentation counts against the width and may be cut away too.
    line.resize(start);
    const QString shortened = ShortenName(QString(indent, u' ') + ListingText(name), nameWidth_);
    AppendUtf8(line, shortened);
    AppendSpaces(line, nameWidth_ - DisplayCells(shortened));
}

void TextWriter::AppendCount(QString& line, std::int32_t count) const {
    const qsizetype start = line.size();
    AppendRightAligned(line, WithAsciiDigits(context_.locale.toString(static_cast<qint64>(count))),
                       kNumberWidth);
    EndField(line, start);
}

void TextWriter::AppendSize(QString& line, ByteTotal bytes) const {
    const qsizetype start = line.size();
    AppendRightAligned(line, ListingText(sizes_.FormatSize(bytes)), kNumberWidth);
    EndField(line, start);
}

void TextWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    if (index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    QString line;
    line.reserve(nameWidth_ + 4 * (kNumberWidth + 1));
    AppendNameColumn(line, folder.Level, ListingText(folder.Name));
    EndField(line, 0);
    if (Shows(kColFiles))
        AppendCount(line, folder.Files);
    if (Shows(kColDirSize))
        AppendSize(line, folder.Size);
    if (Shows(kColTotalFiles))
        AppendCount(line, folder.TotalFiles);
    if (Shows(kColTotalSize))
        AppendSize(line, folder.TotalSize);
    Line(line);
}

void TextWriter::WriteFolderSummary(const QString& summaryLine) {
    EndLine();
    Line(ListingText(summaryLine));
    EndLine();
}

void TextWriter::WriteFullPathLine(const QString& fullPath) {
    Line(IsolatedText(ListingText(fullPath)));
}

void TextWriter::WriteClosingBreak() {
    EndLine();
}

void TextWriter::WriteTotalsLine(const QString& line) {
    Line(ListingText(line));
}

void TextWriter::WriteFreeSpaceLine(const QString& line) {
    // An unknown free space still takes its line, left empty.
    Line(ListingText(line));
}

}  // namespace zorvel
