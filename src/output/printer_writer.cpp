// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/printer_writer.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "output/output_texts.h"
#include "scan/find_record.h"
#include "scan/shorten_path.h"
#include "settings/message_ids.h"
#include "util/locale_format.h"
#include "util/text.h"

namespace zorvel {

namespace {

// Lines kept free above the bottom margin line after a body line, and
// before a folder heading.
constexpr int kRoomAfterLine = 4;
constexpr int kRoomBeforeHeading = 10;
// A closing line needs its own line and the footer's below it.
constexpr int kRoomForClosingLine = 2;
// The header's two lines and a continued heading with its heads.
constexpr int kContinuedHeadingLines = 8;
// A page with fewer lines than this between header and footer leaves out
// the blank lines between its parts.
constexpr int kCompactRows = 16;
// The lines a page must hold for the listing to go on at all: the header
// and the empty line below it, then the room a folder heading asks for.
// Less, and every line would start a page of its own.
constexpr int kLeastPageLines = 2 + kRoomBeforeHeading;
constexpr int kIndentPerLevel = 3;
// The narrowest name column the other columns leave, in characters.
constexpr int kNameMinimumCharacters = 16;
// The folder summary stands 20 mm right of the text left edge; with inch
// margins the same 20 mm, as 20 × 56.7/1440 inch.
constexpr double kSummaryIndentMm = 20;
constexpr double kMmInInches = 56.7 / 1440;
// Header and footer are printed at four fifths of the body size.
constexpr double kFrameFontScale = 4.0 / 5.0;

const QString kEllipsis = QStringLiteral("...");
// The MS-DOS name column's width, whole and narrowed.
const QString kShortNameSample = QStringLiteral("XXXXXXXX.XXX");
const QString kGap = QStringLiteral("  ");
const QString kJobNamePrefix = QStringLiteral("Zorvel - ");
// Where the rest of a full path too long for its line goes on.
const QString kWrapIndent = QStringLiteral("    ");

// The printer as the surface on which paths are shortened.
class DeviceMeasure final : public TextMeasure {
  public:
    explicit DeviceMeasure(const PrinterDevice& device) : device_(device) {}
    double TextWidth(const QString& text) const override { return device_.TextWidth(text); }

  private:
    const PrinterDevice& device_;
};

// The length in code units of each prefix of text that ends on a whole
// character: the first character, the first two, ... the whole text.
std::vector<qsizetype> CharacterEnds(const QString& text) {
    std::vector<qsizetype> ends;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ends.push_back(i + 1);
    }
    return ends;
}

}  // namespace

int NearestWhole(double x) {
    constexpr double kLimit = std::numeric_limits<int>::max();
    if (!(std::fabs(x) < kLimit))
        return x < 0 ? -static_cast<int>(kLimit) : static_cast<int>(kLimit);
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(x));
}

PrinterWriter::PrinterWriter(OutputContext context, PrinterDevice& device, DocumentTitle title)
    : ListingWriter(std::move(context)),
      device_(device),
      title_(title),
      sizes_(context_.messages, context_.locale) {}

QString PrinterWriter::Message(int number) const {
    return ListingText(context_.messages.msg(number));
}

// The margins of the settings, each at least as wide as the printer's
// unprintable strip on its side, so that no text falls where the printer
// cannot put it.
double PrinterWriter::MarginLeft() const {
    return std::max<double>(context_.settings.MarginLeft, layout_.offsets.LeftOffset);
}

double PrinterWriter::MarginRight() const {
    return std::max<double>(context_.settings.MarginRight, layout_.offsets.RightOffset);
}

double PrinterWriter::MarginTop() const {
    return std::max<double>(context_.settings.MarginTop, layout_.offsets.TopOffset);
}

double PrinterWriter::MarginBottom() const {
    return std::max<double>(context_.settings.MarginBottom, layout_.offsets.BottomOffset);
}

void PrinterWriter::NoteMovedMargins() {
    const Settings& settings = context_.settings;
    const PrinterOffsets& strips = layout_.offsets;
    const std::pair<float, float> sides[] = {{settings.MarginLeft, strips.LeftOffset},
                                             {settings.MarginRight, strips.RightOffset},
                                             {settings.MarginTop, strips.TopOffset},
                                             {settings.MarginBottom, strips.BottomOffset}};
    QStringList moved;
    for (int side = 0; side < 4; ++side) {
        const auto [margin, strip] = sides[side];
        if (margin >= strip)
            continue;
        moved.append(QString(context_.messages.msg(kMsgFirstMargin + side)).remove(u'&') + u' ' +
                     QString::number(strip, 'f', 1) + QStringLiteral(" mm"));
    }
    if (!moved.isEmpty())
        Notify(Message(kMsgMarginsMoved) + u' ' + moved.join(QStringLiteral(", ")));
}

double PrinterWriter::TextLeft() const {
    return MarginLeft() - layout_.offsets.LeftOffset;
}

double PrinterWriter::TopLine() const {
    return MarginTop() - layout_.offsets.TopOffset;
}

double PrinterWriter::BottomLine() const {
    return printableHeight_ + layout_.offsets.BottomOffset - MarginBottom();
}

bool PrinterWriter::UsesPageCount() const {
    const QString macro = QStringLiteral("%c");
    return context_.settings.Header.contains(macro) || context_.settings.Footer.contains(macro);
}

void PrinterWriter::StartListing() {
    startPage_ = context_.listing.PageNumber;
    replay_.clear();
    folder_.reset();
    context_.listing.PageCount = 0;
    // A page count in the header or footer needs the whole listing laid
    // out before its first page is drawn: the first layout only counts.
    recording_ = UsesPageCount();
    BeginJob();
}

bool PrinterWriter::BeginJob() {
    printing_ = false;
    switch (SetUpPrintJob(context_.settings, device_, layout_.offsets)) {
        case PrinterSetup::Ready:
            break;
        case PrinterSetup::NoPrinter:
            Fail(context_.messages.msg(kMsgNoPrinter));
            return false;
        case PrinterSetup::Unreachable:
            Fail(context_.messages.msg(kMsgSpoolerUnreachable));
            return false;
        case PrinterSetup::TimedOut:
            Fail(context_.messages.msg(kMsgSpoolerTimedOut));
            return false;
    }
    printing_ = true;
    NoteMovedMargins();
    // The first layout of a listing that counts its pages only counts.
    device_.SetDrawing(!recording_);
    device_.SetDocumentName(DocumentName());
    printableWidth_ = device_.PrintableWidth();
    printableHeight_ = device_.PrintableHeight();
    droppedColumns_.clear();
    fileShown_ = context_.settings.FShow;
    moreShown_ = ShownMoreColumns(context_.settings);
    morePlaces_.clear();
    dirShown_ = context_.settings.TShow;
    if (IsFormat(ListFormat::DirectoryView))
        ComputeDirectoryLayout();
    else if (IsFormat(ListFormat::FullPathList))
        layout_.NameWidth = static_cast<float>(LineWidth());
    else
        ComputeFileLayout();
    layout_.LineHeight = static_cast<float>(device_.LineHeight());
    if (!PageHasRoom()) {
        Fail(context_.messages.msg(kMsgNoRoomOnPage));
        return false;
    }
    // A page of few lines goes without the blank lines between its parts.
    compact_ = std::floor((BodyBottom() - TopLine()) / layout_.LineHeight) < kCompactRows;
    PrintPageFrame();
    PrintDroppedColumnsNotice();
    return true;
}

// Margins or a font size that leave no room for the listing's lines are
// refused before the first page, as the Options dialog refuses them.
bool PrinterWriter::PageHasRoom() const {
    const Settings& settings = context_.settings;
    const double lineWidth = printableWidth_ - settings.MarginLeft - settings.MarginRight -
                             layout_.offsets.LeftOffset - layout_.offsets.RightOffset;
    const double height = BottomLine() - TopLine();
    return lineWidth >= Width(QStringLiteral("W")) && layout_.LineHeight > 0 &&
           height >= kLeastPageLines * static_cast<double>(layout_.LineHeight);
}

QString PrinterWriter::DocumentName() const {
    const QString folder =
        ListingText(context_.settings.Path + MoreFoldersSuffix(context_.settings));
    return title_ == DocumentTitle::Folder ? folder : kJobNamePrefix + folder;
}

double PrinterWriter::LineWidth() const {
    return printableWidth_ - MarginLeft() - MarginRight() - layout_.offsets.LeftOffset -
           layout_.offsets.RightOffset;
}

double PrinterWriter::LineEnd() const {
    // The right margin line, from the text left edge.
    return printableWidth_ - MarginLeft() - MarginRight() + layout_.offsets.LeftOffset +
           layout_.offsets.RightOffset;
}

double PrinterWriter::NameMinimum() const {
    // A name column narrower than this tells too little of each name; the
    // other columns give way first.
    return Width(QString(kNameMinimumCharacters, u'X'));
}

void PrinterWriter::ComputeFileLayout() {
    shortNameSample_ = kShortNameSample;
    // Columns that do not fit beside a name column of its minimum width
    // are narrowed, then left out from the right.
    const FileColumn dropOrder[] = {kColAttributes, kColDate, kColSize, kColShortName};
    std::size_t dropped = 0;
    for (;;) {
        PlaceFileColumns();
        if (layout_.NameWidth >= std::min(NameMinimum(), LineWidth()) ||
            (dropped == 4 && moreShown_.empty()))
            break;
        if (fileShown_[kColShortName] && shortNameSample_.size() > 8) {
            shortNameSample_ = kShortNameSample.left(8);
            continue;
        }
        if (!moreShown_.empty()) {
            droppedColumns_.prepend(Message(moreShown_.back()->head));
            moreShown_.pop_back();
            shortNameSample_ = kShortNameSample;
            continue;
        }
        while (dropped < 4 && !fileShown_[dropOrder[dropped]])
            ++dropped;
        if (dropped == 4)
            continue;
        fileShown_[dropOrder[dropped]] = false;
        droppedColumns_.prepend(FileColumnHead(dropOrder[dropped]));
        ++dropped;
        // With a column less the MS-DOS names may fit whole again.
        shortNameSample_ = kShortNameSample;
    }
}

QString PrinterWriter::FileColumnHead(FileColumn column) const {
    switch (column) {
        case kColName:
            return Message(kMsgNameHead);
        case kColShortName:
            return Message(kMsgShortNameHead);
        case kColSize:
            return Message(kMsgSizeHead);
        case kColDate:
            return Message(kMsgDateHead);
        case kColAttributes:
        case kFileColumnCount:
            break;
    }
    return Message(kMsgAttrHead);
}

double PrinterWriter::PlaceMoreColumns() {
    morePlaces_.clear();
    double right = LineWidth();
    for (auto column = moreShown_.rbegin(); column != moreShown_.rend(); ++column) {
        // As wide as its usual values or its head, whichever is wider.
        const double width = std::max(Width(MoreColumnSample(**column, context_.settings)),
                                      Width(Message((*column)->head)));
        right -= width;
        morePlaces_.insert(morePlaces_.begin(), MorePlace{*column, right, width});
        right -= Width(kGap);
    }
    return right;
}

void PrinterWriter::PlaceFileColumns() {
    const auto widthIf = [this](bool shown, const QString& sample) {
        return shown ? Width(sample) : 0.0;
    };
    const double attrX =
        PlaceMoreColumns() - widthIf(Shows(kColAttributes), QStringLiteral("darsh"));
    const double dateX = attrX - widthIf(Shows(kColDate), QStringLiteral("00/00/0000 00:00  "));
    const double sizeRight = dateX - widthIf(Shows(kColSize), kGap);
    const QString dosAndSize = (Shows(kColShortName) ? shortNameSample_ + kGap : QString()) +
                               (Shows(kColSize) ? QStringLiteral("0.000 kb") : QString());
    const double dosNameX = sizeRight - Width(dosAndSize);
    layout_.AttrX = static_cast<float>(attrX);
    layout_.DateX = static_cast<float>(dateX);
    layout_.SizeRight = static_cast<float>(sizeRight);
    layout_.DosNameX = static_cast<float>(dosNameX);
    layout_.NameWidth = static_cast<float>(dosNameX - Width(kGap));
}

void PrinterWriter::ComputeDirectoryLayout() {
    const DirColumn dropOrder[] = {kColTotalSize, kColTotalFiles, kColDirSize, kColFiles};
    const int heads[] = {kMsgFilesHead, kMsgDirSizeHead, kMsgTotalFilesHead, kMsgTotalSizeHead};
    for (const DirColumn column : dropOrder) {
        PlaceDirectoryColumns();
        if (layout_.NameWidth >= std::min(NameMinimum(), LineEnd()))
            break;
        if (!dirShown_[column])
            continue;
        dirShown_[column] = false;
        droppedColumns_.prepend(Message(heads[column]));
    }
    PlaceDirectoryColumns();
}

void PrinterWriter::PlaceDirectoryColumns() {
    const auto widthIf = [this](bool shown, const QString& sample) {
        return shown ? Width(sample) : 0.0;
    };
    const QString sizeSample = QStringLiteral("  0.000 kb");
    const QString countSample = QStringLiteral("  000.000");
    // The last column ends on the right margin line.
    const double totalSizeRight = LineEnd();
    const double totalFilesRight = totalSizeRight - widthIf(Shows(kColTotalSize), sizeSample);
    const double dirSizeRight = totalFilesRight - widthIf(Shows(kColTotalFiles), countSample);
    const double filesRight = dirSizeRight - widthIf(Shows(kColDirSize), sizeSample);
    layout_.TotalSizeRight = static_cast<float>(totalSizeRight);
    layout_.TotalFilesRight = static_cast<float>(totalFilesRight);
    layout_.DirSizeRight = static_cast<float>(dirSizeRight);
    layout_.FilesRight = static_cast<float>(filesRight);
    layout_.NameWidth = static_cast<float>(filesRight - widthIf(Shows(kColFiles), countSample));
}

void PrinterWriter::PrintCentred(const QString& text, double y) {
    device_.SetCurrentX(printableWidth_ / 2 - Width(text) / 2);
    device_.SetCurrentY(y);
    device_.Print(text, true);
}

void PrinterWriter::PrintDroppedColumnsNotice() {
    if (droppedColumns_.isEmpty())
        return;
    // Word by word, going on below where the line is full.
    const QStringList words =
        (Message(kMsgColumnsLeftOut) + u' ' + droppedColumns_.join(QStringLiteral(", ")))
            .split(u' ', Qt::SkipEmptyParts);
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && Width(longer) > LineEnd()) {
            PrintLine(line);
            line = word;
        } else {
            line = longer;
        }
    }
    PrintLine(line);
    if (!IsFormat(ListFormat::DirectoryView))
        return;
    // The directory view's heads stand above it: its lines go on below.
    Gap();
}

void PrinterWriter::PrintPageFrame() {
    pageHasBody_ = false;
    ++context_.listing.PageNumber;
    const double bodySize = context_.settings.FontSize;
    device_.SetFontSize(bodySize * kFrameFontScale);
    PrintCentred(FrameText(false), BottomLine() - layout_.LineHeight);
    PrintCentred(FrameText(true), TopLine());
    device_.SetFontSize(bodySize);
    Gap();
    Gap();
    if (IsFormat(ListFormat::DirectoryView))
        PrintDirectoryHeads();
    pageHasBody_ = false;
}

QString PrinterWriter::FrameText(bool isHeader) const {
    const QString text = ListingText(ExpandHeaderFooter(context_, isHeader));
    // Centred on the printable width, the text must keep inside the
    // nearer margin on both sides.
    const Settings& settings = context_.settings;
    const double room =
        printableWidth_ -
        2 * std::max(TextLeft(), static_cast<double>(MarginRight() - layout_.offsets.RightOffset));
    const qsizetype paths =
        (isHeader ? settings.Header : settings.Footer).count(QStringLiteral("%p"));
    if (Width(text) <= room)
        return text;
    if (paths == 0)
        return KeepPageNumber(text, isHeader, room);
    // The listed folder gives way in its middle, as in the main window.
    const double rest = Width(ListingText(ExpandHeaderFooter(context_, isHeader, QString())));
    const double pathRoom = std::floor((room - rest) / static_cast<double>(paths));
    const QString path =
        ShortenPath(ListingText(settings.Path), std::max(pathRoom, 0.0), DeviceMeasure(device_));
    return KeepPageNumber(ListingText(ExpandHeaderFooter(context_, isHeader, path)), isHeader,
                          room);
}

QString PrinterWriter::KeepPageNumber(const QString& text, bool isHeader, double room) const {
    if (Width(text) <= room)
        return text;
    // What follows the first page number is kept whole; the text before it
    // gives way, so that a page read alone still tells its number.
    Settings settings = context_.settings;
    QString& frame = isHeader ? settings.Header : settings.Footer;
    static const QRegularExpression number(QStringLiteral("%[nc]"));
    const qsizetype at = frame.indexOf(number);
    if (at < 0)
        return ClipToWidth(text, room);
    frame = frame.mid(at);
    const OutputContext tailContext{settings,        context_.messages, context_.listing,
                                    context_.target, context_.locale,   context_.now};
    const QString tail = ClipToWidth(ListingText(ExpandHeaderFooter(tailContext, isHeader)), room);
    if (!text.endsWith(tail))
        return ClipToWidth(text, room);
    const QString head = text.left(text.size() - tail.size());
    if (head.isEmpty())
        return tail;
    return ClipToWidth(head, room - Width(tail)) + tail;
}

void PrinterWriter::PrintDirectoryHeads() {
    // Each head stands at its column's left edge and keeps one space before
    // the next head.
    const double space = Width(QStringLiteral(" "));
    double right = LineEnd() + space;
    const auto head = [&](bool shown, double x, int message) {
        if (!shown)
            return;
        PrintAt(x, ClipToWidth(Message(message), right - space - x));
        right = x;
    };
    head(Shows(kColTotalSize), layout_.TotalFilesRight, kMsgTotalSizeHead);
    head(Shows(kColTotalFiles), layout_.DirSizeRight, kMsgTotalFilesHead);
    head(Shows(kColDirSize), layout_.FilesRight, kMsgDirSizeHead);
    head(Shows(kColFiles), layout_.NameWidth, kMsgFilesHead);
    head(true, 0, kMsgDirectoryHead);
    EmptyLine();
    Gap();
}

void PrinterWriter::EnsureRoom(int lines) {
    // A page of few lines (a large font on small paper) asks for no more
    // room than a fresh page has below a continued heading; the lines that
    // still do not fit go on over the page as they come.
    const double lineHeight = layout_.LineHeight;
    const double rows = std::floor((BodyBottom() - TopLine()) / lineHeight);
    lines = std::clamp(static_cast<int>(rows) - kContinuedHeadingLines, 1, lines);
    if (device_.CurrentY() <= BottomLine() - lines * lineHeight)
        return;
    device_.NewPage();
    PrintPageFrame();
    // The directory view's frame has drawn the column heads below the
    // header: its body goes on where the frame left off, below them.
    if (!IsFormat(ListFormat::DirectoryView))
        device_.SetCurrentY(BodyTop());
    // A folder that goes on says so, with its column heads, so that a page
    // read alone tells what it lists.
    if (folder_) {
        Gap();
        PrintHeading(ContinuedFolder(), true);
    }
}

QString PrinterWriter::ContinuedFolder() const {
    // In tree style the page goes on in the folder of the last entry.
    QString folder = *folder_;
    for (std::size_t level = 0; level < treeParents_ && level < treeFolders_.size(); ++level) {
        const QString& name = treeFolders_[level];
        if (!folder.endsWith(u'/'))
            folder += u'/';
        folder += name;
    }
    return folder;
}

void PrinterWriter::FollowTree(const FileRecord& entry) {
    if (!IsFormat(ListFormat::TreeStyle) || entry.Level < 0)
        return;
    // The folders above the entry's own level stay; a folder entry is
    // where the following, deeper entries lie.
    treeFolders_.resize(std::min(treeFolders_.size(), static_cast<std::size_t>(entry.Level)));
    treeParents_ = treeFolders_.size();
    if ((entry.Attributes & kAttrBitDirectory) != 0 && !entry.IsLink)
        treeFolders_.push_back(entry.Name);
}

double PrinterWriter::BodyTop() const {
    return TopLine() + (compact_ ? 1 : 2) * static_cast<double>(layout_.LineHeight);
}

double PrinterWriter::BodyBottom() const {
    // The top of the footer's line.
    return BottomLine() - layout_.LineHeight;
}

void PrinterWriter::KeepLineOnPage() {
    const double lineHeight = layout_.LineHeight;
    // A page that cannot hold even one line below its frame keeps it: a
    // new page would be no roomier.
    if (pageHasBody_ && device_.CurrentY() + lineHeight > BodyBottom() + 1e-9) {
        device_.NewPage();
        PrintPageFrame();
        if (!IsFormat(ListFormat::DirectoryView))
            device_.SetCurrentY(BodyTop());
    }
    pageHasBody_ = true;
}

void PrinterWriter::PrintAt(double x, const QString& text) {
    KeepLineOnPage();
    device_.SetCurrentX(TextLeft() + x);
    device_.Print(text, false);
}

void PrinterWriter::PrintRightAligned(double right, const QString& text) {
    PrintAt(right - Width(text), text);
}

void PrinterWriter::PrintLine(const QString& text) {
    KeepLineOnPage();
    device_.SetCurrentX(TextLeft());
    device_.Print(ClipToWidth(text, LineEnd()), true);
}

QString PrinterWriter::ClipToWidth(const QString& text, double width) const {
    if (Width(text) <= width)
        return text;
    return CutToWidth(text, static_cast<int>(std::floor(width - Width(kEllipsis)))) + kEllipsis;
}

void PrinterWriter::WriteFolderHeading(const QString& folderPath) {
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this, folderPath] { DrawFolderHeading(folderPath); });
    DrawFolderHeading(folderPath);
}

void PrinterWriter::DrawFolderHeading(const QString& folderPath) {
    folder_.reset();
    treeFolders_.clear();
    EnsureRoom(kRoomBeforeHeading);
    Gap();
    PrintHeading(folderPath, false);
    folder_ = folderPath;
}

void PrinterWriter::PrintHeading(const QString& folderPath, bool continued) {
    device_.SetFontBold(true);
    // The heading may use the whole width between the margins.
    // Names with right-to-left letters are isolated, so that two of them
    // cannot trade places across the separator between them.
    QString heading = Message(kMsgFolderHeading) + u' ' + IsolatedText(ListingText(folderPath));
    if (continued)
        heading += u' ' + Message(kMsgContinued);
    PrintLine(ShortenPath(heading, NearestWhole(printableWidth_ - MarginLeft() - MarginRight()),
                          DeviceMeasure(device_)));
    device_.SetFontBold(false);
    Gap();
    PrintFileHeads();
    EmptyLine();
    Gap();
}

void PrinterWriter::PrintFileHeads() {
    // Each head keeps one space before the next column's head; the last
    // may reach the right margin line.
    const double space = Width(QStringLiteral(" "));
    double right = LineEnd() + space;
    const auto head = [&](bool shown, double x, const QString& text) {
        if (!shown)
            return;
        PrintAt(x, ClipToWidth(text, right - space - x));
        right = x;
    };
    for (auto place = morePlaces_.rbegin(); place != morePlaces_.rend(); ++place)
        head(true, place->x, Message(place->column->head));
    head(Shows(kColAttributes), layout_.AttrX, Message(kMsgAttrHead));
    head(Shows(kColDate), layout_.DateX, Message(kMsgDateHead));
    if (Shows(kColSize)) {
        // The head ends three spaces before the sizes' right edge.
        const QString text = Message(kMsgSizeHead);
        const double x = std::max(static_cast<double>(layout_.DosNameX) +
                                      (Shows(kColShortName) ? ShortNameWidth() + space : 0.0),
                                  layout_.SizeRight - Width(text + QStringLiteral("   ")));
        head(true, x, text);
    }
    head(Shows(kColShortName), layout_.DosNameX, Message(kMsgShortNameHead));
    head(Shows(kColName), 0, Message(kMsgNameHead));
}

void PrinterWriter::WriteFileLine(const FileRecord& entry) {
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this, entry] { DrawFileLine(entry); });
    DrawFileLine(entry);
}

double PrinterWriter::ShortNameWidth() const {
    // The sample that made room for the column, without its gap.
    return Width(shortNameSample_);
}

void PrinterWriter::DrawFileLine(const FileRecord& entry) {
    FollowTree(entry);
    if (recording_) {
        CountLine();
        return;
    }
    if (Shows(kColName)) {
        const bool tree = IsFormat(ListFormat::TreeStyle);
        const qsizetype indent =
            tree ? kIndentPerLevel * static_cast<qsizetype>(std::max(entry.Level, 0)) : 0;
        PrintAt(0, FitToColumn(QString(indent, u' ') + ListingText(entry.Name)));
    }
    if (Shows(kColShortName))
        PrintAt(layout_.DosNameX, FitToWidth(ListingText(entry.ShortName), ShortNameWidth()));
    if (Shows(kColSize))
        PrintRightAligned(layout_.SizeRight, ListingText(Texts().Size(entry)));
    if (Shows(kColDate))
        PrintAt(layout_.DateX, ListingText(Texts().Date(entry)));
    if (Shows(kColAttributes))
        PrintAt(layout_.AttrX, ListingText(RecordTexts::Attributes(entry)));
    for (const MorePlace& place : morePlaces_)
        PrintAt(place.x, FitToWidth(ListingText(place.column->text(entry, Texts())), place.width));
    EmptyLine();
    EnsureRoom(kRoomAfterLine);
}

void PrinterWriter::WriteDirectoryLine(std::int32_t index) {
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    if (!printing_ || index < 0 || static_cast<std::size_t>(index) >= records.size())
        return;
    if (recording_)
        replay_.emplace_back([this, index] { DrawDirectoryLine(index); });
    DrawDirectoryLine(index);
}

void PrinterWriter::CountLine() {
    // Where the line breaks the page is all the count needs: nothing of
    // it is measured.
    KeepLineOnPage();
    EmptyLine();
    EnsureRoom(kRoomAfterLine);
}

void PrinterWriter::DrawDirectoryLine(std::int32_t index) {
    if (recording_) {
        CountLine();
        return;
    }
    const std::vector<DirRecord>& records = context_.listing.DirRecords;
    const DirRecord& folder = records[static_cast<std::size_t>(index)];
    const QString name = ListingText(folder.Name);
    if (folder.Level != 0) {
        const qsizetype indent =
            kIndentPerLevel * static_cast<qsizetype>(std::max(folder.Level, 0));
        PrintAt(0, FitToColumn(QString(indent, u' ') + name));
    } else {
        // The listed folder shows its full path.
        PrintAt(0, ClipToWidth(
                       ShortenPath(name, NearestWhole(layout_.NameWidth), DeviceMeasure(device_)),
                       layout_.NameWidth));
    }
    const QLocale& locale = context_.locale;
    if (Shows(kColFiles))
        PrintRightAligned(layout_.FilesRight,
                          WithAsciiDigits(locale.toString(static_cast<qint64>(folder.Files))));
    if (Shows(kColDirSize))
        PrintRightAligned(layout_.DirSizeRight, ListingText(sizes_.FormatSize(folder.Size)));
    if (Shows(kColTotalFiles))
        PrintRightAligned(layout_.TotalFilesRight,
                          WithAsciiDigits(locale.toString(static_cast<qint64>(folder.TotalFiles))));
    if (Shows(kColTotalSize))
        PrintRightAligned(layout_.TotalSizeRight, ListingText(sizes_.FormatSize(folder.TotalSize)));
    EmptyLine();
    EnsureRoom(kRoomAfterLine);
}

void PrinterWriter::WriteFolderSummary(const QString& summaryLine) {
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this, summaryLine] { DrawFolderSummary(summaryLine); });
    DrawFolderSummary(summaryLine);
}

void PrinterWriter::DrawFolderSummary(const QString& summaryLine) {
    folder_.reset();
    const double indent =
        context_.settings.Inches ? kSummaryIndentMm * kMmInInches : kSummaryIndentMm;
    Gap();
    KeepLineOnPage();
    device_.SetCurrentX(TextLeft() + indent);
    device_.Print(ClipToWidth(ListingText(summaryLine), LineEnd() - indent), true);
    Gap();
}

void PrinterWriter::WriteFullPathLine(const QString& fullPath) {
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this, fullPath] { DrawFullPathLine(fullPath); });
    DrawFullPathLine(fullPath);
}

void PrinterWriter::DrawFullPathLine(const QString& fullPath) {
    // A path longer than the line goes on below, indented, rather than
    // losing its end past the paper's edge.
    const QString path = IsolatedText(ListingText(fullPath));
    qsizetype start = 0;
    QString indent;
    do {
        EnsureRoom(kRoomAfterLine);
        qsizetype length = FittingPrefix(path, start, layout_.NameWidth - Width(indent));
        // A line that does not end the path ends after its last "/", so
        // that folder names stay whole where they can.
        if (start + length < path.size()) {
            const qsizetype slash = path.lastIndexOf(u'/', start + length - 1);
            if (slash > start && slash + 1 - start < length)
                length = slash + 1 - start;
        }
        PrintLine(indent + path.mid(start, length));
        start += length;
        indent = kWrapIndent;
    } while (start < path.size());
}

qsizetype PrinterWriter::FittingPrefix(const QString& text, qsizetype start, double width) const {
    const qsizetype size = text.size() - start;
    // Whole characters only: a cut never parts a surrogate pair.
    const auto whole = [&](qsizetype length) {
        if (length > 0 && length < size && text[start + length].isLowSurrogate())
            --length;
        return length;
    };
    const auto fits = [&](qsizetype length) { return Width(text.mid(start, length)) <= width; };
    // Grows the probe until it no longer fits, then halves between the
    // last two lengths: the time follows the piece, not the whole text,
    // which is measured only once the probe has reached its end.
    qsizetype low = 0;
    qsizetype high = 1;
    while (high < size && fits(whole(high))) {
        low = whole(high);
        high *= 2;
    }
    if (high >= size) {
        if (fits(size))
            return size;
        high = size;
    }
    while (high - low > 1) {
        const qsizetype middle = whole(low + (high - low) / 2);
        if (middle <= low)
            break;
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    // At least one character, so that the text always moves on.
    if (low == 0)
        low = text[start].isHighSurrogate() && size > 1 ? 2 : 1;
    return low;
}

void PrinterWriter::WriteClosingBreak() {
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this] { EmptyLine(); });
    EmptyLine();
}

void PrinterWriter::WriteTotalsLine(const QString& line) {
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this, line] { DrawClosingLine(line); });
    DrawClosingLine(line);
}

void PrinterWriter::WriteFreeSpaceLine(const QString& line) {
    // An unknown free space still takes its line, left empty.
    if (!printing_)
        return;
    if (recording_)
        replay_.emplace_back([this, line] { DrawClosingLine(line); });
    DrawClosingLine(line);
}

void PrinterWriter::DrawClosingLine(const QString& line) {
    // Room for the line itself and for the footer below it.
    EnsureRoom(kRoomForClosingLine);
    PrintLine(ListingText(line));
}

void PrinterWriter::FinishListing() {
    if (!printing_)
        return;
    if (recording_) {
        // Now the number of pages is known: the layout so far is dropped
        // and the listing drawn again, the same way.
        recording_ = false;
        const std::int32_t pages = context_.listing.PageNumber - startPage_;
        device_.KillDoc();
        context_.listing.PageNumber = startPage_;
        context_.listing.PageCount = pages;
        folder_.reset();
        if (!BeginJob())
            return;
        const std::vector<std::function<void()>> steps = std::move(replay_);
        replay_.clear();
        for (const std::function<void()>& step : steps)
            step();
    }
    printing_ = false;
    QString reason;
    if (!device_.EndDoc(&reason)) {
        Fail(device_.SpoolerTimedOut() ? context_.messages.msg(kMsgSpoolerTimedOut)
                                       : context_.messages.msg(kMsgJobRefused) + u' ' + reason);
        return;
    }
    // CUPS holds a paused queue's jobs: the job is not lost, but nothing
    // comes out until the queue is resumed.
    if (device_.LastJobWaits())
        Notify(context_.messages.msg(kMsgPrinterPaused).arg(device_.CurrentPrinterName()));
}

void PrinterWriter::CancelListing() {
    replay_.clear();
    recording_ = false;
    if (!printing_)
        return;
    printing_ = false;
    device_.KillDoc();
}

QString PrinterWriter::CutToWidth(QString text, int width) const {
    if (text.isEmpty() || Width(text) <= width)
        return text;
    const std::vector<qsizetype> ends = CharacterEnds(text);
    // A single character too wide goes; a longer text keeps at least one.
    if (ends.size() == 1)
        return QString();
    // The longest shorter prefix that fits, found by halving: a prefix is
    // never wider than a longer one, and measuring every length in turn
    // takes quadratic time on the long indents of deep folders.
    std::size_t fits = 0;  // the first character, kept even when too wide
    std::size_t low = 1;
    std::size_t high = ends.size() - 2;
    while (low <= high) {
        const std::size_t middle = low + (high - low) / 2;
        if (Width(text.left(ends[middle])) <= width) {
            fits = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    text.truncate(ends[fits]);
    return text;
}

QString PrinterWriter::FitToColumn(const QString& text) const {
    return FitToWidth(text, layout_.NameWidth);
}

QString PrinterWriter::FitToWidth(const QString& text, double nameWidth) const {
    if (Width(text) <= nameWidth)
        return text;
    const qsizetype dot = text.lastIndexOf(u'.');
    const QString head = dot >= 0 ? text.left(dot) : text;
    QString extension = dot >= 0 ? text.mid(dot) : QString();
    if (Width(extension) > nameWidth / 3)
        extension =
            CutToWidth(extension, NearestWhole(Width(kEllipsis) + nameWidth / 3)) + kEllipsis;
    const QString cut = CutToWidth(head, NearestWhole(nameWidth - Width(extension + kEllipsis))) +
                        kEllipsis + extension;
    if (Width(cut) <= nameWidth)
        return cut;
    // A column too narrow to keep the extension keeps the name's start; one
    // narrower than the ellipsis, as much of the name as fits.
    const QString start = CutToWidth(text, NearestWhole(nameWidth - Width(kEllipsis))) + kEllipsis;
    return Width(start) <= nameWidth ? start : CutToWidth(text, NearestWhole(nameWidth));
}

}  // namespace zorvel
