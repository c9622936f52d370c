#include "output/html_writer.h"

namespace zorvel {

// Placeholder bodies, replaced by the real writer.
HtmlWriter::HtmlWriter(OutputContext context) : FileListingWriter(std::move(context)) {}
void HtmlWriter::BeginListing() { OpenOutput(); }
void HtmlWriter::WriteFolderHeading(const QString&) {}
void HtmlWriter::WriteFileLine(const FileRecord&) {}
void HtmlWriter::WriteDirectoryLine(std::int32_t) {}
void HtmlWriter::WriteFolderSummary(const QString&) {}
void HtmlWriter::WriteFullPathLine(const QString&) {}
void HtmlWriter::WriteClosingBreak() {}
void HtmlWriter::WriteTotalsLine(const QString&) {}
void HtmlWriter::WriteFreeSpaceLine(const QString&) {}

}  // namespace zorvel
