// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/catalogue_store.h"

#include <QDir>

#include "scan/postgres_catalogue_store.h"
#include "scan/sqlite_catalogue_store.h"

namespace zorvel {

QString DefaultCataloguePath() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory rules take only an absolute path.
    if (!dataHome.startsWith(u'/'))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/Zorvel/catalogue.sqlite");
}

std::unique_ptr<CatalogueStore> OpenCatalogue(const QString& where) {
    const QString trimmed = where.trimmed();
    if (NamesPostgresServer(trimmed))
        return OpenPostgresCatalogue(trimmed);
    return OpenSqliteCatalogue(trimmed.isEmpty() ? DefaultCataloguePath() : trimmed);
}

}  // namespace zorvel
