// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF documents of printed listings: the printer writer's pages exactly as
// they would be printed, made without handing anything to a printer queue.
// The PDF document kind writes them to the run's output file; a preview
// keeps them in memory.

#include <QByteArray>
#include <memory>

#include "output/output_context.h"
#include "scan/output_sink.h"

namespace zorvel {

class PdfPrinterDevice;

// A writer that lays the listing out as the printer writer does on device
// and, when the listing ends, puts the PDF into pdf (replacing what it held)
// or, with pdf nullptr, into the run's output file (context.memoryOutput
// when that is set). A device without a spooler gives the pages of a PDF
// document: the PaperSize setting's paper, or the locale's, and no
// unprintable strips; a device with one gives the pages its printer would
// get, on its paper and margins, and hands nothing to the queue. The
// document's title is the listed folder, its creator "Zorvel".
std::unique_ptr<OutputSink> MakePdfPagesWriter(const OutputContext& context,
                                               std::unique_ptr<PdfPrinterDevice> device,
                                               QByteArray* pdf = nullptr);

// The writer of the PDF document kind: MakePdfPagesWriter on a device of
// its own without any printer, in the context's locale, into the run's
// output file.
std::unique_ptr<OutputSink> MakePdfDocumentWriter(const OutputContext& context);

}  // namespace zorvel
