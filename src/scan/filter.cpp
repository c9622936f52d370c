// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/filter.h"

#include <limits>

namespace zorvel {

namespace {

// The attribute bit that each tri-state of the filter tests.
constexpr std::array<std::uint32_t, kAttrCount> kAttrBits = {
    kAttrBitArchive, kAttrBitReadOnly, kAttrBitHidden, kAttrBitSystem, kAttrBitDirectory};

}  // namespace

void BuildNamePatterns(const Settings& settings, ListingData& run) {
    run.NamePatterns.clear();
    if (!settings.Filter[kFilterName])
        return;
    for (const QString& piece : settings.FilterName.split(u',')) {
        run.NamePatterns.append(piece.trimmed());
    }
}

std::int64_t EarliestSecond(const QDateTime& bound) {
    return bound.isValid() ? bound.toSecsSinceEpoch() : std::numeric_limits<std::int64_t>::min();
}

// The end bound is a day as the date pickers give it (00:00): a file written
// at any time of that day is in range. A bound with a time of its own is
// that minute, as the pickers show it: a file written at 12:00:30 is in
// range of an end at 12:00.
std::int64_t LatestSecond(const QDateTime& bound) {
    if (!bound.isValid())
        return std::numeric_limits<std::int64_t>::max();
    if (bound.time() != QTime(0, 0)) {
        constexpr std::int64_t kLastSecondOfMinute = 59;
        const QTime minute(bound.time().hour(), bound.time().minute());
        return QDateTime(bound.date(), minute, bound.timeSpec()).toSecsSinceEpoch() +
               kLastSecondOfMinute;
    }
    const QDateTime nextDay(bound.date().addDays(1), QTime(0, 0), bound.timeSpec());
    return nextDay.toSecsSinceEpoch() - 1;
}

EntryFilter::EntryFilter(const Settings& settings, const QStringList& namePatterns,
                         const QLocale& locale)
    : case_(locale),
      enabled_(settings.Filter),
      atLeast_(settings.FilterSizeMin),
      sizeLimit_(static_cast<std::int64_t>(settings.FilterSize) * 1024),
      earliest_(EarliestSecond(settings.FilterDateMin)),
      latest_(LatestSecond(settings.FilterDateMax)),
      attr_(settings.Attr) {
    patterns_.reserve(static_cast<std::size_t>(namePatterns.size()));
    for (const QString& pattern : namePatterns) {
        patterns_.emplace_back(pattern, locale);
        everyName_ = everyName_ || patterns_.back().MatchesEveryDottedName();
    }
}

bool EntryFilter::MatchesFilter(const FindRecord& entry) const {
    if (enabled_[kFilterName] && !NamePasses(entry.name))
        return false;
    if (enabled_[kFilterSize] && !SizePasses(entry.size))
        return false;
    if (enabled_[kFilterDate] && !DatePasses(entry.lastWriteTime))
        return false;
    if (enabled_[kFilterAttr] && !AttributesPass(attr_, entry.attributes))
        return false;
    return true;
}

// A name without "." is tried as name + ".", so that it matches "*.*" and
// "*." as well.
bool EntryFilter::NamePasses(const QString& name) const {
    if (everyName_)
        return true;
    const std::u32string folded = FoldName(name.contains(u'.') ? name : name + u'.', case_);
    for (const NamePattern& pattern : patterns_) {
        if (pattern.Matches(folded))
            return true;
    }
    return false;
}

bool EntryFilter::SizePasses(std::uint64_t size) const {
    const auto bytes = static_cast<std::int64_t>(
        std::min<std::uint64_t>(size, std::numeric_limits<std::int64_t>::max()));
    return atLeast_ ? bytes >= sizeLimit_ : bytes <= sizeLimit_;
}

bool EntryFilter::DatePasses(std::int64_t utcSeconds) const {
    return utcSeconds >= earliest_ && utcSeconds <= latest_;
}

bool AttributesPass(const std::array<AttrState, kAttrCount>& states, std::uint32_t attributes) {
    for (std::size_t i = 0; i < kAttrCount; ++i) {
        const bool set = (attributes & kAttrBits[i]) != 0;
        if (states[i] == AttrState::Set && !set)
            return false;
        if (states[i] == AttrState::Clear && set)
            return false;
    }
    return true;
}

}  // namespace zorvel
