// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every writer shares: the plan of a folder block and of the end of a
// listing, the same in each, so that the outputs of one listing carry the
// same lines in the same order. A writer supplies how each piece looks.

#include <optional>

#include "output/listing_file.h"
#include "output/output_context.h"
#include "scan/display_format.h"
#include "scan/output_sink.h"

namespace zorvel {

// Why file could not be opened or written, as the user is told.
QString ListingFileReason(const MessageTable& messages, const ListingFile& file);

class ListingWriter : public OutputSink {
  public:
    explicit ListingWriter(OutputContext context) : context_(std::move(context)) {}

    // Starts a listing afresh: no failure of an earlier one carries over.
    void BeginListing() final;

    // Format 4: one full-path line per entry; other formats: heading, one
    // line per entry, summary.
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order, const QString& summaryLine) final;
    // Closing break (formats 2, 3), totals (1 to 3), free space (0 to 3),
    // then the output is finished.
    void EndListing() final;

    const OutputStatus& Status() const final { return status_; }

  protected:
    // Opens the output and writes what comes before the first folder.
    virtual void StartListing() = 0;
    virtual void WriteFolderSummary(const QString& summaryLine) = 0;
    virtual void WriteFullPathLine(const QString& fullPath) = 0;
    // One entry of format 4, in folder (which ends in a separator); the
    // writers of text write its full path.
    // The path is the one found on disk: a capitalised name is for the
    // name column only, and a path changed by it would not exist.
    virtual void WriteFullPathEntry(const QString& folder, const FileRecord& entry);
    // The lines of a block's entries in order, with a keep-alive step for
    // each: one WriteFileLine after another, unless the writer makes them
    // some faster way.
    virtual void WriteFileLines(std::span<const FileRecord> entries,
                                std::span<const std::int32_t> order);
    virtual void WriteClosingBreak() = 0;
    virtual void WriteTotalsLine(const QString& line) = 0;
    virtual void WriteFreeSpaceLine(const QString& line) = 0;
    virtual void FinishListing() = 0;

    // Counts one more line of the block in written and lets the run's
    // progress view keep its window alive every few hundred lines.
    void KeepAliveStep(std::size_t& written) const;

    // The output cannot be produced, for reason; the walk stops, and the
    // run ends with the first reason given.
    void Fail(const QString& reason) { status_.Fail(reason); }
    void Notify(const QString& notice) { status_.Notify(notice); }

    bool IsFormat(ListFormat format) const { return context_.settings.Format == format; }

    // The size, date and attribute texts of the records, in the run's date
    // pattern and the listing's locale.
    const RecordTexts& Texts() const;

    OutputContext context_;

  private:
    void WriteFreeSpaceLines();

    OutputStatus status_;
    // Made for each listing, once its date pattern is settled.
    mutable std::optional<RecordTexts> texts_;
};

// A writer whose listing goes into the run's output file.
class FileListingWriter : public ListingWriter {
  public:
    using ListingWriter::ListingWriter;

    // Keeps what was written so far, or drops it after a failure.
    void CancelListing() override;
    // Drops the listing file: an earlier file stays as it was.
    void AbandonListing() override;

  protected:
    // Opens the run's output file; false after the failure is recorded.
    bool OpenOutput();
    void Write(const QString& piece) { file_.Write(piece); }
    void EndLine();
    void Line(const QString& line) {
        Write(line);
        EndLine();
    }
    // A whole line already in UTF-8.
    void Utf8Line(std::string_view line);
    // Whole lines already in UTF-8, each ended with CR LF.
    void Utf8Lines(std::string_view lines);
    // Bytes as they are, for a binary document.
    void WriteBytes(const QByteArray& bytes);
    // Records why the listing could not be made, for the file named.
    void FailFor(const QString& reason);
    void FinishListing() override;

  private:
    // Records why the listing file cannot be written.
    void ReportFailure();

    ListingFile file_;
};

}  // namespace zorvel
