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

QProcessEnvironment UnattendedRunEnvironment(const QString& state) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromUtf8(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), state);
    SealChildEnvironment(environment, state + QStringLiteral("/home"));
    // No printing system: a printer run must never reach a real printer.
    environment.insert(QStringLiteral("CUPS_SERVER"), state + QStringLiteral("/no-cups.sock"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    return environment;
}

}  // namespace zorvel::test
