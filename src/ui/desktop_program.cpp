// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_program.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include "settings/message_ids.h"
#include "ui/progress_window.h"
#include "util/program_folder.h"

namespace zorvel {

namespace {

// A zorvel.svg in the program folder goes before the icon theme. When the theme has no such icon
// either, the result is an empty icon, not an error.
QIcon ProgramIcon() {
    const QString file = ProgramFolder(ExecutableFolder()) + QStringLiteral("/zorvel.svg");
    if (QFileInfo(file).isFile())
        return QIcon(file);
    return QIcon::fromTheme(QStringLiteral("zorvel"));
}

int ShowUntilClosed(frmMain& window) {
    window.show();
    return QApplication::exec();
}

}  // namespace

DesktopProgram::DesktopProgram(UserDialogs& dialogs, Session session)
    : dialogs_(dialogs), session_(std::move(session)), messages_(dialogs) {}

DesktopProgram::~DesktopProgram() = default;

// Has to run before ApplyCaptions, FileChooser and Run, which all use window_ without testing it.
void DesktopProgram::MakeMainWindow(const MainWindowSetup& setup) {
    // Every window of the program shows the program's icon.
    QApplication::setWindowIcon(ProgramIcon());
    window_ = std::make_unique<frmMain>(setup, dialogs_);
}

// The texts are kept as well as passed on, because Run needs them later for its message about the
// missing display.
void DesktopProgram::ApplyCaptions(const LanguageTexts& language) {
    language_ = language;
    toolkitLanguage_.Use(language.locale);
    window_->ApplyCaptions(language);
}

std::unique_ptr<ProgressView> DesktopProgram::MakeProgressWindow(CancelToken& cancel,
                                                                 const MessageTable& messages) {
    return std::make_unique<frmProgress>(nullptr, cancel, messages, dialogs_);
}

int DesktopProgram::Run(const OutputFilePreset& preset) {
    window_->SetOutputFilePreset(preset);
    window_->ShowSettings();
    // A session given to the constructor replaces both showing the window and the event loop. It
    // is tested before the display, so it also runs where there is none.
    if (session_)
        return session_(*window_);
    if (WithoutDisplay()) {
        // Nobody could see or close the window: the program would never end.
        messages_.Show(MessageKind::Warning, language_.messages.msg(kMsgNoDisplay));
        return kExitCommandLine;
    }
    return ShowUntilClosed(*window_);
}

}  // namespace zorvel
