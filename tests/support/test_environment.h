#pragma once
// The environment every test program sets for itself before its Qt
// application exists, whatever the shell that runs it has.

#include <QByteArray>
#include <QtGlobal>

namespace zorvel::test {

// The user's locale is en_US (Qt's own locale data, also where the C library
// has no such locale generated).
inline void SetTestLocale() {
    qputenv("LC_ALL", QByteArrayLiteral("en_US.UTF-8"));
}

}  // namespace zorvel::test
