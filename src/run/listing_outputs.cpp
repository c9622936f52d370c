// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/listing_outputs.h"

#include <algorithm>

#include "output/background_writer.h"
#include "output/output_kinds.h"
#include "scan/prefetching_directory_reader.h"

namespace zorvel {

namespace {

// Lines are made on a thread of their own when the run reads with several
// threads and writes a file: the walk then reads on while they are written.
// The directory view writes its rows after the walk, a preview into memory,
// and the printer and PDF pages draw on the thread that owns them.
bool WritesInBackground(const OutputContext& context) {
    if (ReadThreadCount(context.settings.ReadThreads) <= 1 || context.memoryOutput != nullptr ||
        context.settings.Format == ListFormat::DirectoryView)
        return false;
    switch (context.target.Kind) {
        case OutputKind::FixedText:
        case OutputKind::TabText:
        case OutputKind::Html:
        case OutputKind::WebPage:
        case OutputKind::Csv:
        case OutputKind::CsvForExcel:
        case OutputKind::Json:
        case OutputKind::Xlsx:
            return true;
        case OutputKind::Printer:
        case OutputKind::Pdf:
        case OutputKind::CatalogueOnly:
            return false;
    }
    return false;
}

// The threads that may make a large folder's lines beside the writing one:
// the reading threads, which have little to do while the walk sorts and
// hands over a large folder, at most kMostLineThreads.
constexpr int kMostLineThreads = 8;

int LineThreads(const Settings& settings) {
    return std::clamp(ReadThreadCount(settings.ReadThreads) - 1, 0, kMostLineThreads);
}

std::unique_ptr<OutputSink> MakeWriter(const OutputContext& context, PrinterDevice* printer) {
    if (!WritesInBackground(context) || FindOutputKind(context.target.Kind) == nullptr)
        return MakeListingWriter(context, printer);
    return std::make_unique<BackgroundWriter>(context, [printer](const OutputContext& own) {
        OutputContext withLineThreads = own;
        withLineThreads.lineThreads = LineThreads(own.settings);
        return MakeListingWriter(withLineThreads, printer);
    });
}

}  // namespace

ListingOutputs::ListingOutputs(const OutputContext& context, PrinterDevice* printer)
    : writer_(MakeWriter(context, printer)), dispatcher_(context.settings, writer_.get()) {}

}  // namespace zorvel
