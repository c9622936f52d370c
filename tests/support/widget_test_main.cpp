#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

// The window tests need the widget application object. They always run on
// the offscreen platform, also when the test list is read at build time and
// on a desktop, so no window ever appears on a screen.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
