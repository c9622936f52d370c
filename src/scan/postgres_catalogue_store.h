// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue on a PostgreSQL server, shared by many machines.

#include <QString>
#include <memory>

#include "scan/catalogue_store.h"

namespace zorvel {

// Whether the setting names a server: a postgresql:// URI or a key=value
// connection string.
bool NamesPostgresServer(const QString& where);

// Whether a server setting writes a password in itself, which Zorvel's
// files must never keep.
bool WritesPassword(const QString& where);

// Connects with the connection string (its password, if any, comes from
// ~/.pgpass, PGPASSFILE or PGPASSWORD: one written in the string itself is
// refused) and brings the schema up to date; throws CatalogueError when it
// cannot.
std::unique_ptr<CatalogueStore> OpenPostgresCatalogue(const QString& connection);

}  // namespace zorvel
