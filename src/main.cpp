#include <QGuiApplication>
#include <optional>

#include "run/display_platform.h"
#include "run/startup.h"

int main(int argc, char* argv[]) {
    zorvel::SelectDisplayPlatform();
    // A Gui application: printed pages are drawn with Qt's painter.
    std::optional<zorvel::QuietApplicationStart> quiet(std::in_place);
    QGuiApplication app(argc, argv);
    quiet.reset();
    return zorvel::StartProgram(QCoreApplication::arguments().mid(1));
}
