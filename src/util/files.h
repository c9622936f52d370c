#pragma once
// File-system questions asked by start-up and the language loader.

#include <QString>

namespace zorvel {

// True when path names a regular file, links followed.
bool IsRegularFile(const QString& path);

// True when path names a plain file: a regular file (links followed) whose
// name does not begin with "." (hidden). Folders, devices, FIFOs and sockets
// do not count.
bool IsPlainFile(const QString& path);

// True when the last component of path, which may hold the wildcards "*" and
// "?", matches at least one plain file in its folder.
bool FileExists(const QString& path);

// Matches a name against a pattern with "*" (any run) and "?" (any one
// character); a trailing ".*" also matches a name without an extension, as
// "*.*" means every file. Exact letter case.
bool MatchesWildcard(const QString& pattern, const QString& name);

}  // namespace zorvel
