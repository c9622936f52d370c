// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of web page listings: one self-contained HTML5 page with its
// own style sheet, light and dark colours, a print sheet and a phone
// layout. Formats 0 and 1 give a table per folder, format 2 a tree of
// folders that open and close, format 3 the directory view with a bar of
// each folder's share of its parent, format 4 a list of paths. Every text
// from a name, a path, a message or a setting goes through the same
// escaping as the classic HTML page, so no name can inject markup. The page
// is written as the walk hands its pieces over. A folder of formats 0 and 1
// with more rows than a static table loads quickly goes into the page as a
// JSON data block instead, which the page's script draws a window of rows
// at a time, sorts and searches.

#include <optional>
#include <utility>
#include <vector>

#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "output/web_page_links.h"
#include "scan/display_format.h"

namespace zorvel {

class WebPageWriter final : public FileListingWriter {
  public:
    explicit WebPageWriter(OutputContext context);

    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;

  protected:
    void StartListing() override;
    void WriteFolderSummary(const QString& summaryLine) override;
    void WriteFullPathEntry(const QString& folder, const FileRecord& entry) override;
    void WriteFullPathLine(const QString& fullPath) override;
    void WriteClosingBreak() override;
    void WriteTotalsLine(const QString& line) override;
    void WriteFreeSpaceLine(const QString& line) override;
    void FinishListing() override;

  private:
    // Writes text that holds line breaks as one line per piece.
    void Lines(const QString& text);
    void WriteHead();
    QString PageScript() const;
    // The opening of a folder's table up to its tbody; a table drawn from
    // data names its data block and the number of its rows.
    QString FileHeadsRow(const QString& dataBlock = {}, std::size_t rows = 0) const;
    QString SizeUnits() const;
    QString DirectoryHeadsRow(const QString& dataBlock = {}, std::size_t rows = 0) const;
    QString TreeHeadsRow(const QString& dataBlock = {}) const;
    // The cells of one entry: td elements for a table, spans for the tree.
    QString CellText(const FileRecord& entry, int column) const;
    QString FileCells(const FileRecord& entry, bool inTree, const QString& href) const;
    // The link of an entry of the latest folder, or of the tree; empty
    // when the page has no links.
    QString EntryHref(const FileRecord& entry) const;
    QString TreeHref(const FileRecord& entry);
    int ShownFileColumns() const;
    QString MoreColumnsRoom() const;

    // A folder's rows are held until they pass kStaticRowLimit; from then
    // on they are written as data, and the table follows the data block.
    void WriteStaticRows();
    void StartDataBlock();
    void WriteDataRow(const FileRecord& entry);
    // The texts of the shown columns as JSON strings, each led by a comma.
    void AppendDataCells(QString& row, const FileRecord& entry, const QString& href) const;
    QString DataBlockId() const;
    QString SearchBox() const;
    QString DrawnNotes() const;
    QString TreeTools() const;
    QString KindsChoice() const;
    QString EverywhereSearch() const;
    QString PathSearchBox() const;

    // The tree: a folder's row waits for the next entry, which tells
    // whether it opens a branch or stands alone.
    void WriteTreeEntry(const FileRecord& entry);
    void WriteTreeDataRow(const FileRecord& entry);
    void WriteStaticTreeEntry(const FileRecord& entry);
    void FlushPendingFolder(std::int32_t nextLevel);
    void CloseBranchesDownTo(std::int32_t level);
    void CloseTree();

    // Made at the start of each listing, with the texts of that moment.
    std::optional<SizeFormatter> sizes_;
    std::vector<const MoreColumnInfo*> moreColumns_;  // the chosen ones, in order
    std::vector<FileRecord> heldRows_;
    bool dataBlockOpen_ = false;
    std::size_t dataRows_ = 0;
    int folderNumber_ = 0;
    std::optional<FileRecord> pendingFolder_;
    // The levels of the folders whose branches are open, innermost last.
    std::vector<std::int32_t> openBranches_;
    bool treeOpen_ = false;
    // The path list, held as the folders' rows are.
    void WritePathDataRow(const QString& fullPath, const QString& href);
    void ClosePathList();
    std::vector<std::pair<QString, QString>> heldPaths_;
    QString pathHref_;
    // The links, made at the start of each listing; the latest folder's
    // path and, in the tree, the names above the latest entry.
    std::optional<WebPageLinks> links_;
    QByteArray folderBytes_;
    std::vector<QByteArray> treeNames_;
    QString pendingHref_;
    // The directory view: the total size of the latest folder of each
    // level, the parents of the rows that follow.
    std::vector<ByteTotal> levelTotals_;
    // Its folders, by their number and share, held as the files' rows are.
    std::vector<std::pair<std::int32_t, double>> heldDirs_;
    QStringList DirectoryTexts(const DirRecord& folder) const;
    QString ShareText(double share) const;
    QString DirectoryRow(const DirRecord& folder, double share) const;
    void WriteDirectoryDataRow(const DirRecord& folder, double share);
    void CloseDirectoryView();
};

}  // namespace zorvel
