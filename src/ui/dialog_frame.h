// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame every dialog of the program shares: a fixed border without
// minimise or maximise button, a fixed caption, centred on its owner, F1
// for help; and small builders for named controls.

#include <QDialog>
#include <QString>
#include <functional>

class QLayout;
class QLineEdit;
class QScreen;

namespace zorvel {

class FixedDialog : public QDialog {
  public:
    // name is the window's objectName; caption its title, in the language
    // of the window.
    FixedDialog(QWidget* owner, const char* name, const QString& caption,
                std::function<void()> showHelp);

  protected:
    // Installs layout and fixes the window to its size.
    void SetFixedLayout(QLayout* layout);
    void ShowHelp() const;
    void showEvent(QShowEvent* event) override;
    QWidget* FirstFocus();
    // Tab into a group of option buttons lands on the checked one, and Tab
    // from the group leaves it, so that Space never changes the setting
    // the user only passed by.
    bool focusNextPrevChild(bool next) override;

  private:
    std::function<void()> showHelp_;
};

// A new widget of type W with the given objectName.
template <class W>
W* Named(const char* name) {
    auto* widget = new W;
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Moves window, before it is first shown, to the middle of the free area of
// screen (nothing when there is none), so that neither Qt, which centres a
// dialog on its owner, nor a window manager puts its frame beyond the
// screen's edge.
void CentreOnScreen(QWidget& window, const QScreen* screen);

// Whenever box gets the focus its text is selected from the start, at most
// 255 characters, so that typing replaces it.
void SelectTextOnFocus(QLineEdit* box);

// A text box with the given objectName that selects its text on focus and
// takes a text of any length, so that a long stored value (a header, say)
// comes back from OK whole instead of cut at the widget's usual limit.
QLineEdit* TextBox(const char* name);

}  // namespace zorvel
