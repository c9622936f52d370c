// The table of output kinds: each kind is produced by its writer, and a
// kind whose device is missing fails the run with the reason.

#include "output/output_kinds.h"

#include <gtest/gtest.h>

#include "listing_rig.h"
#include "output/pdf_printer_device.h"
#include "output/printer_writer.h"

namespace zorvel::test {
namespace {

TEST(OutputKindsTest, EachKindIsProducedByItsWriter) {
    ListingRig rig;
    PdfPrinterDevice printer(nullptr);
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
        {OutputKind::Printer,
         [](const OutputSink* s) { return dynamic_cast<const PrinterWriter*>(s) != nullptr; }},
    };
    ASSERT_EQ(OutputKinds().size(), std::size(cases));
    for (const auto& c : cases) {
        rig.target.Kind = c.kind;
        const std::unique_ptr<OutputSink> writer = MakeListingWriter(rig.Context(), &printer);
        EXPECT_TRUE(c.isItsWriter(writer.get())) << static_cast<int>(c.kind);
    }
    // A kind outside the table has no writer.
    rig.target.Kind = static_cast<OutputKind>(7);
    EXPECT_EQ(MakeListingWriter(rig.Context(), &printer), nullptr);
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
