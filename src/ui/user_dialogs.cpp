#include "ui/user_dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace zorvel {

namespace {

const QString kTitle = QStringLiteral("Zorvel");

std::optional<FileDialogAnswer> RunFileDialog(QWidget* owner, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner, kTitle, request.folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(request.types);
    if (request.typeIndex >= 0 && request.typeIndex < request.types.size())
        dialog.selectNameFilter(request.types[request.typeIndex]);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileDialogAnswer{dialog.selectedFiles().constFirst(),
                            static_cast<int>(request.types.indexOf(dialog.selectedNameFilter()))};
}

}  // namespace

bool WithoutDisplay() {
    return QGuiApplication::platformName() == QStringLiteral("offscreen");
}

void PlatformDialogs::ShowMessage(QWidget* owner, MessageKind kind, const QString& text) {
    if (WithoutDisplay())
        return;
    QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    kTitle, text, QMessageBox::Ok, owner);
    box.exec();
}

bool PlatformDialogs::AskYesNo(QWidget* owner, const QString& text) {
    if (WithoutDisplay())
        return false;
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Yes | QMessageBox::No, owner);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> PlatformDialogs::ChooseFolder(QWidget* owner, const QString& title,
                                                     const QString& start) {
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<FileDialogAnswer> PlatformDialogs::OpenFile(QWidget* owner,
                                                          const FileDialogRequest& request) {
    return RunFileDialog(owner, request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogAnswer> PlatformDialogs::SaveFile(QWidget* owner,
                                                          const FileDialogRequest& request) {
    return RunFileDialog(owner, request, QFileDialog::AcceptSave);
}

Answer PlatformDialogs::AskYesNoCancel(QWidget* owner, const QString& text) {
    if (WithoutDisplay())
        return Answer::Cancel;
    QMessageBox box(QMessageBox::Question, kTitle, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

std::optional<QFont> PlatformDialogs::ChooseFont(QWidget* owner, const QFont& start) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, owner, kTitle);
    if (!ok)
        return std::nullopt;
    return chosen;
}

void DesktopMessages::Show(MessageKind kind, const QString& text) {
    StreamMessages(stderr).Show(kind, text);
    dialogs_.ShowMessage(nullptr, kind, text);
}

}  // namespace zorvel
