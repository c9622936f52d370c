// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue kept in one SQLite file.

#include <QByteArray>
#include <QString>
#include <memory>

#include "scan/catalogue_store.h"

namespace zorvel {

// Opens the file at path, making it and its folder where they are missing,
// and brings its schema up to date; throws CatalogueError when it cannot.
std::unique_ptr<CatalogueStore> OpenSqliteCatalogue(const QString& path);

// A name as the file's name index holds it: A to Z as a to z, the two
// characters beyond ASCII whose small letter is in it (U+0130 "i", U+212A
// "k") as that letter, every other byte as it is; and with a "." after a
// name that has none, as the pattern test tries such a name. An entry
// leaves the index by the text it went in with, so this never changes.
QByteArray IndexedName(const QByteArray& rawName);

}  // namespace zorvel
