// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/display_platform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <vector>

namespace zorvel {

namespace {

// Chooses Qt's platform plugin through QT_QPA_PLATFORM and holds back start-up messages until the
// outcome is known. SelectDisplayPlatform must run before the application object is made, because
// Qt reads the variable then. A QuietApplicationStart spans that creation: its handler collects
// qt.qpa messages, and its destructor drops them after a fallback to offscreen or else passes them
// on. The handler is a plain function, so its state is global and allows one such object at a
// time.
constexpr char kOffscreen[] = "offscreen";

// A platform warning held back until the platform is known.
struct HeldMessage {
    QtMsgType type;
    // Copied, because the context given to a handler need not outlive the call.
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void QuietStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (heldMessages != nullptr && context.category != nullptr &&
        QByteArray(context.category).startsWith("qt.qpa.")) {
        heldMessages->push_back(HeldMessage{type, context.category, message});
        return;
    }
    PassOn(type, context, message);
}

// True when the platform is the one after a failed window system.
bool FellBack() {
    // The semicolon tells a failed list from a choice: "xcb;wayland;offscreen" ending offscreen is
    // a fallback, plain "offscreen" is not.
    return QGuiApplication::instance() != nullptr &&
           QGuiApplication::platformName() == QLatin1String(kOffscreen) &&
           qgetenv("QT_QPA_PLATFORM").contains(';');
}

}  // namespace

QuietApplicationStart::QuietApplicationStart() {
    // The list exists before the handler is installed, so even the first message can be held.
    heldMessages = new std::vector<HeldMessage>;
    previousHandler = qInstallMessageHandler(QuietStart);
}

QuietApplicationStart::~QuietApplicationStart() {
    std::vector<HeldMessage>* held = heldMessages;
    // Cleared before the replay, so a message arriving meanwhile is passed on instead of growing
    // the list being walked.
    heldMessages = nullptr;
    if (!FellBack()) {
        for (const HeldMessage& message : *held) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
            PassOn(message.type, context, message.text);
        }
    }
    delete held;
    // Restored only after the replay, since PassOn still needs previousHandler.
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool SelectDisplayPlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return qgetenv("QT_QPA_PLATFORM") != QByteArray(kOffscreen);
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland) {
        qputenv("QT_QPA_PLATFORM", QByteArray(kOffscreen));
        return false;
    }
    // Wayland first in a Wayland session or where it is the only display,
    // as Qt itself would choose.
    const bool waylandFirst = !x11 || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    // Offscreen comes last so that the program still starts when no named display can be opened.
    // With both displays set and a session type of "x11", xcb is tried first.
    qputenv("QT_QPA_PLATFORM", waylandFirst ? QByteArrayLiteral("wayland;xcb;offscreen")
                                            : QByteArrayLiteral("xcb;wayland;offscreen"));
    return true;
}

bool WindowsAvailable() {
    // This asks for the platform Qt really loaded, so it can be false although
    // SelectDisplayPlatform returned true.
    return QGuiApplication::platformName() != QLatin1String(kOffscreen);
}

QString NamedDisplay() {
    const QString display = qEnvironmentVariable("DISPLAY");
    return display.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : display;
}

}  // namespace zorvel
