// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher: every operation reaches the run's writer, and empty blocks
// of subfolders never reach it.

#include "output/output_dispatcher.h"

#include <gtest/gtest.h>

#include "listing_rig.h"

namespace zorvel::test {
namespace {

// Settings that name /data as the listed folder, and a writer that notes each call it gets. The
// dispatcher is handed a pointer to that writer, so the tests declare the rig first and it
// outlives the dispatcher.
struct DispatchRig {
    DispatchRig() { settings.Path = QStringLiteral("/data"); }

    // Sends one listing's worth of operations.
    static void SendAll(OutputDispatcher& dispatcher) {
        // The block has one record and an order that points to it, so it is not empty and would be
        // passed on for any folder.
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
    RecordingSink writer;
};

// The calls must arrive once each and in the order SendAll makes them.
TEST(OutputDispatcherTest, ForwardsEveryOperationAndTheStatusOfItsWriter) {
    DispatchRig rig;
    OutputDispatcher dispatcher(rig.settings, &rig.writer);
    DispatchRig::SendAll(dispatcher);
    EXPECT_EQ(rig.writer.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("block /data"),
                                             QStringLiteral("heading /data"),
                                             QStringLiteral("line a.txt"), QStringLiteral("row 0"),
                                             QStringLiteral("end"), QStringLiteral("cancel")}));
    rig.writer.status.Fail(QStringLiteral("disk full"));
    // Compares addresses: the status is the writer's own object, so a failure set there is seen
    // through the dispatcher at once.
    EXPECT_EQ(&dispatcher.Status(), &rig.writer.status);
}

// Status() must still be usable with no writer to ask.
TEST(OutputDispatcherTest, WithoutAWriterNothingIsProducedAndNothingFails) {
    DispatchRig rig;
    OutputDispatcher dispatcher(rig.settings, nullptr);
    DispatchRig::SendAll(dispatcher);
    EXPECT_FALSE(dispatcher.Status().Failed());
}

// Each case sends a single block through a new rig, so the count of blocks is 0 or 1.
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
        OutputDispatcher dispatcher(rig.settings, &rig.writer);
        std::vector<FileRecord> records(1);
        records[0].Name = QStringLiteral("a");
        // Emptiness is decided by the order and not by the records: there is a record in every
        // case, and an empty order means that none of them is to be shown.
        std::vector<std::int32_t> order;
        if (!c.empty)
            order.push_back(0);
        dispatcher.WriteFolderBlock(QString::fromUtf8(c.path), records, order, QString());
        EXPECT_EQ(rig.writer.blocks.size(), c.reaches ? 1u : 0u) << c.path;
    }
}

}  // namespace
}  // namespace zorvel::test
