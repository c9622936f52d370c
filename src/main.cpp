#include <QGuiApplication>

#include "run/display_platform.h"
#include "run/startup.h"

int main(int argc, char* argv[]) {
    zorvel::SelectDisplayPlatform();
    // A Gui application: printed pages are drawn with Qt's painter.
    QGuiApplication app(argc, argv);
    return zorvel::StartProgram(QCoreApplication::arguments().mid(1));
}
