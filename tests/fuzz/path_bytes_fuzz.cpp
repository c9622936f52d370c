// SPDX-License-Identifier: GPL-3.0-or-later
// Names as bytes, on arbitrary input: the text of any byte sequence gives
// back exactly those bytes, valid UTF-8 is read as itself, and the text
// shown for a name holds no escape unit.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "util/path_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorvel;
    const QByteArray bytes = fuzz::InputBytes(data, size);
    const QString text = PathFromBytes(bytes);
    if (PathBytes(text) != bytes)
        fuzz::Fail("bytes do not come back", QString::fromLatin1(bytes.toHex()));
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes && text != decoded)
        fuzz::Fail("valid UTF-8 is not read as itself", decoded);
    const QString shown = PathForDisplay(text);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isLowSurrogate() && (i == 0 || !shown[i - 1].isHighSurrogate()))
            fuzz::Fail("a shown name holds an escape unit", QString::fromLatin1(bytes.toHex()));
    }
    return 0;
}
