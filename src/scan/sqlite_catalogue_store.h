// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue kept in one SQLite file.

#include <QString>
#include <memory>

#include "scan/catalogue_store.h"

namespace zorvel {

// Opens the file at path, making it and its folder where they are missing,
// and brings its schema up to date; throws CatalogueError when it cannot.
std::unique_ptr<CatalogueStore> OpenSqliteCatalogue(const QString& path);

}  // namespace zorvel
