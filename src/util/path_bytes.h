// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names are bytes; the program holds them as text. Bytes that are not
// valid UTF-8 are kept in the text as the code units U+DC80 to U+DCFF (one
// per byte, which no valid text holds on its own), so that a name given on
// the command line reaches the system exactly as it was typed. Shown to a
// user, such a unit reads as the replacement character.

#include <QByteArray>
#include <QString>

namespace zorvel {

// bytes decoded as QString::fromUtf8 decodes them (an invalid sequence as
// U+FFFD), except that a byte-order mark at the start stays the character
// U+FEFF it is in a name; fromUtf8 drops it, and with it a name's first
// three bytes.
QString DecodeUtf8(const char* data, qsizetype length);
inline QString DecodeUtf8(const QByteArray& bytes) {
    return DecodeUtf8(bytes.constData(), bytes.size());
}

// The text of a name: UTF-8 decoded, each byte of an invalid sequence kept
// as its own escape unit.
QString PathFromBytes(const QByteArray& bytes);

// The bytes of a name: UTF-8, each escape unit back as its byte.
QByteArray PathBytes(const QString& path);

// path with each escape unit as the replacement character U+FFFD.
QString PathForDisplay(const QString& path);

// The path of name inside folder, as bytes: one separator between them.
QByteArray JoinedPathBytes(QByteArray folder, const QByteArray& name);

}  // namespace zorvel
