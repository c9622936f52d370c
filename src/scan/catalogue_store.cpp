// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/catalogue_store.h"

#include <QDir>

#include "scan/postgres_catalogue_store.h"
#include "scan/sqlite_catalogue_store.h"

namespace zorvel {

void CatalogueHitCollector::Add(std::int64_t listing, const CatalogueEntry& entry) {
    if (listing != current_) {
        folders_.clear();
        current_ = listing;
    }
    if (entry.parent < 0) {
        folders_[entry.id] = entry.rawName;
        return;
    }
    const auto parent = folders_.find(entry.parent);
    QByteArray path = parent != folders_.end() ? parent->second : QByteArray();
    if (!path.endsWith('/'))
        path += '/';
    path += entry.rawName;
    if ((entry.attributes & 0x10) != 0 && !entry.isLink)
        folders_[entry.id] = path;
    if (keep_(entry))
        hits_.push_back(CatalogueHit{listing, volumes_[listing], path, entry.size,
                                     entry.lastWriteTime, entry.attributes});
}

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
