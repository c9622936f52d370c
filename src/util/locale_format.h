#pragma once
// Separators of the user's locale, which Qt does not offer as properties.

#include <QLocale>
#include <QString>

namespace zorvel {

// First character of the short date format that is neither a letter nor a
// space; "/" where there is none.
QChar DateSeparator(const QLocale& locale);

// Likewise from the short time format; ":" where there is none.
QChar TimeSeparator(const QLocale& locale);

}  // namespace zorvel
