// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/path_bytes.h"

#include <cstring>

namespace zorvel {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool IsEscape(char16_t unit) {
    return unit >= kFirstEscape && unit <= kLastEscape;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 when it is not
// one (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate or a value past U+10FFFF).
qsizetype ValidSequenceAt(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i)))
            return 0;
    }
    return length;
}

}  // namespace

QString DecodeUtf8(const char* data, qsizetype length) {
    QString text = QString::fromUtf8(data, length);
    if (length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        text.prepend(QChar(kByteOrderMark));
    return text;
}

QString PathFromBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;  // of the valid run not yet decoded
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = ValidSequenceAt(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        text += DecodeUtf8(bytes.constData() + start, at - start);
        text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at])));
        start = ++at;
    }
    text += DecodeUtf8(bytes.constData() + start, at - start);
    return text;
}

QByteArray PathBytes(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0;  // of the run without escapes not yet encoded
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // A low surrogate after a high one is half of a pair, not an escape.
        const bool paired = i > 0 && path[i - 1].isHighSurrogate();
        if (!IsEscape(unit) || paired)
            continue;
        bytes += QStringView(path).mid(start, i - start).toUtf8();
        bytes += static_cast<char>(unit - 0xDC00);
        start = i + 1;
    }
    bytes += QStringView(path).mid(start).toUtf8();
    return bytes;
}

QString PathForDisplay(const QString& path) {
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool paired = i > 0 && shown[i - 1].isHighSurrogate();
        if (IsEscape(shown[i].unicode()) && !paired)
            shown[i] = QChar(kReplacement);
    }
    return shown;
}

QByteArray JoinedPathBytes(QByteArray folder, const QByteArray& name) {
    if (!folder.endsWith('/'))
        folder += '/';
    folder += name;
    return folder;
}

}  // namespace zorvel
