// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/display_platform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace zorvel {

namespace {

QtMessageHandler previousHandler = nullptr;

void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

QuietApplicationStart::QuietApplicationStart() {
    previousHandler = qInstallMessageHandler(DropRuntimeFolderWarning);
}

QuietApplicationStart::~QuietApplicationStart() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool SelectDisplayPlatform() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return qgetenv("QT_QPA_PLATFORM") != QByteArrayLiteral("offscreen");
}

}  // namespace zorvel
