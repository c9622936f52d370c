// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exit statuses of a run that ends the program.

namespace zorvel {

enum ExitStatus { kExitDone = 0, kExitNotProduced = 1, kExitCommandLine = 2, kExitCancelled = 3 };

}  // namespace zorvel
