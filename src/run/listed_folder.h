// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders a run lists, checked before the run starts.

#include <QString>

#include "settings/language.h"
#include "settings/settings.h"

namespace zorvel {

// Puts settings.Path and every folder of settings.MorePaths into their
// normal form when each names an existing folder and returns true; else
// false, with the message for the user in *error naming the first that
// does not; a folder named twice is kept where it was first named. A filter
// file may name any text as its folder.
bool SettleListedFolder(Settings& settings, const MessageTable& messages, QString* error);

}  // namespace zorvel
