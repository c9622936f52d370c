// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding of text files written on this or other systems.

#include <QByteArray>
#include <QString>

namespace zorvel {

// UTF-8 (a leading byte-order mark dropped) when the bytes are valid UTF-8,
// else Windows-1252, so that files written on other systems still load.
QString DecodeTextFile(const QByteArray& bytes);

// Windows-1252: Latin-1 with printable characters in 0x80 to 0x9F.
QString DecodeWindows1252(const QByteArray& bytes);

}  // namespace zorvel
