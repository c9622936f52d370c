// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of a folder's entries: a text key per record, compared by the
// user's locale without regard to letter case, in a stable sort.

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "scan/display_format.h"
#include "scan/file_records.h"
#include "scan/find_record.h"
#include "settings/settings.h"

namespace zorvel {

// A collator for names: the locale's order, letter case ignored.
QCollator NameCollator(const QLocale& locale);

// True when an entry belongs to the first group ("a"): files in a tree-style
// run with FilesFirst, else folders.
bool GroupFirst(std::uint32_t attributes, const Settings& settings);

// The key of one entry for the settings' OrderBy (empty for an unknown one).
// lowerName and lowerShortName are the names in lower case by locale.
QString MakeSortKey(const Settings& settings, const FindRecord& entry, const QString& lowerName,
                    const QString& lowerShortName, const LocalDateTime& lastWrite);

// Called now and then while a very large folder is sorted, so that a
// window can stay responsive; may be empty.
using SortKeepAlive = std::function<void()>;

// The stable order of texts, ascending or descending: equal texts keep their
// positions relative to each other in both directions. Each text is turned
// into a collation key once.
std::vector<std::int32_t> CollationOrder(std::span<const QString> texts, bool ascending,
                                         const QCollator& collator,
                                         const SortKeepAlive& keepAlive = SortKeepAlive());

// The stable order of collation keys already made, ascending or descending.
std::vector<std::int32_t> KeyOrder(std::span<const QCollatorSortKey> keys, bool ascending,
                                   const SortKeepAlive& keepAlive = SortKeepAlive());

// The same for keys already turned into ranks, equal keys into equal
// ranks (see DenseRanks): the same order, after the same comparisons.
std::vector<std::int32_t> RankOrder(std::span<const std::int32_t> ranks, bool ascending,
                                    const SortKeepAlive& keepAlive = SortKeepAlive());

// The rank of each key among keys, from 0 up: equal keys share a rank, the
// next greater key has the next one.
std::vector<std::int32_t> DenseRanks(std::span<const QCollatorSortKey> keys);

// Puts order (indices into keys, the records' sort key texts) in the order
// of those keys.
void SortRecords(std::span<const QString> keys, std::vector<std::int32_t>& order, bool ascending,
                 const QCollator& collator, const SortKeepAlive& keepAlive = SortKeepAlive());

// Sorts folder names by the names themselves.
void SortNames(QStringList& names, bool ascending, const QCollator& collator);

}  // namespace zorvel
