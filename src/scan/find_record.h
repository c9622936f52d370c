// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One directory entry as the walk, the filter and the sort see it.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zorvel {

// Attribute bits of an entry. On this system: read-only is the owner's write
// bit clear, hidden a name that begins with ".", system anything that is
// neither a regular file nor a folder; the archive bit is never set.
enum AttrBit : std::uint32_t {
    kAttrBitReadOnly = 0x01,
    kAttrBitHidden = 0x02,
    kAttrBitSystem = 0x04,
    kAttrBitDirectory = 0x10,
    kAttrBitArchive = 0x20,
};

struct FindRecord {
    QByteArray rawName;  // the name's bytes as stored, used to open the entry
    QString name;        // the name decoded for display (invalid bytes as U+FFFD)
    QString shortName;   // the 8.3 name: there is none on this system
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;          // regular files only; 0 for everything else
    std::int64_t lastWriteTime = 0;  // seconds since 1970-01-01 00:00 UTC
    bool isLink = false;             // a symbolic link: its facts are its target's
    // A folder on another device than the folder it is in (a mount point),
    // and whether that is a mounted system file system such as /proc.
    bool otherDevice = false;
    bool systemMount = false;
    // The entry's place in its folder's order when the reader worked it out
    // ahead (see DirectoryReader::RankEntriesBy); -1 when it did not.
    std::int32_t rank = -1;
    // The device and inode examined: for a folder, what entering it must
    // find (0 when the reader did not examine the entry itself).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // How many entries the folder's read holds, when the reader knows it
    // before the first (0 when it does not): room for them is made at once.
    std::size_t folderEntries = 0;

    bool IsFolder() const { return (attributes & kAttrBitDirectory) != 0; }
    // A folder the walk enters: a real folder, never one reached through a link.
    bool IsWalkable() const { return IsFolder() && !isLink; }
};

}  // namespace zorvel
