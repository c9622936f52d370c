// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the printer and measuring its unprintable margins, on the
// private spooler's queues: "Test" (the default; US Letter with 4.23 mm
// strips, that is 200 device pixels at 1200 per inch) and "Second".

#include <gtest/gtest.h>

#include "output/cups_spooler.h"
#include "output/pdf_printer_device.h"
#include "output/printer_setup.h"
#include "print/print_rig.h"
#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

TEST(PixelsToMarginUnitTest, ConvertsThroughThePixelSizeInTwips) {
    // 100 pixels at 600 per inch: a pixel is 2.4 twips.
    EXPECT_NEAR(PixelsToMarginUnit(100, 2.4, false), 4.233, 0.0005);
    EXPECT_NEAR(PixelsToMarginUnit(100, 2.4, true), 0.1667, 0.00005);
    // An inch is 1440/56.7 of these millimetres, not 25.4.
    EXPECT_NEAR(PixelsToMarginUnit(1200, 1.2, false), 25.397, 0.0005);
}

class PrinterSetupTest : public ::testing::Test {
  protected:
    PdfPrinterDevice device_{MakeCupsSpooler()};
    Settings settings_;
    PrinterOffsets offsets_;
};

// The spooler's standing queues; a queue another test adds for itself while
// this one runs is left out.
TEST_F(PrinterSetupTest, SeesTheSpoolersPrintersAndItsDefault) {
    std::optional<QStringList> printers = device_.ReadPrinters();
    ASSERT_TRUE(printers.has_value());
    printers->removeIf([](const QString& name) { return name.startsWith(kOwnQueuePrefix); });
    EXPECT_EQ(*printers,
              (QStringList{QStringLiteral("A4"), QStringLiteral("Closed"), QStringLiteral("Letter"),
                           QStringLiteral("Second"), QStringLiteral("Test")}));
    EXPECT_EQ(device_.DefaultPrinterName(), QStringLiteral("Test"));
    EXPECT_EQ(device_.CurrentPrinterName(), QStringLiteral("Test"));
}

TEST_F(PrinterSetupTest, MeasuresTheDefaultMediasStripsInTheMarginUnit) {
    ASSERT_EQ(ApplyPrinterSetup(settings_, device_, offsets_), PrinterSetup::Ready);
    const DeviceCaps caps = device_.Caps();
    EXPECT_EQ(caps.physicalOffsetX, 200);
    EXPECT_EQ(caps.physicalWidth, 10200);  // 8.5 inch
    EXPECT_EQ(caps.physicalHeight, 13200);
    EXPECT_EQ(device_.Unit(), PrinterUnit::Pixels);
    // 200 pixels of 1.2 twips.
    for (const float offset :
         {offsets_.LeftOffset, offsets_.TopOffset, offsets_.RightOffset, offsets_.BottomOffset})
        EXPECT_NEAR(offset, 4.2328, 0.0001);

    // The same again, and in inches.
    const PrinterOffsets first = offsets_;
    ApplyPrinterSetup(settings_, device_, offsets_);
    EXPECT_EQ(offsets_.LeftOffset, first.LeftOffset);
    EXPECT_EQ(offsets_.BottomOffset, first.BottomOffset);
    settings_.Inches = true;
    ApplyPrinterSetup(settings_, device_, offsets_);
    EXPECT_NEAR(offsets_.RightOffset, 0.16667, 0.00001);
}

TEST_F(PrinterSetupTest, LandscapeTurnsTheSheet) {
    settings_.Port = false;
    ApplyPrinterSetup(settings_, device_, offsets_);
    EXPECT_EQ(device_.Caps().physicalWidth, 13200);
    EXPECT_EQ(device_.PrintableHeight(), 10200 - 400);
}

TEST_F(PrinterSetupTest, PicksThePrinterByItsExactName) {
    settings_.PrinterName = QStringLiteral("second");
    ApplyPrinterSetup(settings_, device_, offsets_);
    EXPECT_EQ(device_.CurrentPrinterName(), QStringLiteral("Test"));
    settings_.PrinterName = QStringLiteral("Second");
    ApplyPrinterSetup(settings_, device_, offsets_);
    EXPECT_EQ(device_.CurrentPrinterName(), QStringLiteral("Second"));
    // An unknown name keeps the printer chosen before.
    settings_.PrinterName = QStringLiteral("(no printer)");
    ApplyPrinterSetup(settings_, device_, offsets_);
    EXPECT_EQ(device_.CurrentPrinterName(), QStringLiteral("Second"));
}

TEST_F(PrinterSetupTest, JobSetUpLeavesTheMarginUnitAndTheBodyFont) {
    settings_.FontSize = 11;
    ASSERT_EQ(SetUpPrintJob(settings_, device_, offsets_), PrinterSetup::Ready);
    EXPECT_EQ(device_.Unit(), PrinterUnit::Millimetres);
    // 9,800 printable pixels; a millimetre is 47.25 of them.
    EXPECT_NEAR(device_.PrintableWidth(), 9800 / 47.25, 1e-9);
    EXPECT_EQ(device_.FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(device_.FontSize(), 11);
    EXPECT_FALSE(device_.FontBold());
    settings_.Inches = true;
    SetUpPrintJob(settings_, device_, offsets_);
    EXPECT_NEAR(device_.PrintableWidth(), 9800 / 1200.0, 1e-9);
}

TEST_F(PrinterSetupTest, KeepsOnlyTheValuesThePrinterSupports) {
    // The queue offers duplex, the top and manual slots and normal quality.
    struct Case {
        int copies, duplex, quality, bin;
        bool port;
        std::vector<JobAttribute> expected;
    };
    const auto a = [](const char* name, const char* value) {
        return JobAttribute{QString::fromLatin1(name), QString::fromLatin1(value)};
    };
    const Case cases[] = {
        {3,
         3,
         -3,
         4,
         false,
         {a("copies", "3"), a("media-source", "manual"), a("orientation-requested", "4"),
          a("print-quality", "4"), a("sides", "two-sided-short-edge")}},
        {1,
         2,
         -4,
         2,
         true,
         {a("copies", "1"), a("orientation-requested", "3"), a("sides", "two-sided-long-edge")}},
        // The first bin asks for no tray at all: the printer feeds from its
        // own default.
        {0, 4, -1, 1, true, {a("orientation-requested", "3")}},
        // The defaults: Low asks for the printer's normal quality, not draft.
        {1,
         1,
         -2,
         1,
         true,
         {a("copies", "1"), a("orientation-requested", "3"), a("print-quality", "4"),
          a("sides", "one-sided")}},
    };
    for (const Case& c : cases) {
        PdfPrinterDevice device{MakeCupsSpooler()};
        settings_.PrinterCopies = static_cast<std::int16_t>(c.copies);
        settings_.PrinterDuplex = static_cast<std::int16_t>(c.duplex);
        settings_.PrinterQuality = static_cast<std::int16_t>(c.quality);
        settings_.PrinterPaperBin = static_cast<std::int16_t>(c.bin);
        settings_.Port = c.port;
        SetUpPrintJob(settings_, device, offsets_);
        EXPECT_EQ(device.JobAttributes(), c.expected) << "copies " << c.copies;
    }
}

}  // namespace
}  // namespace zorvel::test
