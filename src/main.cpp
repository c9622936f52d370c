#include <QApplication>

#include "run/display_platform.h"
#include "run/startup.h"
#include "ui/desktop_program.h"
#include "ui/user_dialogs.h"

int main(int argc, char* argv[]) {
    // Without a display the program needs no window system at all.
    if (!zorvel::SelectDisplayPlatform()) {
        QCoreApplication app(argc, argv);
        return zorvel::StartProgram(QCoreApplication::arguments().mid(1));
    }
    QApplication app(argc, argv);
    zorvel::PlatformDialogs dialogs;
    zorvel::DesktopProgram program(dialogs);
    return zorvel::StartProgram(QCoreApplication::arguments().mid(1), &program);
}
