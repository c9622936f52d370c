// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/test_environment.h"

// For tests that draw or measure text: a Gui application, on Qt's offscreen
// platform unless the environment names another (listing the tests at build
// time runs without one). Printing tests talk only to the test spooler.
int main(int argc, char** argv) {
    const zorvel::test::TestEnvironment environment;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ZORVEL_TEST_CUPS_SERVER
    qputenv("CUPS_SERVER", ZORVEL_TEST_CUPS_SERVER);
#endif
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
