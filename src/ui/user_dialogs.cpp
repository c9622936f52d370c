// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/user_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <vector>

namespace zorvel {

namespace {

// Puts messages, questions and the choice of files, folders and fonts to the user through Qt's
// modal dialogs. OpenFile and SaveFile share RunFileDialog, which lets PrepareFileDialog fill the
// dialog and, where asked, list only programs. A cancelled file, folder or font choice comes back
// as nullopt. On Qt's offscreen platform the message boxes are not opened, since nobody could
// answer them, and the questions return their declining answer at once.
const QString kTitle = QStringLiteral("Zorvel");

// Hides every entry ListedAsProgram refuses while switched on. Name filters
// cannot tell executable files, and the file model's permission filters
// hide whatever has a permission that was not asked for.
class ProgramsOnly final : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SwitchOn(bool on) {
        if (on == on_)
            return;
        on_ = on;
        // Makes the proxy ask filterAcceptsRow about its rows again; without it the list would
        // keep the entries of the former state.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // The row counts in the source model, not in the filtered list. If that model is not a
        // file model, every row is accepted.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!on_ || files == nullptr)
            return true;
        return ListedAsProgram(files->fileInfo(files->index(row, 0, parent)));
    }

  private:
    bool on_ = false;
};

// request.programsType must be a valid index into request.types; PrepareFileDialog checks that
// before calling.
void ListProgramsOnly(QFileDialog& dialog, const FileDialogRequest& request) {
    // The platform's own dialogs take no filter model.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* filter = new ProgramsOnly(&dialog);
    dialog.setProxyModel(filter);
    const QString programs = request.types[request.programsType];
    // The signal below reports only later choices, so the type already selected has to be applied
    // here.
    filter->SwitchOn(dialog.selectedNameFilter() == programs);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, filter,
        [filter, programs](const QString& type) { filter->SwitchOn(type == programs); });
}

std::optional<FileDialogAnswer> RunFileDialog(QWidget* owner, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner, DialogTitle(request.title), request.folder);
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists, while saving also takes a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    PrepareFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The type is returned as its position in request.types: with two types and the second
    // selected, 1. A filter not found there gives -1.
    return FileDialogAnswer{dialog.selectedFiles().constFirst(),
                            static_cast<int>(request.types.indexOf(dialog.selectedNameFilter()))};
}

}  // namespace

// The order matters: the filters must be set before one can be selected, and ListProgramsOnly
// reads the selected one, so it comes last. Empty names and indexes out of range leave the
// dialog's own choice, and a programsType out of range means no program filter.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    dialog.setNameFilters(request.types);
    if (request.typeIndex >= 0 && request.typeIndex < request.types.size())
        dialog.selectNameFilter(request.types[request.typeIndex]);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (request.programsType >= 0 && request.programsType < request.types.size())
        ListProgramsOnly(dialog, request);
}

// "Dossier :" loses its colon, then the space before it, and gives "Zorvel - Dossier". An empty
// text or a lone colon gives just "Zorvel".
QString DialogTitle(const QString& purpose) {
    QString shown = purpose.trimmed();
    // A prompt ends in a colon, in French after a space.
    if (shown.endsWith(u':'))
        shown = shown.chopped(1).trimmed();
    return shown.isEmpty() ? kTitle : kTitle + QStringLiteral(" - ") + shown;
}

// Folders pass whatever their permissions, so that the user can still walk through them to a
// program.
bool ListedAsProgram(const QFileInfo& entry) {
    return entry.isDir() || (entry.isFile() && entry.isExecutable());
}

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

void PlatformDialogs::ShowDetails(QWidget* owner, MessageKind kind, const QString& text,
                                  const QStringList& details) {
    if (WithoutDisplay())
        return;
    QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    kTitle, text, QMessageBox::Ok, owner);
    box.setDetailedText(details.join(u'\n'));
    box.exec();
}

bool PlatformDialogs::AskYesNo(QWidget* owner, const QString& text) {
    if (WithoutDisplay())
        return false;
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Yes | QMessageBox::No, owner);
    // Closing the box without choosing Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> PlatformDialogs::ChooseFolder(QWidget* owner, const QString& title,
                                                     const QString& start) {
    const QString chosen = QFileDialog::getExistingDirectory(owner, DialogTitle(title), start);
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
        // Escape and the close box end here too, as Cancel.
        default:
            return Answer::Cancel;
    }
}

std::optional<QFont> PlatformDialogs::ChooseFont(QWidget* owner, const QFont& start) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, owner, kTitle);
    // On cancel getFont returns the start font, so only ok tells a cancelled dialog from the same
    // font chosen again.
    if (!ok)
        return std::nullopt;
    return chosen;
}

// Returns the index of the button pressed. The last button is the declining one: its index is also
// the answer without a display and when the box is dismissed. An empty list gives -1.
int PlatformDialogs::AskChoice(QWidget* owner, const QString& text, const QStringList& buttons) {
    const int last = static_cast<int>(buttons.size()) - 1;
    if (WithoutDisplay() || last < 0)
        return last;
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, owner);
    std::vector<QPushButton*> added;
    for (int i = 0; i <= last; ++i) {
        // Three buttons get the accept, action and reject roles in turn. A single button is first
        // and last at once; it gets the accept role and still serves as the escape button.
        const QMessageBox::ButtonRole role = i == 0      ? QMessageBox::AcceptRole
                                             : i == last ? QMessageBox::RejectRole
                                                         : QMessageBox::ActionRole;
        added.push_back(box.addButton(buttons[i], role));
    }
    box.setDefaultButton(added.front());
    box.setEscapeButton(added.back());
    box.exec();
    // For buttons added by text, exec's result is no index into the list, so the clicked button is
    // looked up by its pointer.
    const auto chosen = std::find(added.begin(), added.end(), box.clickedButton());
    return chosen == added.end() ? last : static_cast<int>(chosen - added.begin());
}

void DesktopMessages::Show(MessageKind kind, const QString& text) {
    // Written to the error stream first, because the box blocks until the user closes it.
    StreamMessages(stderr).Show(kind, text);
    dialogs_.ShowMessage(nullptr, kind, text);
}

}  // namespace zorvel
