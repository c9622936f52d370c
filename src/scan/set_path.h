// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checking a folder path that the user typed, dropped or passed, before it
// becomes the listed folder.

#include <QString>
#include <optional>

namespace zorvel {

// The normal form of text as a folder to list: relative text is taken from
// baseFolder; empty components and "." are dropped and ".." removes the
// previous component; every component must exist exactly as written and
// the whole must be a folder. Nothing when it is not (then the caller's Path
// stays as it was).
std::optional<QString> SetPath(const QString& text, const QString& baseFolder);

// The last component of fullPath when that entry exists; "" otherwise.
QString FindEntryName(const QString& fullPath);

}  // namespace zorvel
