// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of printed listings (OutputKind 3): paged output in the body
// font with a page frame on every page (centred header and footer, page
// numbers through %n), columns placed from sample texts measured in the
// printer's own font, names cut with "..." and paths shortened to fit, and
// page breaks that keep room above the bottom margin.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "output/printer_device.h"
#include "output/printer_setup.h"
#include "scan/display_format.h"

namespace zorvel {

// Where the columns of the current job lie, in the margin unit; x values
// are measured from the text left edge.
struct PrinterLayout {
    PrinterOffsets offsets;
    float NameWidth = 0;
    float DosNameX = 0;
    float DateX = 0;
    float AttrX = 0;
    float SizeRight = 0;
    float FilesRight = 0;
    float DirSizeRight = 0;
    float TotalFilesRight = 0;
    float TotalSizeRight = 0;
    float LineHeight = 0;
};

// x rounded to the nearest whole number, halves to the even neighbour: the
// whole-unit widths that path shortening and cutting are given.
int NearestWhole(double x);

// What a printed listing's document is called: "Zorvel - FOLDER" as a job
// in the print queue, the listed folder as a PDF document.
enum class DocumentTitle { JobName, Folder };

class PrinterWriter final : public ListingWriter {
  public:
    PrinterWriter(OutputContext context, PrinterDevice& device,
                  DocumentTitle title = DocumentTitle::JobName);

    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;
    void CancelListing() override;
    // A failed run prints nothing either.
    void AbandonListing() override { CancelListing(); }

    const PrinterLayout& Layout() const { return layout_; }

    // text cut to the name column with "...", keeping its extension.
    QString FitToColumn(const QString& text) const;
    // The same for a column of width.
    QString FitToWidth(const QString& text, double width) const;
    // text without as many trailing characters as it takes to fit width;
    // never shorter than one character unless it was one character long.
    QString CutToWidth(QString text, int width) const;

  protected:
    void StartListing() override;
    void WriteFolderSummary(const QString& summaryLine) override;
    void WriteFullPathLine(const QString& fullPath) override;
    void WriteClosingBreak() override;
    void WriteTotalsLine(const QString& line) override;
    void WriteFreeSpaceLine(const QString& line) override;
    void FinishListing() override;

  private:
    QString DocumentName() const;
    // The columns chosen that fit the paper.
    bool Shows(FileColumn column) const { return fileShown_[column]; }
    bool Shows(DirColumn column) const { return dirShown_[column]; }
    QString Message(int number) const;
    double Width(const QString& text) const { return device_.TextWidth(text); }

    // Tells the user of each margin narrower than the printer's
    // unprintable strip on its side, which it is widened to.
    void NoteMovedMargins();
    double MarginLeft() const;
    double MarginRight() const;
    double MarginTop() const;
    double MarginBottom() const;
    // The text left edge, the top and bottom margin lines, in printer
    // coordinates.
    double TextLeft() const;
    double TopLine() const;
    double BottomLine() const;

    bool UsesPageCount() const;
    // Sets the job up and prints the first page frame; false after the
    // failure is recorded.
    bool PageHasRoom() const;
    bool BeginJob();

    void DrawFolderHeading(const QString& folderPath);
    void PrintHeading(const QString& folderPath, bool continued);
    // The folder a follow-on page continues.
    QString ContinuedFolder() const;
    // Keeps the folders above a tree-style entry.
    void FollowTree(const FileRecord& entry);
    void DrawFileLine(const FileRecord& entry);
    void DrawDirectoryLine(std::int32_t index);
    // A body line of the counting layout: its place only.
    void CountLine();
    void DrawFolderSummary(const QString& summaryLine);
    void DrawFullPathLine(const QString& fullPath);
    void DrawClosingLine(const QString& line);
    // The length of the longest run of whole characters of text from start
    // that fits width; at least one character.
    qsizetype FittingPrefix(const QString& text, qsizetype start, double width) const;
    double ShortNameWidth() const;
    // Header or footer, the listed folder shortened to keep it inside the
    // margins.
    QString FrameText(bool isHeader) const;
    // text shortened to room, keeping the page number (%n or %c) and what
    // follows it.
    QString KeepPageNumber(const QString& text, bool isHeader, double room) const;

    // The width of a body line from the text left edge: for the file
    // views both strips short of the right margin line; the right margin
    // line itself, where the directory view ends.
    double LineWidth() const;
    double LineEnd() const;
    double NameMinimum() const;
    QString FileColumnHead(FileColumn column) const;
    // Fits the chosen columns to the line: the name column keeps its
    // minimum, the MS-DOS name column narrows, then columns are left out
    // from the right (named in droppedColumns_).
    void ComputeFileLayout();
    // Places the more columns from the right end of the line; the x left of
    // them where the five columns end.
    double PlaceMoreColumns();
    void ComputeDirectoryLayout();
    void PlaceFileColumns();
    void PlaceDirectoryColumns();
    // The line that names the columns left out, on the first page.
    void PrintDroppedColumnsNotice();
    // text cut with "..." to width; unchanged when it fits.
    QString ClipToWidth(const QString& text, double width) const;
    // Before text is drawn at the current line: a new page when the line
    // would reach the footer and the page already holds body lines.
    void KeepLineOnPage();
    double BodyTop() const;
    double BodyBottom() const;
    void PrintPageFrame();
    void PrintCentred(const QString& text, double y);
    void PrintDirectoryHeads();
    void PrintFileHeads();
    void EnsureRoom(int lines);
    void EmptyLine() { device_.Print(QString(), true); }
    // A blank line between parts of the page, left out on a compact page.
    void Gap() {
        if (!compact_)
            EmptyLine();
    }
    // Draws text at x from the text left edge, keeping the line.
    void PrintAt(double x, const QString& text);
    void PrintRightAligned(double right, const QString& text);
    // The whole line at the text left edge.
    void PrintLine(const QString& text);

    PrinterDevice& device_;
    DocumentTitle title_;
    SizeFormatter sizes_;
    PrinterLayout layout_;
    std::array<bool, kFileColumnCount> fileShown_{};
    std::array<bool, kDirColumnCount> dirShown_{};
    // The more columns of this job, at the right of the line in their
    // order, each with its place and width; those that do not fit are left
    // out first, from the right.
    struct MorePlace {
        const MoreColumnInfo* column;
        double x;
        double width;
    };
    std::vector<const MoreColumnInfo*> moreShown_;
    std::vector<MorePlace> morePlaces_;
    QString shortNameSample_;
    QStringList droppedColumns_;
    // Whether the page holds anything below its frame.
    bool pageHasBody_ = false;
    bool compact_ = false;
    double printableWidth_ = 0;
    double printableHeight_ = 0;
    bool printing_ = false;
    // The folder whose entries are being printed, for continued headings.
    std::optional<QString> folder_;
    // Tree style: the folders from the listed one down to the last entry's.
    std::vector<QString> treeFolders_;
    std::size_t treeParents_ = 0;
    // While the pages are counted, each step of the listing is kept for the
    // second layout.
    bool recording_ = false;
    std::vector<std::function<void()>> replay_;
    std::int32_t startPage_ = 0;
};

}  // namespace zorvel
