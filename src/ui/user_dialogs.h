// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every question the windows put to the user goes through UserDialogs:
// message boxes, the folder browser and the file dialogs. The program uses
// the platform's dialogs; tests answer through a scripted implementation.

#include <QString>
#include <QStringList>
#include <optional>

#include "run/message_reporter.h"

class QFileDialog;
class QFileInfo;
class QFont;
class QWidget;

namespace zorvel {

// One use of a file open or save dialog.
struct FileDialogRequest {
    QString folder;     // where the dialog starts
    QString fileName;   // the name it offers; "" for none
    QStringList types;  // name filters such as "Text file (*.txt)"
    int typeIndex = 0;  // the type selected at start, 0-based
    // The type, 0-based, that lists only programs (folders and executable
    // files) whatever its pattern; -1 for none.
    int programsType = -1;
    // What the dialog is for ("Save listing as"); "" for the program's name alone.
    QString title = QString();
};

struct FileDialogAnswer {
    QString path;
    int typeIndex = 0;  // the chosen type, 0-based
};

enum class Answer { Yes, No, Cancel };

class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    // A message box titled "Zorvel" with an OK button.
    virtual void ShowMessage(QWidget* owner, MessageKind kind, const QString& text) = 0;
    // A message box with details behind a Details button.
    virtual void ShowDetails(QWidget* owner, MessageKind kind, const QString& text,
                             const QStringList& details) = 0;
    // A question box titled "Zorvel" with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& text) = 0;
    // The folder browser, opening on start; nothing when cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                                const QString& start) = 0;
    // Nothing when the user cancelled. A save asks before replacing a file.
    virtual std::optional<FileDialogAnswer> OpenFile(QWidget* owner,
                                                     const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogAnswer> SaveFile(QWidget* owner,
                                                     const FileDialogRequest& request) = 0;
    // A question box titled "Zorvel" with Yes, No and Cancel.
    virtual Answer AskYesNoCancel(QWidget* owner, const QString& text) = 0;
    // The font dialog, opening on start; nothing when cancelled.
    virtual std::optional<QFont> ChooseFont(QWidget* owner, const QFont& start) = 0;
    // A question box titled "Zorvel" with the given buttons, the first the
    // default and the last the one Escape takes. The index of the button
    // chosen; the last when the box is closed.
    virtual int AskChoice(QWidget* owner, const QString& text, const QStringList& buttons) = 0;
};

// The platform's dialogs. On the offscreen platform nobody could answer a
// message box, so messages then only go to standard error.
class PlatformDialogs final : public UserDialogs {
  public:
    void ShowMessage(QWidget* owner, MessageKind kind, const QString& text) override;
    void ShowDetails(QWidget* owner, MessageKind kind, const QString& text,
                     const QStringList& details) override;
    bool AskYesNo(QWidget* owner, const QString& text) override;
    std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                        const QString& start) override;
    std::optional<FileDialogAnswer> OpenFile(QWidget* owner,
                                             const FileDialogRequest& request) override;
    std::optional<FileDialogAnswer> SaveFile(QWidget* owner,
                                             const FileDialogRequest& request) override;
    Answer AskYesNoCancel(QWidget* owner, const QString& text) override;
    std::optional<QFont> ChooseFont(QWidget* owner, const QFont& start) override;
    int AskChoice(QWidget* owner, const QString& text, const QStringList& buttons) override;
};

// Start-up messages: a message box (through dialogs) and a copy on standard
// error, so that a script started from a desktop sees them as well.
class DesktopMessages final : public MessageReporter {
  public:
    explicit DesktopMessages(UserDialogs& dialogs) : dialogs_(dialogs) {}
    void Show(MessageKind kind, const QString& text) override;

  private:
    UserDialogs& dialogs_;
};

// A window's messages: message boxes over the window.
class WindowMessages final : public MessageReporter {
  public:
    WindowMessages(UserDialogs& dialogs, QWidget* window) : dialogs_(dialogs), window_(window) {}
    void Show(MessageKind kind, const QString& text) override {
        dialogs_.ShowMessage(window_, kind, text);
    }
    void ShowDetailed(MessageKind kind, const QString& text, const QStringList& details) override {
        dialogs_.ShowDetails(window_, kind, text, details);
    }

  private:
    UserDialogs& dialogs_;
    QWidget* window_;
};

// Puts request on dialog: folder, offered name, types and the selected type.
// While a programs type is selected the dialog lists only what
// ListedAsProgram accepts.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// What a programs type lists: folders, to move through, and executable files.
bool ListedAsProgram(const QFileInfo& entry);

// The title of a dialog the program opens for purpose ("Save listing as"):
// "Zorvel - " and the purpose without the colon it has as a prompt, or
// "Zorvel" alone for none.
QString DialogTitle(const QString& purpose);

// True on Qt's offscreen platform, where no window can be seen.
bool WithoutDisplay();

}  // namespace zorvel
