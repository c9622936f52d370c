// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lets GoogleTest show Qt values as text in its failure messages.

#include <QDateTime>
#include <QString>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDateTime& value, std::ostream* out) {
    *out << value.toString(Qt::ISODate).toStdString();
}
