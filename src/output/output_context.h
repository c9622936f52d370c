// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every writer reads besides the records it is handed: the settings, the
// texts, the listing's data and target, the user's locale, the clock and the
// disk-space query. The clock and the query are replaceable so that listings
// can be compared byte for byte.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "output/listing_target.h"
#include "scan/listing_data.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

struct DiskSpace {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
};

// The free and total size of the file system that holds folder; nothing when
// the system cannot tell.
std::optional<DiskSpace> QueryDiskSpace(const QString& folder);

using Clock = std::function<QDateTime()>;
using DiskSpaceQuery = std::function<std::optional<DiskSpace>(const QString& folder)>;
// Lets the run's progress view keep its window alive.
using KeepAliveCall = std::function<void()>;
// Whether the user has asked the run to stop.
using StopQuestion = std::function<bool()>;

struct OutputContext {
    const Settings& settings;
    const MessageTable& messages;
    ListingData& listing;
    const ListingTarget& target;
    QLocale locale = QLocale::system();
    Clock now = [] { return QDateTime::currentDateTime(); };
    DiskSpaceQuery diskSpace = QueryDiskSpace;
    // When set, a text or HTML listing is appended here instead of being
    // written to the run's output file.
    QByteArray* memoryOutput = nullptr;
    // Called every few hundred lines of a long block, so that a very large
    // folder does not freeze the progress window; nothing when empty.
    KeepAliveCall keepAlive = nullptr;
    // Threads beside the writing one that may make the lines of a large
    // folder block at once; none makes them all on the writing thread.
    int lineThreads = 0;
    // Asked, with the view kept alive, while an output file that is a FIFO
    // waits for its reader: a Cancel or Ctrl+C ends the wait.
    StopQuestion stopRequested = nullptr;
};

}  // namespace zorvel
