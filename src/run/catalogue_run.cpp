// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/catalogue_run.h"

#include <unistd.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QSysInfo>

#include "scan/filter.h"
#include "settings/message_ids.h"
#include "util/path_bytes.h"
#include "util/volume_identity.h"

namespace zorvel {

namespace {

// Links a run's settings to the catalogue store: it opens the store, gathers the facts of a
// listing made now, and turns kept listings and search hits into text. A search builds its filter
// from a copy of the settings and gives the store a callback that judges entries; the hits come
// back as tabbed lines or JSON. Free text in the tabbed forms goes through Field, so one record
// stays one line, and times are written in UTC, whatever the local time zone.
QString UtcText(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// Tabs and line breaks in a field would split its line.
QString Field(QString text) {
    // Each such character becomes one space, so "a\tb" turns into "a b" and the length stays the
    // same.
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QString UserName() {
    // USER may be unset or empty; the numeric user id, such as "1000", then stands in, so the
    // field is not left blank.
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString::number(::getuid()) : user;
}

// The file system the folder is on: its type, its label where it has one,
// where it is mounted from (the device, or the share of a network file
// system), and the UUID of a device's file system where it has one.
QString VolumeText(const QString& path) {
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return {};
    const QByteArray device = storage.device();
    // Only a device path is looked up; a source such as "server:/export" keeps an empty identity
    // and so adds no UUID.
    const VolumeIdentity identity =
        device.startsWith("/dev/") ? IdentifyVolume(device) : VolumeIdentity{};
    // The order is type, label, source, UUID, and absent parts leave no gap: an unlabelled ext4 on
    // /dev/sda1 starts "ext4 /dev/sda1".
    QStringList parts{QString::fromLatin1(storage.fileSystemType())};
    const QString label = storage.name().isEmpty() ? identity.label : storage.name();
    if (!label.isEmpty())
        parts.append(label);
    parts.append(QString::fromLocal8Bit(device));
    if (!identity.uuid.isEmpty())
        parts.append(QStringLiteral("UUID=") + identity.uuid);
    return parts.join(u' ');
}

}  // namespace

std::unique_ptr<CatalogueStore> OpenRunCatalogue(const Settings& settings,
                                                 const MessageTable& messages, QString* error) {
    // A CatalogueError ends here as a null pointer and a text. *error is written only in that
    // case, so a caller tests the pointer, not the text.
    try {
        return OpenCatalogue(settings.Catalogue);
    } catch (const CatalogueError& failure) {
        *error =
            messages.msg(kMsgCatalogueUnusable) + u' ' + QString::fromLocal8Bit(failure.what());
        return nullptr;
    }
}

// The id, the entry count and the note are not set here.
CatalogueListing ListingFacts(const Settings& settings) {
    CatalogueListing facts;
    facts.time = QDateTime::currentSecsSinceEpoch();
    facts.host = QSysInfo::machineHostName();
    facts.user = UserName();
    facts.root = settings.Path;
    facts.volume = VolumeText(settings.Path);
    return facts;
}

std::optional<std::int64_t> KeptListingNumber(const QString& text) {
    // At most 18 digits: even 999999999999999999 is below the 64-bit limit of about 9.2e18, so the
    // conversion below cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    // toLongLong alone would also take a sign or surrounding spaces; this test refuses them.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const std::int64_t number = text.toLongLong();
    // "007" gives 7, while "0" and "000" give nothing.
    return number > 0 ? std::optional<std::int64_t>(number) : std::nullopt;
}

namespace {

// A listing's folders in one field; its root alone where its entries are
// gone.
QString RootsOf(CatalogueStore& store, const CatalogueListing& listing) {
    const QString roots = RootsField(ListedRoots(store, listing.id));
    return roots.isEmpty() ? listing.root : roots;
}

}  // namespace

QString KeptListingsText(CatalogueStore& store) {
    QString text;
    for (const CatalogueListing& listing : store.Listings()) {
        const QStringList fields{QString::number(listing.id),
                                 UtcText(listing.time),
                                 Field(listing.volume),
                                 Field(RootsOf(store, listing)),
                                 QString::number(listing.entries),
                                 Field(listing.note)};
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

std::vector<CatalogueHit> CatalogueSearch(CatalogueStore& store, const Settings& settings,
                                          const QString& pattern) {
    // The filter's own tests, the name test always on and the attribute
    // test off: a search looks at folders and hidden entries too.
    Settings searchSettings = settings;
    // Only the copy changes: the caller keeps its own name pattern, and its size and date tests
    // carry over into the search.
    searchSettings.Filter[kFilterName] = true;
    searchSettings.Filter[kFilterAttr] = false;
    searchSettings.FilterName = pattern;
    ListingData patterns;
    // This must come before the filter and the runs are made, since both are built from
    // patterns.NamePatterns.
    BuildNamePatterns(searchSettings, patterns);
    const QLocale locale = QLocale::system();
    const EntryFilter filter(searchSettings, patterns.NamePatterns, locale);
    // The callback holds the filter by reference, so it must not be called after this function
    // returns.
    return store.Search(PatternRuns(patterns.NamePatterns, locale),
                        [&filter](const CatalogueEntry& entry) {
                            // The entry is recast as a FindRecord so that EntryFilter can judge
                            // it; the raw name is decoded first because the filter works on text.
                            FindRecord record;
                            record.name = DecodeUtf8(entry.rawName);
                            record.attributes = entry.attributes;
                            record.size = entry.size;
                            record.lastWriteTime = entry.lastWriteTime;
                            record.isLink = entry.isLink;
                            return filter.MatchesFilter(record);
                        });
}

QString CatalogueSearchText(CatalogueStore& store, const Settings& settings, const QString& pattern,
                            bool json) {
    const std::vector<CatalogueHit> hits = CatalogueSearch(store, settings, pattern);
    if (json) {
        QJsonArray array;
        for (const CatalogueHit& hit : hits) {
            // Field is not needed here, as JSON escapes tabs and line breaks itself; volume and
            // path therefore keep them.
            array.append(QJsonObject{{QStringLiteral("listing"), static_cast<qint64>(hit.listing)},
                                     {QStringLiteral("volume"), hit.volume},
                                     {QStringLiteral("path"), DecodeUtf8(hit.path)},
                                     {QStringLiteral("size"), static_cast<qint64>(hit.size)},
                                     {QStringLiteral("date"), UtcText(hit.lastWriteTime)}});
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    QString text;
    for (const CatalogueHit& hit : hits) {
        const QStringList fields{QString::number(hit.listing), Field(hit.volume),
                                 Field(DecodeUtf8(hit.path)), QString::number(hit.size),
                                 UtcText(hit.lastWriteTime)};
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

}  // namespace zorvel
