// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue as the command line and the listing runs use it: opening
// the one the settings name, the facts a kept listing is filed with, and
// the kept listings and the search results as lines of text.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scan/catalogue_store.h"
#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// The catalogue of settings.Catalogue; nullptr, with the reason in *error
// (message 660 first), when it cannot be used.
std::unique_ptr<CatalogueStore> OpenRunCatalogue(const Settings& settings,
                                                 const MessageTable& messages, QString* error);

// The facts of a listing of settings.Path made now.
CatalogueListing ListingFacts(const Settings& settings);

// The number of "/r": digits only, above 0; nothing for any other text.
std::optional<std::int64_t> KeptListingNumber(const QString& text);

// Every kept listing, one a line: id, time (UTC), volume, root, entries,
// note, separated by tabs.
QString KeptListingsText(CatalogueStore& store);

// Every kept entry whose name matches pattern (the filter's pattern
// language) and that passes the size and date tests settings switch on.
std::vector<CatalogueHit> CatalogueSearch(CatalogueStore& store, const Settings& settings,
                                          const QString& pattern);

// Every kept entry whose name matches pattern (the filter's pattern
// language) and that passes the size and date tests settings switch on,
// one a line: listing, volume, full path, size, date (UTC), separated by
// tabs; as a JSON array of objects with json.
QString CatalogueSearchText(CatalogueStore& store, const Settings& settings, const QString& pattern,
                            bool json);

}  // namespace zorvel
