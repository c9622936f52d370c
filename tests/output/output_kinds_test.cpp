// SPDX-License-Identifier: GPL-3.0-or-later
// The table of output kinds: each file kind is produced by its writer, and
// the printer kind without a printer fails the run with the reason. (The
// printer kind with a printer is in the printing tests.)

#include "output/output_kinds.h"

#include <gtest/gtest.h>

#include "listing_rig.h"
#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "output/web_page_writer.h"
#include "output/xlsx_writer.h"

namespace zorvel::test {
namespace {

TEST(OutputKindsTest, EachFileKindIsProducedByItsWriter) {
    ListingRig rig;
    const struct {
        OutputKind kind;
        bool (*isItsWriter)(const OutputSink*);
    } cases[] = {
        {OutputKind::FixedText,
         [](const OutputSink* s) { return dynamic_cast<const TextWriter*>(s) != nullptr; }},
        {OutputKind::TabText,
         [](const OutputSink* s) { return dynamic_cast<const TextWriter*>(s) != nullptr; }},
        {OutputKind::Html,
         [](const OutputSink* s) { return dynamic_cast<const HtmlWriter*>(s) != nullptr; }},
        {OutputKind::WebPage,
         [](const OutputSink* s) { return dynamic_cast<const WebPageWriter*>(s) != nullptr; }},
        {OutputKind::Csv,
         [](const OutputSink* s) { return dynamic_cast<const CsvWriter*>(s) != nullptr; }},
        {OutputKind::Json,
         [](const OutputSink* s) { return dynamic_cast<const JsonWriter*>(s) != nullptr; }},
        // The PDF document's pages come from the printer writer, without a
        // printer.
        {OutputKind::Pdf, [](const OutputSink* s) { return s != nullptr; }},
        {OutputKind::CsvForExcel,
         [](const OutputSink* s) { return dynamic_cast<const CsvWriter*>(s) != nullptr; }},
        {OutputKind::Xlsx,
         [](const OutputSink* s) { return dynamic_cast<const XlsxWriter*>(s) != nullptr; }},
    };
    ASSERT_EQ(FileOutputKinds().size(), std::size(cases));
    for (const auto& c : cases) {
        rig.target.Kind = c.kind;
        const std::unique_ptr<OutputSink> writer = MakeListingWriter(rig.Context(), nullptr);
        EXPECT_TRUE(c.isItsWriter(writer.get())) << static_cast<int>(c.kind);
    }
    // A kind outside the table has no writer.
    rig.target.Kind = static_cast<OutputKind>(99);
    EXPECT_EQ(MakeListingWriter(rig.Context(), nullptr), nullptr);
}

TEST(OutputKindsTest, APrinterRunWithoutPrinterFailsWithTheMessageBeforeAnyFolderIsRead) {
    Tree tree;
    tree.File(QStringLiteral("a.txt"));
    ListingRig rig;
    rig.settings.Path = tree.root();
    EXPECT_EQ(rig.Produce(OutputKind::Printer, QString()), RunOutcome::Failed);
    EXPECT_EQ(rig.failure, QStringLiteral("No printer is installed."));
    EXPECT_TRUE(rig.progress.folders.isEmpty());
}

}  // namespace
}  // namespace zorvel::test
