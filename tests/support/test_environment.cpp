// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace zorvel::test {

namespace {

// The default printer a user may have chosen; never the test's.
constexpr const char* kPrinterVariables[] = {"LPDEST", "PRINTER"};

// Per-user folders that would point outside the home folder; without them
// each one is a folder of the home.
constexpr const char* kUserFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                "XDG_DATA_HOME", "XDG_STATE_HOME"};

}  // namespace

TestEnvironment::TestEnvironment()
    : home_(QDir::tempPath() + QStringLiteral("/zorvel-home-XXXXXX")) {
    if (!home_.isValid())
        qFatal("cannot make the tests' home folder: %s", qPrintable(home_.errorString()));
    qputenv("HOME", QFile::encodeName(home_.path()));
    for (const char* name : kPrinterVariables)
        qunsetenv(name);
    for (const char* name : kUserFolderVariables)
        qunsetenv(name);
    qputenv("LC_ALL", QByteArrayLiteral("en_US.UTF-8"));
}

void SealChildEnvironment(QProcessEnvironment& environment, const QString& home) {
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : kPrinterVariables)
        environment.remove(QString::fromLatin1(name));
}

}  // namespace zorvel::test
