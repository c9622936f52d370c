#include <QCoreApplication>

#include "run/startup.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return zorvel::StartProgram(QCoreApplication::arguments().mid(1));
}
