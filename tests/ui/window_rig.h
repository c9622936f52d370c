// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window on real folders and real settings files, with every
// question to the user answered by a script instead of a person.

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "settings/default_printer.h"
#include "settings/user_store.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

namespace zorvel::test {

// Answers each dialog from its queue (an empty queue means Cancel, or No)
// and remembers what was asked.
class ScriptedDialogs final : public UserDialogs {
  public:
    struct Message {
        MessageKind kind;
        QString text;
    };

    void ShowMessage(QWidget*, MessageKind kind, const QString& text) override {
        messages.push_back({kind, text});
    }
    void ShowDetails(QWidget*, MessageKind kind, const QString& text,
                     const QStringList& list) override {
        messages.push_back({kind, text});
        details.push_back(list);
    }
    bool AskYesNo(QWidget*, const QString& text) override {
        questions.append(text);
        return Take(yesNo, false);
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title,
                                        const QString& start) override {
        folderRequests.emplace_back(title, start);
        return Take(folders, std::optional<QString>());
    }
    std::optional<FileDialogAnswer> OpenFile(QWidget*, const FileDialogRequest& request) override {
        openRequests.push_back(request);
        return Take(opens, std::optional<FileDialogAnswer>());
    }
    std::optional<FileDialogAnswer> SaveFile(QWidget*, const FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return Take(saves, std::optional<FileDialogAnswer>());
    }

    Answer AskYesNoCancel(QWidget*, const QString& text) override {
        questions.append(text);
        return Take(yesNoCancel, Answer::Cancel);
    }
    std::optional<QFont> ChooseFont(QWidget*, const QFont& start) override {
        fontRequests.push_back(start);
        return Take(fonts, std::optional<QFont>());
    }

    // An empty queue takes the default button, the first.
    int AskChoice(QWidget*, const QString& text, const QStringList& buttons) override {
        choiceQuestions.append(text);
        choiceButtons.push_back(buttons);
        return Take(choices, 0);
    }

    std::deque<bool> yesNo;
    std::deque<int> choices;
    QStringList choiceQuestions;
    std::vector<QStringList> choiceButtons;
    std::deque<Answer> yesNoCancel;
    std::deque<std::optional<QFont>> fonts;
    std::deque<std::optional<QString>> folders;
    std::deque<std::optional<FileDialogAnswer>> opens;
    std::deque<std::optional<FileDialogAnswer>> saves;

    std::vector<Message> messages;
    std::vector<QStringList> details;  // of the messages that had them
    QStringList questions;
    std::vector<std::pair<QString, QString>> folderRequests;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<QFont> fontRequests;

  private:
    template <typename T>
    static T Take(std::deque<T>& queue, T answer) {
        if (!queue.empty()) {
            answer = std::move(queue.front());
            queue.pop_front();
        }
        return answer;
    }
};

// A working folder with data/ to list, the shipped English texts, and the
// main window made as start-up makes it.
class WindowRig {
  public:
    WindowRig() : store_(userStore_) {
        dataFolder = work.MakeFolder(QStringLiteral("data"));
        work.Write(QStringLiteral("data/alpha.txt"), "hello");
        work.Write(QStringLiteral("data/sub/beta.txt"), "x");
        // The Screen file's folder must be private to the user.
        screenFolder = work.MakeFolder(QStringLiteral("runtime"));
        QFile::setPermissions(screenFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Settings languageSettings;
        language = LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR));
        settings.Path = dataFolder;
        MakeWindow(nullptr);
    }

    // A new window; printer as the window's printer (nullptr: none).
    void MakeWindow(PrinterDevice* printer) {
        window = std::make_unique<frmMain>(
            MainWindowSetup{settings, target, store_, printers_, printer, work.path()}, dialogs);
        window->ApplyCaptions(language);
        window->SetScreenFolderSource(ScreenFolderSource{screenFolder, QString(), ::geteuid()});
        window->MakePathLabel();
        window->MakeFilterLabel();
        window->MakeFormatLabel();
    }

    template <typename T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLabel* Label(const char* name) const { return Find<QLabel>(name); }
    void Click(const char* name) const { Find<QPushButton>(name)->click(); }

    // The listing file answer of the save dialog: path and 0-based type.
    void AnswerSave(const QString& path, int typeIndex) {
        dialogs.saves.push_back(FileDialogAnswer{path, typeIndex});
    }

    // The store of the user's settings, which the windows' places are kept in.
    SettingsStore& Store() { return store_; }

    ScopedConfigHome config;
    TempFolder work;
    QString dataFolder;
    QString screenFolder;
    Settings settings;
    ListingTarget target;
    LanguageTexts language;
    ScriptedDialogs dialogs;
    std::unique_ptr<frmMain> window;

  private:
    IniUserStore userStore_;
    SettingsStore store_;
    NoPrinters printers_;
};

}  // namespace zorvel::test
