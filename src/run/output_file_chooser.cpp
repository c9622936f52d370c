#include "run/output_file_chooser.h"

#include "settings/message_ids.h"

namespace zorvel {

std::optional<ChosenOutputFile> NoWindowFileChooser::Choose(const OutputFilePreset&) {
    reporter_.Show(MessageKind::Warning, messages_.msg(kMsgNoWindowToAsk));
    return std::nullopt;
}

bool ChooseOutputFile(OutputFileChooser& chooser, const OutputFilePreset& preset, RunState& run) {
    const std::optional<ChosenOutputFile> chosen = chooser.Choose(preset);
    if (!chosen)
        return false;
    run.Kind = static_cast<OutputKind>(chosen->typeIndex - 1);
    run.OutputFileName = WithListingExtension(chosen->path, run.Kind);
    return true;
}

}  // namespace zorvel
