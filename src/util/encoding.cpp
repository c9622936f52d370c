// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/encoding.h"

#include <QStringDecoder>
#include <array>

namespace zorvel {

namespace {

// 0x80 to 0x9F; the five unassigned bytes map to the C1 controls Latin-1 gives.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool high = byte >= 0x80 && byte <= 0x9F;
        text[i] = QChar(high ? kHighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QString DecodeTextFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder drops a leading byte-order mark itself.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

}  // namespace zorvel
