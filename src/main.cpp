#include <QCoreApplication>

#include "run/display_platform.h"
#include "run/startup.h"

int main(int argc, char* argv[]) {
    zorvel::SelectDisplayPlatform();
    QCoreApplication app(argc, argv);
    return zorvel::StartProgram(QCoreApplication::arguments().mid(1));
}
