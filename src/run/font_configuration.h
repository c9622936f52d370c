// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's font configuration (fontconfig), as far as the program's
// start and end need it.

namespace zorvel {

// Before the application object exists: under a limit of address space or
// data (ulimit -v, ulimit -d) the font configuration is loaded now, while
// there is room. Qt's font database otherwise loads it at the program's end
// only to free it, and fontconfig does not survive memory that has run out
// there: a run that had failed cleanly for want of memory ended by a signal.
// Without such a limit nothing is done, so that a run that draws no text
// never pays for the fonts before it lists.
void LoadFontConfigurationUnderAMemoryLimit();

}  // namespace zorvel
