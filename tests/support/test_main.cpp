// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/test_environment.h"

// Runs the tests under a core application, sealing the environment before Qt can read it.
int main(int argc, char** argv) {
    const zorvel::test::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
