// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which found entries a listing shows or counts: name patterns, a size limit,
// a date range and attribute conditions, each switched on by its own flag.

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "scan/display_format.h"
#include "scan/find_record.h"
#include "scan/listing_data.h"
#include "scan/name_pattern.h"
#include "settings/settings.h"

namespace zorvel {

// Rebuilds run.NamePatterns from FilterName: empty unless the name test is
// on; else the pieces between commas (empty ones too), trimmed.
void BuildNamePatterns(const Settings& settings, ListingData& run);

// The first and the last second (since 1970 UTC) the date filter lets
// through: an end bound at 00:00 takes in the whole of its day. The lowest
// and the highest value for a bound that is not set.
std::int64_t EarliestSecond(const QDateTime& bound);
std::int64_t LatestSecond(const QDateTime& bound);

// Whether attributes meet every attribute condition of states.
bool AttributesPass(const std::array<AttrState, kAttrCount>& states, std::uint32_t attributes);

// The filter of one run, with its patterns and bounds prepared once.
class EntryFilter {
  public:
    EntryFilter(const Settings& settings, const QStringList& namePatterns, const QLocale& locale);

    // True when the entry passes every switched-on test.
    bool MatchesFilter(const FindRecord& entry) const;

  private:
    bool NamePasses(const QString& name) const;
    bool SizePasses(std::uint64_t size) const;
    bool DatePasses(std::int64_t utcSeconds) const;

    LocaleCase case_;
    std::array<bool, kFilterSwitchCount> enabled_;
    std::vector<NamePattern> patterns_;
    bool everyName_ = false;  // a pattern lets every name pass
    bool atLeast_;
    std::int64_t sizeLimit_;
    std::int64_t earliest_;
    std::int64_t latest_;
    std::array<AttrState, kAttrCount> attr_;
};

}  // namespace zorvel
