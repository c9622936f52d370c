// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The facts of an entry that only the more columns (owner, group,
// permissions, the other times, the link target, the content type) show.
// They are read only when a chosen column needs them, and a record carries
// them behind one pointer, so that a listing without those columns keeps
// its records as small as before.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "settings/settings.h"

namespace zorvel {

struct MoreFacts {
    bool examined = false;  // false: the entry could not be examined again
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    QString owner;  // the user's name, or uid in digits when it has none
    QString group;  // likewise for gid
    // The permission bits with setuid, setgid and sticky (st_mode & 07777).
    std::uint32_t mode = 0;
    // Seconds since 1970 UTC; hasBirthTime is false where the file system
    // keeps no birth time.
    bool hasBirthTime = false;
    std::int64_t birthTime = 0;
    std::int64_t accessTime = 0;
    std::int64_t changeTime = 0;
    // A link's target text as stored; empty for anything but a link.
    QByteArray linkTarget;
    // The content type in MIME form ("image/jpeg"); empty when not read.
    QString contentType;
    // The name's extension stands for a type the content is not.
    bool typeDiffers = false;
    // With a checksum column, among the files listed: the number of the
    // group of files with this one's checksum, counted from 1 in the order
    // the groups first come; 0 when no other file has it.
    std::int32_t duplicateGroup = 0;
    // With a checksum column: whether the entry is a file that was read for
    // its checksum, and the checksum in lower-case hex, empty when the file
    // could not be read.
    bool checksumTaken = false;
    QByteArray checksum;

    std::size_t HeapBytes() const {
        return static_cast<std::size_t>(owner.capacity() + group.capacity() +
                                        contentType.capacity()) *
                   sizeof(QChar) +
               static_cast<std::size_t>(linkTarget.capacity() + checksum.capacity());
    }
};

// Which facts a run reads; made from the chosen columns.
struct MoreFactsWanted {
    bool status = false;  // owner, group, mode and the times: one statx
    bool linkTarget = false;
    bool contentType = false;

    bool Any() const { return status || linkTarget || contentType; }
};

MoreFactsWanted FactsFor(const std::vector<MoreColumn>& columns);

// A record's more facts: none (a null pointer) unless a column wants them;
// copied with the record, as a value.
class MoreFactsBox {
  public:
    MoreFactsBox() = default;
    explicit MoreFactsBox(MoreFacts facts)
        : facts_(std::make_unique<MoreFacts>(std::move(facts))) {}
    MoreFactsBox(const MoreFactsBox& other)
        : facts_(other.facts_ ? std::make_unique<MoreFacts>(*other.facts_) : nullptr) {}
    MoreFactsBox& operator=(const MoreFactsBox& other) {
        if (this != &other)
            facts_ = other.facts_ ? std::make_unique<MoreFacts>(*other.facts_) : nullptr;
        return *this;
    }
    MoreFactsBox(MoreFactsBox&&) noexcept = default;
    MoreFactsBox& operator=(MoreFactsBox&&) noexcept = default;

    const MoreFacts* get() const { return facts_.get(); }
    // The facts to fill in, made empty when there were none.
    MoreFacts& Edit() {
        if (!facts_)
            facts_ = std::make_unique<MoreFacts>();
        return *facts_;
    }
    std::size_t HeapBytes() const { return facts_ ? sizeof(MoreFacts) + facts_->HeapBytes() : 0; }

  private:
    std::unique_ptr<MoreFacts> facts_;
};

}  // namespace zorvel
