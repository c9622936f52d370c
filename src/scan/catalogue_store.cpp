// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/catalogue_store.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <algorithm>

#include "scan/name_pattern.h"
#include "scan/postgres_catalogue_store.h"
#include "scan/sqlite_catalogue_store.h"
#include "util/path_bytes.h"

namespace zorvel {

namespace {

// Holds what the stores share: the byte form of the more facts, the narrowing of name searches,
// the paths of hits and the choice of store. PatternRuns turns a search's patterns into runs, and
// IndexableRuns cuts these to what an index can look up; both may let too many names through but
// must not lose a match, since the search's own test comes after. The hit collector rebuilds full
// paths from parent ids, remembering the folder paths of one listing at a time.
bool IsFolder(const CatalogueEntry& entry) {
    return (entry.attributes & 0x10) != 0 && !entry.isLink;
}

// The form of the encoded more facts; a later form takes a new number.
constexpr quint8 kMoreFactsForm = 1;

}  // namespace

// The bytes carry no field names, so the order here and in DecodeMoreFacts must stay the same.
// Texts go out as UTF-8 byte arrays and times as qint64, which fixes their width.
QByteArray EncodeMoreFacts(const MoreFacts* facts) {
    if (facts == nullptr)
        return {};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Set to the same version in the decoder, so that the layout does not change with the Qt
    // release that runs.
    out.setVersion(QDataStream::Qt_6_0);
    out << kMoreFactsForm << facts->examined << facts->uid << facts->gid << facts->owner.toUtf8()
        << facts->group.toUtf8() << facts->mode << facts->hasBirthTime
        << static_cast<qint64>(facts->birthTime) << static_cast<qint64>(facts->accessTime)
        << static_cast<qint64>(facts->changeTime) << facts->linkTarget
        << facts->contentType.toUtf8() << facts->typeDiffers;
    return bytes;
}

MoreFactsBox DecodeMoreFacts(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint8 form = 0;
    in >> form;
    // Checked before any field is read, since another form may hold other fields.
    if (form != kMoreFactsForm)
        return {};
    MoreFacts facts;
    QByteArray owner;
    QByteArray group;
    QByteArray type;
    qint64 birth = 0;
    qint64 access = 0;
    qint64 change = 0;
    in >> facts.examined >> facts.uid >> facts.gid >> owner >> group >> facts.mode >>
        facts.hasBirthTime >> birth >> access >> change >> facts.linkTarget >> type >>
        facts.typeDiffers;
    // Bytes that end too early leave the status off Ok; the facts are then dropped whole instead
    // of being returned half filled.
    if (in.status() != QDataStream::Ok)
        return {};
    facts.owner = QString::fromUtf8(owner);
    facts.group = QString::fromUtf8(group);
    facts.contentType = QString::fromUtf8(type);
    facts.birthTime = birth;
    facts.accessTime = access;
    facts.changeTime = change;
    return MoreFactsBox(std::move(facts));
}

// With a minimum of 3 and a break at "_", the run "ab_cde" gives only "cde", as "ab" is too short.
// breaks is asked about single bytes, those inside a multi-byte character too.
std::vector<std::vector<QByteArray>> IndexableRuns(const CatalogueNameRuns& runs, qsizetype minimum,
                                                   const std::function<bool(char)>& breaks) {
    std::vector<std::vector<QByteArray>> alternatives;
    for (const std::vector<QByteArray>& alternative : runs.alternatives) {
        std::vector<QByteArray> pieces;
        for (const QByteArray& run : alternative) {
            QByteArray piece;
            // Goes one step past the end, so that the last piece is closed by the same code as
            // those before a break.
            for (qsizetype i = 0; i <= run.size(); ++i) {
                if (i < run.size() && !breaks(run[i])) {
                    piece += run[i];
                    continue;
                }
                // The bytes that begin a character count.
                const auto characters = std::count_if(piece.begin(), piece.end(), [](char b) {
                    return (static_cast<unsigned char>(b) & 0xc0) != 0x80;
                });
                if (characters >= minimum)
                    pieces.push_back(piece);
                piece.clear();
            }
        }
        // One alternative without a piece empties the whole result: a name that matches only by it
        // would be missed if the index looked up the others alone.
        if (pieces.empty())
            return {};
        alternatives.push_back(std::move(pieces));
    }
    return alternatives;
}

// The table is built once, on the first call, with one flag for each code point. U+00E9 fails, as
// U+00C9 lowers to it; U+4E2D passes.
bool IndexesAsItself(char32_t c) {
    // Every character some other one lowers to, in any locale.
    static const std::vector<bool> lowered = [] {
        std::vector<bool> targets(0x110000);
        for (char32_t x = 0; x < 0x110000; ++x) {
            const char32_t lower = QChar::toLower(x);
            if (lower != x && lower < 0x110000)
                targets[lower] = true;
        }
        // Turkish and Azerbaijani lower "I" to a dotless i.
        targets[0x131] = true;
        return targets;
    }();
    // U+0130 and U+212A lower to the ASCII letters i and k, and the surrogates are no characters
    // by themselves.
    const bool special = c == 0x130 || c == 0x212a || c == 0xfffd || (c >= 0xd800 && c <= 0xdfff);
    // The range test stands before the table lookup, which has no entry from 0x110000 on.
    return c >= 0x80 && c < 0x110000 && !special && !lowered[c];
}

CatalogueNameRuns PatternRuns(const QStringList& patterns, const QLocale& locale) {
    CatalogueNameRuns runs;
    for (const QString& text : patterns) {
        // The last piece is the one being filled. The literal runs "ab" and "cdéf" give "ab", "cd"
        // and "f", since é does not index as itself and closes the piece before it.
        std::vector<QByteArray> pieces(1);
        for (const std::u32string& run : NamePattern(text, locale).LiteralRuns()) {
            for (const char32_t c : run) {
                if (c > 0 && c < 0x80)
                    pieces.back() += static_cast<char>(c);
                else if (IndexesAsItself(c))
                    pieces.back() += QString::fromUcs4(&c, 1).toUtf8();
                else if (!pieces.back().isEmpty())
                    pieces.emplace_back();
            }
            if (!pieces.back().isEmpty())
                pieces.emplace_back();
        }
        // Drops the empty piece that is left open at the end. A pattern without usable characters
        // keeps its place as an alternative with no runs, which stops IndexableRuns from
        // narrowing.
        pieces.pop_back();
        runs.alternatives.push_back(std::move(pieces));
    }
    return runs;
}

// keep is held by reference, so the caller's function must outlive the collector.
CatalogueHitCollector::CatalogueHitCollector(const std::vector<CatalogueListing>& listings,
                                             const std::function<bool(const CatalogueEntry&)>& keep)
    : keep_(keep) {
    for (const CatalogueListing& listing : listings)
        volumes_[listing.id] = listing.volume;
}

void CatalogueHitCollector::Keep(std::int64_t listing, const CatalogueEntry& entry,
                                 const QByteArray& path) {
    if (keep_(entry))
        hits_.push_back(CatalogueHit{listing, volumes_[listing], path, entry.size,
                                     entry.lastWriteTime, entry.attributes});
}

// All entries of one listing have to come together, since a change of listing forgets the folder
// paths. Roots only supply the start of the paths and are not offered to keep.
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
    const QByteArray path =
        JoinedPathBytes(parent != folders_.end() ? parent->second : QByteArray(), entry.rawName);
    // Remembered before keep is asked, so a folder that is no hit itself still names the entries
    // below it.
    if (IsFolder(entry))
        folders_[entry.id] = path;
    Keep(listing, entry, path);
}

// The folders of one listing at a time are remembered, as Add does.
QByteArray CatalogueHitCollector::FolderPath(std::int64_t listing, std::int64_t id,
                                             const Lookup& lookup) {
    // Climbs to the root by recursion and remembers the path of each folder on the way, so entries
    // of the same folder need no further lookup. With parents 7, 3, 0, the path of 7 is root 0's
    // name joined with those of 3 and 7.
    if (listing != current_) {
        folders_.clear();
        current_ = listing;
    }
    const auto known = folders_.find(id);
    if (known != folders_.end())
        return known->second;
    const std::optional<CatalogueEntry> folder = lookup(listing, id);
    QByteArray path;
    if (folder && folder->parent < 0)
        path = folder->rawName;
    // A folder's entry is kept before its own entries: a parent with a
    // higher id is damage, and ends the climb.
    else if (folder && folder->parent < id)
        path = JoinedPathBytes(FolderPath(listing, folder->parent, lookup), folder->rawName);
    // An empty path is remembered as well, so a folder that lookup cannot find is not asked for
    // again.
    folders_[id] = path;
    return path;
}

void CatalogueHitCollector::AddFound(std::int64_t listing, const CatalogueEntry& entry,
                                     const Lookup& lookup) {
    if (entry.parent < 0)
        return;
    Keep(listing, entry, JoinedPathBytes(FolderPath(listing, entry.parent, lookup), entry.rawName));
}

QStringList ListedRoots(CatalogueStore& store, std::int64_t listing) {
    QStringList roots;
    for (const CatalogueEntry& root : store.Children(listing, -1))
        roots.append(QFile::decodeName(root.rawName));
    return roots;
}

QString RootsField(const QStringList& roots) {
    if (roots.isEmpty())
        return QString();
    if (roots.size() == 1)
        return roots.front();
    return QStringLiteral("%1 (+%2)").arg(roots.front()).arg(roots.size() - 1);
}

// One test covers a variable that is unset, empty or relative: each falls back to the home folder.
// Only the path is built here; nothing is created.
QString DefaultCataloguePath() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory rules take only an absolute path.
    if (!dataHome.startsWith(u'/'))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/Zorvel/catalogue.sqlite");
}

// The server test comes first, so that a connection string is not taken for a file path. A setting
// of blanks alone counts as empty and opens the default file.
std::unique_ptr<CatalogueStore> OpenCatalogue(const QString& where) {
    const QString trimmed = where.trimmed();
    if (NamesPostgresServer(trimmed))
        return OpenPostgresCatalogue(trimmed);
    return OpenSqliteCatalogue(trimmed.isEmpty() ? DefaultCataloguePath() : trimmed);
}

}  // namespace zorvel
