// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/sort.h"

#include <algorithm>

#include "util/paths.h"
#include "util/text.h"

namespace zorvel {

namespace {

constexpr int kSizeDigits = 15;
constexpr int kExtensionWidth = 5;
// Collation keys made and comparisons done between two keep-alive calls.
constexpr std::size_t kKeepAliveSteps = 4096;

QString SizeKey(std::uint64_t size) {
    QString digits = QString::number(size);
    if (digits.size() < kSizeDigits)
        return QString(kSizeDigits - digits.size(), u'0') + digits;
    return digits.right(kSizeDigits);
}

// A name without "." sorts with an empty extension, ahead of every extension
// from A to Z.
QString ExtensionKey(const QString& name) {
    const QString extension = name.contains(u'.') ? FileExtension(name) : QString();
    return LeftChars(extension + QString(kExtensionWidth, u' '), kExtensionWidth);
}

}  // namespace

QCollator NameCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool GroupFirst(std::uint32_t attributes, const Settings& settings) {
    const bool folder = (attributes & kAttrBitDirectory) != 0;
    if (settings.Format == ListFormat::TreeStyle && settings.FilesFirst) {
        return !folder;
    }
    return folder;
}

QString MakeSortKey(const Settings& settings, const FindRecord& entry, const QString& lowerName,
                    const QString& lowerShortName, const LocalDateTime& lastWrite) {
    static const DateTextFormat kDateKey(QStringLiteral("yyyymmddhhnn"), u'/', u':');
    QString part;
    switch (settings.OrderBy) {
        case SortOrder::Name:
            part = lowerName;
            break;
        case SortOrder::ShortName:
            part = lowerShortName;
            break;
        case SortOrder::Size:
            part = SizeKey(entry.size) + entry.name;
            break;
        case SortOrder::Date:
            part = kDateKey.Format(lastWrite) + entry.name;
            break;
        case SortOrder::Extension:
            part = ExtensionKey(entry.name) + u'.' + entry.name;
            break;
        default:
            return QString();
    }
    // Made at its final length: one key per listed entry.
    QString key;
    key.reserve(1 + part.size());
    key += GroupFirst(entry.attributes, settings) ? u'a' : u'b';
    key += part;
    return key;
}

namespace {

// Sorts items stably by compare (negative, 0, positive), ascending or
// descending, with a keep-alive call every so many comparisons.
template <class Item, class Compare>
void StableSort(std::vector<Item>& items, bool ascending, const SortKeepAlive& keepAlive,
                const Compare& compare) {
    std::size_t steps = 0;
    const auto step = [&steps, &keepAlive] {
        if (keepAlive && ++steps % kKeepAliveSteps == 0)
            keepAlive();
    };
    if (ascending) {
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            step();
            return compare(a, b) < 0;
        });
    } else {
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            step();
            return compare(a, b) > 0;
        });
    }
}

// The stable order of count items by compare on their indices.
template <class Compare>
std::vector<std::int32_t> StableOrder(std::size_t count, bool ascending,
                                      const SortKeepAlive& keepAlive, const Compare& compare) {
    std::vector<std::int32_t> order(count);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::int32_t>(i);
    if (count >= 2)
        StableSort(order, ascending, keepAlive, compare);
    return order;
}

}  // namespace

std::vector<std::int32_t> KeyOrder(std::span<const QCollatorSortKey> keys, bool ascending,
                                   const SortKeepAlive& keepAlive) {
    return StableOrder(keys.size(), ascending, keepAlive, [&keys](std::int32_t a, std::int32_t b) {
        return keys[a].compare(keys[b]);
    });
}

namespace {

// Below this many items a stable sort makes fewer comparisons than one
// keep-alive call is due after, so an insertion sort gives the same order
// and the same (no) keep-alive calls, without a merge buffer to allocate.
constexpr std::size_t kQuietSortMost = 256;

std::vector<std::int32_t> SmallRankOrder(std::span<const std::int32_t> ranks, bool ascending) {
    std::vector<std::int32_t> order(ranks.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto item = static_cast<std::int32_t>(i);
        std::size_t at = i;
        for (; at > 0; --at) {
            const std::int32_t before = ranks[order[at - 1]];
            if (ascending ? before <= ranks[item] : before >= ranks[item])
                break;
            order[at] = order[at - 1];
        }
        order[at] = item;
    }
    return order;
}

}  // namespace

std::vector<std::int32_t> RankOrder(std::span<const std::int32_t> ranks, bool ascending,
                                    const SortKeepAlive& keepAlive) {
    if (ranks.size() <= kQuietSortMost)
        return SmallRankOrder(ranks, ascending);
    // Each item carries its rank above its index, so that the sort compares
    // the items it holds instead of looking their ranks up. It is the same
    // stable sort, deciding by the same comparisons, so it gives the order
    // and the keep-alive calls of sorting by the keys.
    std::vector<std::uint64_t> items(ranks.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = (std::uint64_t{static_cast<std::uint32_t>(ranks[i])} << 32) | i;
    StableSort(items, ascending, keepAlive, [](std::uint64_t a, std::uint64_t b) {
        const std::uint64_t rankA = a >> 32;
        const std::uint64_t rankB = b >> 32;
        return rankA < rankB ? -1 : (rankA > rankB ? 1 : 0);
    });
    std::vector<std::int32_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        order[i] = static_cast<std::int32_t>(items[i] & 0xffffffffU);
    return order;
}

std::vector<std::int32_t> DenseRanks(std::span<const QCollatorSortKey> keys) {
    std::vector<std::int32_t> ranks(keys.size());
    const std::vector<std::int32_t> order = KeyOrder(keys, true);
    std::int32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0)
            ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

std::vector<std::int32_t> CollationOrder(std::span<const QString> texts, bool ascending,
                                         const QCollator& collator,
                                         const SortKeepAlive& keepAlive) {
    if (texts.size() < 2)
        return texts.empty() ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{0};
    std::size_t steps = 0;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts) {
        keys.push_back(collator.sortKey(text));
        if (keepAlive && ++steps % kKeepAliveSteps == 0)
            keepAlive();
    }
    return KeyOrder(keys, ascending, keepAlive);
}

void SortRecords(std::span<const QString> keys, std::vector<std::int32_t>& order, bool ascending,
                 const QCollator& collator, const SortKeepAlive& keepAlive) {
    if (order.size() < 2)
        return;
    std::vector<QString> ordered;
    ordered.reserve(order.size());
    for (const std::int32_t index : order)
        ordered.push_back(keys[index]);
    const std::vector<std::int32_t> permutation =
        CollationOrder(ordered, ascending, collator, keepAlive);
    std::vector<std::int32_t> sorted;
    sorted.reserve(order.size());
    for (const std::int32_t position : permutation)
        sorted.push_back(order[position]);
    order = std::move(sorted);
}

void SortNames(QStringList& names, bool ascending, const QCollator& collator) {
    if (names.size() < 2)
        return;
    const std::vector<QString> texts(names.begin(), names.end());
    QStringList sorted;
    sorted.reserve(names.size());
    for (const std::int32_t index : CollationOrder(texts, ascending, collator)) {
        sorted.append(texts[index]);
    }
    names = std::move(sorted);
}

}  // namespace zorvel
