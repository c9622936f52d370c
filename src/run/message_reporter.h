// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where start-up and unattended runs tell the user something: message boxes
// titled "Zorvel" once the main window exists, standard error without one.

#include <QString>
#include <QStringList>
#include <cstdio>

namespace zorvel {

enum class MessageKind { Warning, Information };

class MessageReporter {
  public:
    virtual ~MessageReporter() = default;
    virtual void Show(MessageKind kind, const QString& text) = 0;
    // text with a list (paths, say) that a window keeps behind a Details
    // button; elsewhere the list follows the text, a line each.
    virtual void ShowDetailed(MessageKind kind, const QString& text, const QStringList& details) {
        Show(kind, details.isEmpty()
                       ? text
                       : text + QStringLiteral("\r\n") + details.join(QStringLiteral("\r\n")));
    }
};

// Writes each message as lines of its own on a stream (standard error).
class StreamMessages final : public MessageReporter {
  public:
    explicit StreamMessages(std::FILE* stream) : stream_(stream) {}
    void Show(MessageKind kind, const QString& text) override;

  private:
    std::FILE* stream_;
};

// text for a terminal: CR LF and CR become "\n", and every other control
// character (C0 but tab and line feed, DEL, C1) becomes "?", so that no name
// in a message can send the terminal a command.
QString TerminalText(const QString& text);

// Writes text in UTF-8, unchanged.
void WriteText(std::FILE* stream, const QString& text);

}  // namespace zorvel
