// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/volume_identity.h"

#include <blkid.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <utility>

namespace zorvel {

namespace {

// Both fields stay empty when the device cannot be opened or the probe finds no single clear
// answer; IdentifyVolume takes that as the sign to look elsewhere.
VolumeIdentity Probe(const QByteArray& device) {
    VolumeIdentity identity;
    blkid_probe probe = blkid_new_probe_from_filename(device.constData());
    if (probe == nullptr)
        return identity;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
    if (blkid_do_safeprobe(probe) == 0) {
        const char* value = nullptr;
        if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0)
            identity.label = QString::fromUtf8(value);
        if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0)
            identity.uuid = QString::fromUtf8(value);
    }
    // The values found belong to the probe, so they must be copied into the QStrings before it is
    // freed.
    blkid_free_probe(probe);
    return identity;
}

// What an earlier run of blkid as the system's owner found.
VolumeIdentity FromCache(const QByteArray& device) {
    VolumeIdentity identity;
    blkid_cache cache = nullptr;
    // The null file name selects blkid's default cache file.
    if (blkid_get_cache(&cache, nullptr) != 0)
        return identity;
    const std::pair<const char*, QString*> tags[] = {{"LABEL", &identity.label},
                                                     {"UUID", &identity.uuid}};
    for (const auto& [tag, value] : tags) {
        // The string returned is the caller's to free, or null when the tag is not found; free
        // accepts both.
        char* found = blkid_get_tag_value(cache, tag, device.constData());
        if (found != nullptr)
            *value = QString::fromUtf8(found);
        std::free(found);
    }
    blkid_put_cache(cache);
    return identity;
}

// udev names a link in folder after the tag, escaping blanks and the like
// as \xNN; the link that leads to device names its value.
QString FromLinks(const QString& folder, const QString& device) {
    const QDir links(folder);
    // QDir::System is needed because links to device nodes are not listed as plain files.
    for (const QFileInfo& link : links.entryInfoList(QDir::System | QDir::Files)) {
        // device must already be canonical, since it is compared with the link's fully resolved
        // target.
        if (link.canonicalFilePath() != device)
            continue;
        const QByteArray name = QFile::encodeName(link.fileName());
        QByteArray value;
        for (qsizetype i = 0; i < name.size(); ++i) {
            bool hex = false;
            // Four bytes must remain for an escape; anything else is copied as it stands. In
            // "My\x20Disk" the escape at i = 2 adds one space, and i goes on to 6, the "D".
            const int byte = i + 3 < name.size() && name[i] == '\\' && name[i + 1] == 'x'
                                 ? name.mid(i + 2, 2).toInt(&hex, 16)
                                 : 0;
            if (hex) {
                value += static_cast<char>(byte);
                i += 3;
            } else {
                value += name[i];
            }
        }
        // Decoded only once all bytes are gathered, as one UTF-8 character may be spread over
        // several escapes.
        return QString::fromUtf8(value);
    }
    return {};
}

}  // namespace

VolumeIdentity IdentifyVolume(const QByteArray& device) {
    VolumeIdentity identity = Probe(device);
    // The cache knows block devices only; asked of anything else, it would
    // probe that and file what it found.
    struct stat info {};
    const bool block = ::stat(device.constData(), &info) == 0 && S_ISBLK(info.st_mode);
    // The cache is asked only when the probe gave neither value, since its answer replaces the
    // whole identity. The links below fill each missing field separately, so a label already found
    // is kept while the UUID is looked up.
    if (identity.label.isEmpty() && identity.uuid.isEmpty() && block)
        identity = FromCache(device);
    // Empty when the path does not exist, and then the links are not searched.
    const QString canonical = QFileInfo(QFile::decodeName(device)).canonicalFilePath();
    if (identity.uuid.isEmpty() && !canonical.isEmpty())
        identity.uuid = FromLinks(QStringLiteral("/dev/disk/by-uuid"), canonical);
    if (identity.label.isEmpty() && !canonical.isEmpty())
        identity.label = FromLinks(QStringLiteral("/dev/disk/by-label"), canonical);
    return identity;
}

}  // namespace zorvel
