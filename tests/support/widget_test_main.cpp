// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include "support/test_environment.h"

// Qt Widgets never frees the gesture recognizer that QScroller::grabGesture
// registers once the scroller lets it go (every PDF view grabs one): a fault
// of the library, not of the windows under test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QScroller::grabGesture\n";
}

// The window tests need the widget application object. They always run on
// the offscreen platform, also when the test list is read at build time and
// on a desktop, so no window ever appears on a screen. Printing from them
// talks only to the test spooler.
int main(int argc, char** argv) {
    const zorvel::test::TestEnvironment environment;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
#ifdef ZORVEL_TEST_CUPS_SERVER
    qputenv("CUPS_SERVER", ZORVEL_TEST_CUPS_SERVER);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
