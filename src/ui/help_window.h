// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's help: a window that shows the help page of the language,
// with its contents and an alphabetical index of its topics beside it.

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "settings/language.h"

class QLineEdit;
class QScreen;
class QListWidget;
class QTextBrowser;
class QTreeWidget;

namespace zorvel {

class SettingsStore;

class HelpWindow final : public QWidget {
  public:
    HelpWindow(const QString& helpFile, const MessageTable& messages);

    // The window's first size on a screen with the given free area.
    static QSize SizeOnScreen(const QSize& available);

    QTextBrowser* Browser() const { return browser_; }
    // The topics in page order and in alphabetical order.
    QTreeWidget* Contents() const { return contents_; }
    QListWidget* Index() const { return index_; }

    // Shows the topic whose heading anchor is name.
    void ShowTopic(const QString& name);

  private:
    void LoadPage(const QString& helpFile, const MessageTable& messages);
    void CollectTopics();
    void FilterIndex(const QString& text);

    QTextBrowser* browser_;
    QTreeWidget* contents_;
    QListWidget* index_;
    QLineEdit* indexFilter_;
};

// Opens the help window, one for the whole program, on demand.
class HelpViewer {
  public:
    // places, when given, keeps the window's place and size from one
    // session to the next (kept as the window is closed, as Close does when
    // the program ends).
    HelpViewer(QString helpFile, const MessageTable& messages, SettingsStore* places = nullptr)
        : helpFile_(std::move(helpFile)), messages_(messages), places_(places) {}
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // Shows the window (made on first use) and brings it to the front; asked
    // for while a modal dialog is open, it is usable beside that dialog.
    // A topic (a heading's anchor) is scrolled to.
    void ShowHelp(const QString& topic = QString());
    // Closes the window when it is open; the program ends with the main
    // window.
    void Close();
    // nullptr until the help was first shown.
    HelpWindow* Window() const { return window_; }
    const QString& HelpFile() const { return helpFile_; }

  private:
    void PlaceOnScreen(const QScreen* screen, bool first);
    void JoinModalDialog();
    void LeaveDialog(const QWidget* closing);

    QString helpFile_;
    const MessageTable& messages_;
    SettingsStore* places_;
    QPointer<HelpWindow> window_;
};

}  // namespace zorvel
