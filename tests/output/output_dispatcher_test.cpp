// The dispatcher: every operation reaches the writer of the run's kind, and
// empty blocks of subfolders never reach any writer.

#include "output/output_dispatcher.h"

#include <gtest/gtest.h>

#include "listing_rig.h"

namespace zorvel::test {
namespace {

struct DispatchRig {
    DispatchRig() {
        settings.Path = QStringLiteral("/data");
        Settings languageSettings;
        messages = LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR)).messages;
    }

    OutputDispatcher Dispatcher(bool withPrinter = true) {
        return OutputDispatcher(settings, messages, target,
                                Writers{&text, &html, withPrinter ? &printer : nullptr});
    }

    // Sends one listing's worth of operations.
    void SendAll(OutputDispatcher& dispatcher) {
        FileRecord record;
        record.Name = QStringLiteral("a.txt");
        const std::vector<FileRecord> records{record};
        const std::vector<std::int32_t> order{0};
        dispatcher.BeginListing();
        dispatcher.WriteFolderBlock(QStringLiteral("/data"), records, order, QStringLiteral("s"));
        dispatcher.WriteFolderHeading(QStringLiteral("/data"));
        dispatcher.WriteFileLine(record);
        dispatcher.WriteDirectoryLine(0);
        dispatcher.EndListing();
        dispatcher.CancelListing();
    }

    Settings settings;
    MessageTable messages;
    ListingTarget target;
    RecordingSink text, html, printer;
};

TEST(OutputDispatcherTest, ForwardsEveryOperationToTheWriterOfTheKind) {
    const QStringList all = {QStringLiteral("begin"),         QStringLiteral("block /data"),
                             QStringLiteral("heading /data"), QStringLiteral("line a.txt"),
                             QStringLiteral("row 0"),         QStringLiteral("end"),
                             QStringLiteral("cancel")};
    struct Case {
        OutputKind kind;
        RecordingSink DispatchRig::*writer;
    } const cases[] = {{OutputKind::FixedText, &DispatchRig::text},
                       {OutputKind::TabText, &DispatchRig::text},
                       {OutputKind::Html, &DispatchRig::html},
                       {OutputKind::Printer, &DispatchRig::printer}};
    for (const Case& c : cases) {
        DispatchRig rig;
        rig.target.Kind = c.kind;
        OutputDispatcher dispatcher = rig.Dispatcher();
        rig.SendAll(dispatcher);
        EXPECT_EQ((rig.*c.writer).calls, all) << static_cast<int>(c.kind);
        const int reached =
            !rig.text.calls.isEmpty() + !rig.html.calls.isEmpty() + !rig.printer.calls.isEmpty();
        EXPECT_EQ(reached, 1);
    }
}

TEST(OutputDispatcherTest, AnUnknownKindProducesNothing) {
    DispatchRig rig;
    rig.target.Kind = static_cast<OutputKind>(7);
    OutputDispatcher dispatcher = rig.Dispatcher();
    rig.SendAll(dispatcher);
    EXPECT_TRUE(rig.text.calls.isEmpty() && rig.html.calls.isEmpty() &&
                rig.printer.calls.isEmpty());
    EXPECT_FALSE(dispatcher.Status().Failed());
}

TEST(OutputDispatcherTest, APrinterRunWithoutPrinterFailsWithTheMessage) {
    DispatchRig rig;
    rig.target.Kind = OutputKind::Printer;
    OutputDispatcher dispatcher = rig.Dispatcher(false);
    dispatcher.BeginListing();
    EXPECT_TRUE(dispatcher.Status().Failed());
    EXPECT_EQ(dispatcher.Status().Reason(), QStringLiteral("No printer is installed."));
}

TEST(OutputDispatcherTest, DropsEmptyBlocksOfSubfoldersOnly) {
    struct Case {
        const char* path;
        bool empty;
        bool reaches;
    } const cases[] = {
        {"/data", true, true},       // the listed folder always gets its block
        {"/data/sub", true, false},  // an empty subfolder gets none
        {"/data/sub", false, true}, {"/DATA", true, false},  // the comparison is exact
        {"/data/", true, false},
    };
    for (const Case& c : cases) {
        DispatchRig rig;
        OutputDispatcher dispatcher = rig.Dispatcher();
        std::vector<FileRecord> records(1);
        records[0].Name = QStringLiteral("a");
        std::vector<std::int32_t> order;
        if (!c.empty)
            order.push_back(0);
        dispatcher.WriteFolderBlock(QString::fromUtf8(c.path), records, order, QString());
        EXPECT_EQ(rig.text.blocks.size(), c.reaches ? 1u : 0u) << c.path;
    }
}

}  // namespace
}  // namespace zorvel::test
