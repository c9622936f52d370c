// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a run's listing goes: the target it was started for, the writer that
// produces it and, for the file writers, the file. It keeps its values from
// one run to the next.

#include <QString>
#include <cstdint>

#include "settings/settings.h"

namespace zorvel {

// The writer that produces a listing.
enum class OutputKind : std::int32_t {
    FixedText = 0,
    TabText = 1,
    Html = 2,
    Printer = 3,
    Csv = 4,
    Json = 5,
    WebPage = 6,
    Pdf = 7,
    // CSV with what Excel needs to open it on a double click.
    CsvForExcel = 8,
    // Nothing is written: the listing is only kept in the catalogue.
    CatalogueOnly = 9,
    // An Excel workbook (.xlsx) of the rows of the CSV.
    Xlsx = 10,
};

struct ListingTarget {
    OutputTarget RunTarget = OutputTarget::Printer;
    OutputKind Kind = OutputKind::FixedText;
    QString OutputFileName;
    // The output file lies in the user's private folder: a symbolic link,
    // FIFO or device in its place is refused rather than followed or opened.
    bool OutputNoFollow = false;
};

}  // namespace zorvel
