// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of JSON listings (RFC 8259): one document with the listing's
// facts, its filter as data, the entries, the totals and the free space,
// described by data/zorvel-listing.schema.json. Formats 0 and 4 give one
// flat array of entries; formats 1 to 3 nest folder objects as the format
// nests. Formats 0, 1, 3 and 4 are written as they are walked; the tree
// style, whose folders list their entries before their subfolders, keeps
// its lines and is written from them at the end. A listing of several
// folders puts each folder's entries or folder object in an object of its
// own, in the array "roots"; one folder keeps the shape above.

#include <QString>
#include <vector>

#include "output/listing_writer.h"
#include "output/more_columns.h"
#include "scan/file_records.h"

namespace zorvel {

class JsonWriter final : public FileListingWriter {
  public:
    explicit JsonWriter(OutputContext context);

    void BeginRoot(std::int32_t position, const QString& rootPath) override;
    void WriteFolderHeading(const QString& folderPath) override;
    void WriteFileLine(const FileRecord& entry) override;
    void WriteDirectoryLine(std::int32_t index) override;
    // Ends the document, marked incomplete, so that what was written is
    // still one valid document.
    void CancelListing() override;

  protected:
    void StartListing() override;
    void WriteFolderSummary(const QString& summaryLine) override;
    void WriteFullPathLine(const QString&) override {}
    void WriteFullPathEntry(const QString& folder, const FileRecord& entry) override;
    void WriteClosingBreak() override {}
    void WriteTotalsLine(const QString&) override {}
    void WriteFreeSpaceLine(const QString&) override {}
    void FinishListing() override;

  private:
    // One value (or "key":value member) of the innermost open array or
    // object, on a line of its own.
    void Put(const QString& text);
    // Puts text, which ends in "[" or "{", and opens that container.
    void Open(const QString& text);
    // Closes the innermost container.
    void Close();

    QString FilterObject() const;
    QString EntryObject(const QString& folder, const FileRecord& entry) const;
    // Opens a folder object with its name, its name's bytes when they are
    // not UTF-8, and its path.
    void OpenFolder(const QString& name, const QString& path, const QByteArray& rawName = {});
    // Closes the open folder objects that folderPath does not lie in.
    bool IsBelowOpenFolder(const QString& path, qsizetype length) const;
    void CloseFoldersOutside(const QString& folderPath);
    void WriteTree();
    // Several folders: ends the object of the folder being listed, with its
    // free space, once one was begun.
    void EndRoot();
    QString FreeSpaceValue(const QString& folder) const;
    // Closes every open container but the document and adds its end.
    void EndDocument(bool complete);

    struct Container {
        char16_t closer;
        bool hasValue;
    };
    // The open arrays and objects, the document first.
    std::vector<Container> containers_;
    // Formats 0, 1 and 4: the folder of the block being written, ending in
    // a separator.
    QString blockFolder_;
    // Format 1: the path of the deepest open folder object and the length
    // of each open folder's path in it, the outermost first (they are its
    // leading parts); the directory view keeps only their number.
    QString openPath_;
    std::vector<qsizetype> openLengths_;
    // The directory view: the path of each row, from the row before.
    DirRecordPaths dirPaths_;
    // Formats 1 to 3: whether the listed folder's object was begun.
    bool rootWritten_ = false;
    // Whether the listing holds several folders, and the one being listed.
    bool severalRoots_ = false;
    bool rootOpen_ = false;
    QString root_;
    // The tree style: the lines handed over so far.
    std::vector<FileRecord> treeLines_;
    bool ended_ = false;
    // The more columns chosen, whose members each entry object carries.
    std::vector<const MoreColumnInfo*> moreColumns_;
};

}  // namespace zorvel
