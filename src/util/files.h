// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File-system questions asked by start-up and the language loader.

#include <QFile>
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

// Opens the file named by path (its bytes kept, see util/path_bytes.h) into
// file for reading; false, with the system's reason, when it cannot be.
bool OpenForReading(QFile& file, const QString& path, QString* reason = nullptr);

// The current folder, its bytes kept.
QString CurrentFolder();

// True when at least count more file descriptors can be opened.
bool FreeDescriptorsAtLeast(int count);

// Matches a name against a pattern with "*" (any run) and "?" (any one
// character); a trailing ".*" also matches a name without an extension, as
// "*.*" means every file. Exact letter case.
bool MatchesWildcard(const QString& pattern, const QString& name);

}  // namespace zorvel
