#pragma once
// File names are bytes; the program holds them as text. Bytes that are not
// valid UTF-8 are kept in the text as the code units U+DC80 to U+DCFF (one
// per byte, which no valid text holds on its own), so that a name given on
// the command line reaches the system exactly as it was typed. Shown to a
// user, such a unit reads as the replacement character.

#include <QByteArray>
#include <QString>

namespace zorvel {

// The text of a name: UTF-8 decoded, each byte of an invalid sequence kept
// as its own escape unit.
QString PathFromBytes(const QByteArray& bytes);

// The bytes of a name: UTF-8, each escape unit back as its byte.
QByteArray PathBytes(const QString& path);

// path with each escape unit as the replacement character U+FFFD.
QString PathForDisplay(const QString& path);

}  // namespace zorvel
