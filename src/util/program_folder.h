// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's shipped data (language files, help pages, pictures) lives.

#include <QString>

namespace zorvel {

// The folder of the running executable, from the kernel's own record of it.
QString ExecutableFolder();

// The executable's folder when it holds "english.ini" (build tree, portable
// copy), else "../share/zorvel" relative to it (installed layout).
QString ProgramFolder(const QString& executableFolder);

}  // namespace zorvel
