// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asking the user for the output file of a File run: the main window's save
// dialog, or, without a window, a chooser that can only decline.

#include <QString>
#include <optional>

#include "output/listing_target.h"
#include "run/command_line.h"
#include "run/message_reporter.h"
#include "settings/language.h"

namespace zorvel {

struct ChosenOutputFile {
    QString path;
    // The kind of the chosen file type.
    OutputKind kind = OutputKind::FixedText;
};

class OutputFileChooser {
  public:
    virtual ~OutputFileChooser() = default;
    // Nothing when the user cancelled.
    virtual std::optional<ChosenOutputFile> Choose(const OutputFilePreset& preset) = 0;
};

// Without a window there is nobody to ask: says so and declines.
class NoWindowFileChooser final : public OutputFileChooser {
  public:
    NoWindowFileChooser(MessageReporter& reporter, const MessageTable& messages)
        : reporter_(reporter), messages_(messages) {}
    std::optional<ChosenOutputFile> Choose(const OutputFilePreset& preset) override;

  private:
    MessageReporter& reporter_;
    const MessageTable& messages_;
};

// A file named before the run (with "/o"): the answer, without asking.
class NamedOutputFile final : public OutputFileChooser {
  public:
    explicit NamedOutputFile(ChosenOutputFile file) : file_(std::move(file)) {}
    std::optional<ChosenOutputFile> Choose(const OutputFilePreset&) override { return file_; }

  private:
    ChosenOutputFile file_;
};

// Asks chooser; on a choice sets the target's OutputFileName (with the
// kind's extension added to a name without any ".") and OutputKind, and
// returns true.
// A cancelled choice changes nothing and returns false.
bool ChooseOutputFile(OutputFileChooser& chooser, const OutputFilePreset& preset,
                      ListingTarget& target);

}  // namespace zorvel
