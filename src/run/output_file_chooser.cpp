// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/output_file_chooser.h"

#include "settings/message_ids.h"

namespace zorvel {

std::optional<ChosenOutputFile> NoWindowFileChooser::Choose(const OutputFilePreset&) {
    // Shown here because a refusal travels on as a bare false, and MakeListing then returns
    // NotStarted without any message.
    reporter_.Show(MessageKind::Warning, messages_.msg(kMsgNoWindowToAsk));
    return std::nullopt;
}

bool ChooseOutputFile(OutputFileChooser& chooser, const OutputFilePreset& preset,
                      ListingTarget& target) {
    const std::optional<ChosenOutputFile> chosen = chooser.Choose(preset);
    if (!chosen)
        return false;
    // The kind must be set before the name: the next line reads it to choose the extension.
    target.Kind = chosen->kind;
    target.OutputFileName = WithListingExtension(chosen->path, target.Kind);
    return true;
}

}  // namespace zorvel
