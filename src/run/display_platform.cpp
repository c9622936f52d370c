#include "run/display_platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace zorvel {

bool SelectDisplayPlatform() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return qgetenv("QT_QPA_PLATFORM") != QByteArrayLiteral("offscreen");
}

}  // namespace zorvel
