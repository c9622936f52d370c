// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/listed_folder.h"

#include <optional>

#include "scan/set_path.h"
#include "settings/message_ids.h"

namespace zorvel {

bool SettleListedFolder(Settings& settings, const MessageTable& messages, QString* error) {
    const QString& path = settings.Path;
    const std::optional<QString> folder =
        path.startsWith(u'/') ? SetPath(path, QStringLiteral("/")) : std::nullopt;
    if (!folder) {
        *error = messages.msg(kMsgNoSuchFolder) + u' ' + path;
        return false;
    }
    settings.Path = *folder;
    return true;
}

}  // namespace zorvel
