// SPDX-License-Identifier: GPL-3.0-or-later
// The writer on a thread of its own: it gets every call in the walk's order,
// a failure or a shortage of memory on its thread reaches the walk and ends
// the listing as a failed one, and the keep-alives it asks for are given on
// the walk's thread.

#include "output/background_writer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>
#include <new>
#include <system_error>
#include <thread>

#include "listing_rig.h"
#include "settings/message_ids.h"

namespace zorvel::test {
namespace {

// A writer that notes each call and the thread it came on; it can fail, or
// run out of memory, at a given call, and asks for a keep-alive each time.
class ScriptedWriter final : public OutputSink {
  public:
    explicit ScriptedWriter(const OutputContext& context) : keepAlive_(context.keepAlive) {}

    void BeginListing() override {
        Note(QStringLiteral("begin"));
        if (failOpen)
            status_.Fail(QStringLiteral("cannot open"));
    }
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order,
                          const QString& summaryLine) override {
        QString text = QStringLiteral("block ") + folderPath + u':';
        for (const std::int32_t index : order)
            text += u' ' + entries[index].Name;
        Note(text + QStringLiteral(" / ") + summaryLine);
    }
    void BeginRoot(std::int32_t position, const QString& rootPath) override {
        Note(QStringLiteral("root %1 ").arg(position) + rootPath);
    }
    void WriteFolderHeading(const QString& folderPath) override {
        Note(QStringLiteral("heading ") + folderPath);
    }
    void WriteFileLine(const FileRecord& entry) override {
        Note(QStringLiteral("line ") + entry.Name);
    }
    void WriteDirectoryLine(std::int32_t index) override {
        Note(QStringLiteral("row ") + QString::number(index));
    }
    void EndListing() override { Note(QStringLiteral("end")); }
    void CancelListing() override { Note(QStringLiteral("cancel")); }
    void AbandonListing() override { Note(QStringLiteral("abandon")); }
    const OutputStatus& Status() const override { return status_; }

    QStringList calls;
    std::vector<std::thread::id> threads;
    bool failOpen = false;
    int failAt = -1;                // the call that fails the output
    int throwAt = -1;               // the call that finds no memory
    bool throwSystemError = false;  // or meets a system error there
    int keepAlivesAsked = 0;

  private:
    void Note(const QString& call) {
        if (status_.Failed())
            return;
        if (static_cast<int>(calls.size()) == throwAt) {
            throwAt = -1;
            if (throwSystemError)
                throw std::system_error(EIO, std::generic_category());
            throw std::bad_alloc();
        }
        calls.append(call);
        threads.push_back(std::this_thread::get_id());
        if (static_cast<int>(calls.size()) == failAt)
            status_.Fail(QStringLiteral("disk full"));
        if (keepAlive_) {
            ++keepAlivesAsked;
            keepAlive_();
        }
    }

    KeepAliveCall keepAlive_;
    OutputStatus status_;
};

FileRecord Named(const QString& name) {
    FileRecord record;
    record.Name = name;
    return record;
}

struct BackgroundRig {
    BackgroundRig() {
        context.keepAlive = [this] {
            ++keepAlives;
            keepAliveThreads.push_back(std::this_thread::get_id());
        };
    }

    // A background writer around a ScriptedWriter set up by configure.
    std::unique_ptr<BackgroundWriter> Make(const std::function<void(ScriptedWriter&)>& configure =
                                               [](ScriptedWriter&) {}) {
        return std::make_unique<BackgroundWriter>(context, [&](const OutputContext& own) {
            auto writer = std::make_unique<ScriptedWriter>(own);
            configure(*writer);
            writer_ = writer.get();
            return writer;
        });
    }

    ListingRig listing;
    OutputContext context = listing.Context();
    ScriptedWriter* writer_ = nullptr;
    int keepAlives = 0;
    std::vector<std::thread::id> keepAliveThreads;
};

// Sends a listing's worth of calls: folders of every size from empty to far
// beyond what the walk may queue, handed over and lent, with headings,
// tree-style lines and directory rows between them, in several listed
// folders; the calls the writer should see are appended to expected.
void SendListing(OutputSink& sink, QStringList& expected) {
    const int sizes[] = {0, 1, 7, 1023, 1024, 1025, 3000, 50000, 2};
    int folder = 0;
    for (int round = 0; round < 40; ++round) {
        if (round % 10 == 0) {
            const QString root = QStringLiteral("/root%1").arg(round / 10);
            sink.BeginRoot(round / 10, root);
            expected.append(QStringLiteral("root %1 ").arg(round / 10) + root);
        }
        for (const int size : sizes) {
            const QString path = QStringLiteral("/f%1").arg(folder++);
            std::vector<FileRecord> records;
            std::vector<std::int32_t> order;
            QString text = QStringLiteral("block ") + path + u':';
            for (int i = size - 1; i >= 0; --i) {
                records.push_back(Named(QStringLiteral("n%1").arg(i)));
                order.insert(order.begin(), static_cast<std::int32_t>(size - 1 - i));
            }
            for (const std::int32_t index : order)
                text += u' ' + records[index].Name;
            expected.append(text + QStringLiteral(" / s") + QString::number(size));
            if (folder % 2 == 0) {
                sink.HandOverFolderBlock(path, std::move(records), std::move(order),
                                         QStringLiteral("s") + QString::number(size));
            } else {
                sink.WriteFolderBlock(path, records, order,
                                      QStringLiteral("s") + QString::number(size));
            }
            if (size == 50000 && round > 2)
                continue;
            sink.WriteFolderHeading(path);
            expected.append(QStringLiteral("heading ") + path);
            for (int line = 0; line < size % 100; ++line) {
                sink.WriteFileLine(Named(path + QString::number(line)));
                expected.append(QStringLiteral("line ") + path + QString::number(line));
            }
            sink.WriteDirectoryLine(folder);
            expected.append(QStringLiteral("row ") + QString::number(folder));
        }
        if (round == 3)
            break;
    }
}

TEST(BackgroundWriterTest, EveryCallReachesTheWriterInTheWalksOrderOnItsOwnThread) {
    BackgroundRig rig;
    const std::unique_ptr<BackgroundWriter> sink = rig.Make();
    QStringList expected{QStringLiteral("begin")};
    sink->BeginListing();
    SendListing(*sink, expected);
    sink->EndListing();
    expected.append(QStringLiteral("end"));

    const ScriptedWriter& writer = *rig.writer_;
    EXPECT_EQ(writer.calls, expected);
    const std::thread::id walk = std::this_thread::get_id();
    ASSERT_EQ(writer.threads.size(), static_cast<std::size_t>(expected.size()));
    EXPECT_EQ(writer.threads.front(), walk);  // the output is opened here
    EXPECT_EQ(writer.threads.back(), walk);   // and finished here
    for (std::size_t i = 1; i + 1 < writer.threads.size(); ++i)
        ASSERT_NE(writer.threads[i], walk) << "call " << i;
    // Every keep-alive the writer asked for reached the view, on the walk's
    // thread, by the time the listing ended.
    EXPECT_EQ(rig.keepAlives, writer.keepAlivesAsked);
    for (const std::thread::id thread : rig.keepAliveThreads)
        ASSERT_EQ(thread, walk);
    EXPECT_FALSE(sink->Status().Failed());
}

// The walk goes on until it sees the failure, as it does with a writer of
// its own thread; what it hands over after that is not written.
TEST(BackgroundWriterTest, AFailureOnTheWritersThreadReachesTheWalkAndEndsTheListingFailed) {
    struct Case {
        const char* what;
        int failAt;
        int throwAt;
        bool systemError;
        QString reason;
    } const cases[] = {
        {"a failing output", 500, -1, false, QStringLiteral("disk full")},
        {"no memory", -1, 700, false, {}},
        {"a system error", -1, 700, true,
         QString::fromLocal8Bit(std::generic_category().message(EIO))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundRig rig;
        const std::unique_ptr<BackgroundWriter> sink = rig.Make([&](ScriptedWriter& writer) {
            writer.failAt = c.failAt;
            writer.throwAt = c.throwAt;
            writer.throwSystemError = c.systemError;
        });
        sink->BeginListing();
        int sent = 0;
        // A walk hands over lines until it sees the failure; the bound only
        // keeps a broken writer from hanging the test.
        while (!sink->Status().Failed() && sent < 5'000'000)
            sink->WriteFileLine(Named(QStringLiteral("x%1").arg(sent++)));
        sink->EndListing();
        ASSERT_TRUE(sink->Status().Failed());
        const bool threw = c.throwAt >= 0;
        EXPECT_EQ(sink->Status().Reason(),
                  c.reason.isEmpty() ? rig.listing.messages.msg(kMsgOutOfMemory) : c.reason);
        // Nothing after the failing call was written; a writer that is not
        // itself failed is told to drop its listing.
        QStringList calls = rig.writer_->calls;
        if (threw) {
            EXPECT_EQ(calls.takeLast(), QStringLiteral("abandon"));
        }
        const int written = threw ? c.throwAt : c.failAt;
        ASSERT_EQ(calls.size(), written);
        EXPECT_EQ(calls.back(), QStringLiteral("line x%1").arg(written - 2));
    }
}

// The failure the walk had not yet seen when it ended the listing: the
// writer drops its listing, not ends it, as the run driver does on a failure.
TEST(BackgroundWriterTest, AListingThatFailedAtItsLastLineIsDroppedNotEnded) {
    BackgroundRig rig;
    const std::unique_ptr<BackgroundWriter> sink =
        rig.Make([](ScriptedWriter& writer) { writer.failAt = 2; });
    sink->BeginListing();
    sink->WriteFileLine(Named(QStringLiteral("last")));
    sink->EndListing();
    EXPECT_TRUE(sink->Status().Failed());
    // The failed writer notes nothing more: no end reached it.
    EXPECT_EQ(rig.writer_->calls,
              (QStringList{QStringLiteral("begin"), QStringLiteral("line last")}));
}

TEST(BackgroundWriterTest, AnOutputThatCannotBeOpenedStartsNoThread) {
    BackgroundRig rig;
    const std::unique_ptr<BackgroundWriter> sink =
        rig.Make([](ScriptedWriter& writer) { writer.failOpen = true; });
    sink->BeginListing();
    EXPECT_TRUE(sink->Status().Failed());
    EXPECT_EQ(sink->Status().Reason(), QStringLiteral("cannot open"));
    sink->CancelListing();
    EXPECT_EQ(rig.writer_->calls, QStringList{QStringLiteral("begin")});
}

TEST(BackgroundWriterTest, ACancelledListingWritesWhatWasHandedOverThenCancels) {
    BackgroundRig rig;
    const std::unique_ptr<BackgroundWriter> sink = rig.Make();
    sink->BeginListing();
    QStringList expected{QStringLiteral("begin")};
    for (int i = 0; i < 5000; ++i) {
        sink->WriteFileLine(Named(QString::number(i)));
        expected.append(QStringLiteral("line ") + QString::number(i));
    }
    sink->CancelListing();
    expected.append(QStringLiteral("cancel"));
    EXPECT_EQ(rig.writer_->calls, expected);
}

}  // namespace
}  // namespace zorvel::test
