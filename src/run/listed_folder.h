// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder a run lists, checked before the run starts.

#include <QString>

#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// Puts settings.Path into its normal form when it names an existing folder
// and returns true; else false, with the message for the user in *error. A
// filter file may name any text as its folder.
bool SettleListedFolder(Settings& settings, const MessageTable& messages, QString* error);

}  // namespace zorvel
