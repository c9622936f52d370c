// SPDX-License-Identifier: GPL-3.0-or-later
// Times the fixed-column text writer alone, in format 1 into memory, on one
// folder of 100,000 files: nanoseconds per line when its records were made
// on the writing thread just before, met in file order and in sorted
// (scattered) order, and when they were made on another thread, as the walk
// hands a folder to the writing thread. The gap between the last two is what
// the writing thread pays for records it did not make.
//
// Usage: writer_bench [--files N] [--reps R]

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "output/listing_target.h"
#include "output/output_context.h"
#include "output/text_writer.h"
#include "scan/file_records.h"
#include "scan/listing_data.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace {

using zorvel::FileRecord;

std::vector<FileRecord> MakeRecords(int count) {
    static const char* const kStems[] = {"Budget 2023", "IMG_", "report", "notes", "draft-v"};
    static const char* const kExtensions[] = {".JPG", ".pdf", ".txt", ".tar.gz", ""};
    std::mt19937_64 random(7);
    std::vector<FileRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FileRecord record;
        record.Name = QString::fromLatin1(kStems[random() % 5]) +
                      QString::number(random() % 100000) +
                      QString::fromLatin1(kExtensions[random() % 5]);
        record.Bytes = random() % 5'000'000'000ull;
        record.LastWriteTime = 1'500'000'000 + static_cast<std::int64_t>(random() % 300'000'000);
        record.Attributes = 0x20;
        records.push_back(std::move(record));
    }
    return records;
}

// The order of the records by name, as a folder is listed: scattered
// through the records, which are in the order the folder was read.
std::vector<std::int32_t> SortedOrder(const std::vector<FileRecord>& records) {
    std::vector<std::int32_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return records[static_cast<std::size_t>(a)].Name <
               records[static_cast<std::size_t>(b)].Name;
    });
    return order;
}

struct Rig {
    Rig() {
        zorvel::Settings languageSettings;
        messages = zorvel::LoadLanguage(languageSettings, QStringLiteral(ZORVEL_DATA_DIR)).messages;
    }
    // Nanoseconds per line for writing the records make gives in order,
    // best of reps.
    double Time(const std::vector<std::int32_t>& order, int reps,
                const std::function<std::vector<FileRecord>()>& make) {
        double best = 1e30;
        for (int rep = 0; rep < reps; ++rep) {
            const std::vector<FileRecord> used = make();
            QByteArray output;
            output.reserve(static_cast<qsizetype>(used.size()) * 100);
            zorvel::OutputContext context{settings, messages, run, target, locale};
            context.memoryOutput = &output;
            zorvel::TextWriter writer(context);
            writer.BeginListing();
            const auto start = std::chrono::steady_clock::now();
            writer.WriteFolderBlock(QStringLiteral("/bench"), used, order, QString());
            const auto end = std::chrono::steady_clock::now();
            writer.EndListing();
            best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() /
                                      static_cast<double>(order.size()));
        }
        return best;
    }

    zorvel::Settings settings;
    zorvel::MessageTable messages;
    zorvel::ListingData run;
    zorvel::ListingTarget target;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int files = 100000;
    int reps = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--files") == 0)
            files = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--reps") == 0)
            reps = std::atoi(argv[i + 1]);
    }
    Rig rig;
    const std::vector<FileRecord> records = MakeRecords(files);
    std::vector<std::int32_t> fileOrder(records.size());
    std::iota(fileOrder.begin(), fileOrder.end(), 0);
    const std::vector<std::int32_t> sorted = SortedOrder(records);
    const auto madeHere = [files] { return MakeRecords(files); };
    const auto madeElsewhere = [files] {
        std::vector<FileRecord> made;
        std::thread maker([&] { made = MakeRecords(files); });
        maker.join();
        return made;
    };
    // Records moved into the listing's order once sorted, as the walk does
    // for a large folder: each line's record is the next in memory, its name
    // still where the read made it.
    const auto movedIntoOrder = [files, &sorted] {
        std::vector<FileRecord> made = MakeRecords(files);
        std::vector<std::int32_t> order = sorted;
        zorvel::PutInListingOrder(made, order);
        return made;
    };
    std::printf("text writer, format 1, %d files, best of %d (ns per line)\n", files, reps);
    std::printf("  made on this thread, file order     %7.1f\n",
                rig.Time(fileOrder, reps, madeHere));
    std::printf("  made on this thread, sorted order   %7.1f\n", rig.Time(sorted, reps, madeHere));
    std::printf("  made on another thread, sorted      %7.1f\n",
                rig.Time(sorted, reps, madeElsewhere));
    std::printf("  moved into sorted order             %7.1f\n",
                rig.Time(fileOrder, reps, movedIntoOrder));
    // What that move costs the thread that makes the records.
    double moveBest = 1e30;
    for (int rep = 0; rep < reps; ++rep) {
        std::vector<FileRecord> made = MakeRecords(files);
        std::vector<std::int32_t> order = sorted;
        const auto start = std::chrono::steady_clock::now();
        zorvel::PutInListingOrder(made, order);
        const auto end = std::chrono::steady_clock::now();
        moveBest =
            std::min(moveBest, std::chrono::duration<double, std::nano>(end - start).count() /
                                   static_cast<double>(files));
    }
    std::printf("  the move itself, per record         %7.1f\n", moveBest);
    return 0;
}
