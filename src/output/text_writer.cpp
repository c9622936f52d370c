#include "output/text_writer.h"

namespace zorvel {

// Placeholder bodies, replaced by the real writer.
TextWriter::TextWriter(OutputContext context) : FileListingWriter(std::move(context)) {}
void TextWriter::BeginListing() { OpenOutput(); }
void TextWriter::WriteFolderHeading(const QString&) {}
void TextWriter::WriteFileLine(const FileRecord&) {}
void TextWriter::WriteDirectoryLine(std::int32_t) {}
void TextWriter::WriteFolderSummary(const QString&) {}
void TextWriter::WriteFullPathLine(const QString&) {}
void TextWriter::WriteClosingBreak() {}
void TextWriter::WriteTotalsLine(const QString&) {}
void TextWriter::WriteFreeSpaceLine(const QString&) {}

}  // namespace zorvel
