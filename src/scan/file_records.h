// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records a walk hands to the output.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scan/more_facts.h"

namespace zorvel {

// A sum of file sizes. One file holds less than 2^63 bytes, but a few of them
// (sparse files) add up past 2^64: sums are kept in 128 bits, which no count
// of files a listing can hold overflows.
__extension__ using ByteTotal = unsigned __int128;

// A text most records leave empty (a short name not shown, a name's bytes
// that its text gives back), held apart: an empty one takes a pointer in the
// record instead of a whole string, which a large folder's records feel most.
// Reads as the text itself.
template <typename Text>
class RareText {
  public:
    RareText() = default;
    RareText(const RareText& other)
        : text_(other.text_ ? std::make_unique<Text>(*other.text_) : nullptr) {}
    RareText& operator=(const RareText& other) {
        if (this != &other)
            text_ = other.text_ ? std::make_unique<Text>(*other.text_) : nullptr;
        return *this;
    }
    RareText(RareText&&) noexcept = default;
    RareText& operator=(RareText&&) noexcept = default;
    RareText& operator=(Text text) {
        text_ = text.isEmpty() ? nullptr : std::make_unique<Text>(std::move(text));
        return *this;
    }

    const Text& get() const { return text_ ? *text_ : Empty(); }
    operator const Text&() const { return get(); }
    bool isEmpty() const { return !text_; }
    // The heap bytes it holds.
    std::size_t HeapBytes() const {
        return text_ ? sizeof(Text) + static_cast<std::size_t>(text_->capacity()) *
                                          sizeof(typename Text::value_type)
                     : 0;
    }

  private:
    static const Text& Empty() {
        static const Text empty;
        return empty;
    }

    std::unique_ptr<Text> text_;
};

// One listed file or folder: its name ready for output and its facts. The
// texts of the size, date and attribute columns are made from the facts as
// the record is written (RecordTexts), so that a folder held whole keeps
// none of them.
struct FileRecord {
    QString Name;
    RareText<QString> ShortName;
    // The name's bytes as stored, kept only when Name does not give them
    // back: a capitalised name, or one that is not valid UTF-8.
    RareText<QByteArray> RawName;
    std::uint64_t Bytes = 0;         // regular files only
    std::int64_t LastWriteTime = 0;  // seconds since 1970-01-01 00:00 UTC
    std::uint32_t Attributes = 0;    // AttrBit values
    bool IsLink = false;
    // Depth below the listed folder; -1 in a tree-style run marks a folder
    // whose line is not printed.
    std::int32_t Level = 0;
    // The facts of the more columns, when the run shows any that needs them.
    MoreFactsBox More;
};

// One folder of the directory view with its own and its total counts.
// A folder's path is not kept (a deep tree would hold depth times path
// length): DirRecordPath makes it from the names of its ancestors.
struct DirRecord {
    // As found, bytes that are not UTF-8 as escape units (util/path_bytes.h);
    // for the listed folder its full path.
    QString Name;
    std::int32_t Level = 0;
    std::int32_t Files = 0;
    ByteTotal Size = 0;
    std::int32_t TotalFiles = 0;
    ByteTotal TotalSize = 0;
};

// The path of records[index]: the listed folder's path and the names of the
// folders on the way down, found by their levels in depth-first order (a
// scan back through the records, for a single path).
QString DirRecordPath(const std::vector<DirRecord>& records, std::size_t index);

// The paths of directory-view records handed over one after another in
// their depth-first order, each made from the one before in one buffer.
class DirRecordPaths {
  public:
    const QString& Next(const DirRecord& record);
    void Reset();

  private:
    QString path_;
    std::vector<qsizetype> lengths_;  // of path_ at each level seen on the branch
};

// Moves records into the order given (order[i] the record that comes i-th)
// in place, so that a folder is never held twice, and makes order the plain
// sequence.
void PutInListingOrder(std::vector<FileRecord>& records, std::vector<std::int32_t>& order);

struct RunTotals {
    ByteTotal Bytes = 0;
    std::int32_t Files = 0;
    std::int32_t Folders = 0;

    bool operator==(const RunTotals&) const = default;
};

}  // namespace zorvel
