// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label and the UUID of the file system on a device, found by
// libblkid: from the device itself where the user may read it, else from
// what the system already knows (blkid's cache, udev's /dev/disk links).
// Nothing, quietly, where none of them has them.

#include <QByteArray>
#include <QString>

namespace zorvel {

struct VolumeIdentity {
    QString label;
    QString uuid;
};

// device: a block device ("/dev/sdb1"), or a file that holds a file
// system's image.
VolumeIdentity IdentifyVolume(const QByteArray& device);

}  // namespace zorvel
