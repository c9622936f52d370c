// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/listed_folder.h"

#include <optional>

#include "scan/set_path.h"
#include "settings/message_ids.h"

namespace zorvel {

namespace {

// folder checked and made whole; false, with the reason, when it is not an
// absolute path to a folder that is there.
bool SettleFolder(QString& folder, const MessageTable& messages, QString* error) {
    const std::optional<QString> settled =
        folder.startsWith(u'/') ? SetPath(folder, QStringLiteral("/")) : std::nullopt;
    if (!settled) {
        *error = messages.msg(kMsgNoSuchFolder) + u' ' + folder;
        return false;
    }
    folder = *settled;
    return true;
}

}  // namespace

bool SettleListedFolder(Settings& settings, const MessageTable& messages, QString* error) {
    if (!SettleFolder(settings.Path, messages, error))
        return false;
    for (QString& folder : settings.MorePaths) {
        if (!SettleFolder(folder, messages, error))
            return false;
    }
    // A folder named twice is listed once, where it was first named.
    QStringList folders = ListedFolders(settings);
    folders.removeDuplicates();
    settings.MorePaths = folders.mid(1);
    return true;
}

}  // namespace zorvel
