// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Screen target: the listing goes to a temporary text file in a folder
// private to the user, which the viewer program then shows.

#include <sys/types.h>

#include <QString>
#include <optional>
#include <vector>

#include "output/listing_target.h"
#include "settings/language.h"

namespace zorvel {

// The first Screen file's name; each Screen run writes the first of
// "~zv00001.tmp", "~zv00002.tmp", ... that is not there yet, so that a
// listing still open in its viewer is never overwritten by the next one.
inline const QString kScreenFileName = QStringLiteral("~zv00001.tmp");

// The Screen files that one program's runs have made, removed when it ends
// (a viewer that has a file open keeps reading it).
class ScreenFiles {
  public:
    ScreenFiles() = default;
    ~ScreenFiles();
    ScreenFiles(const ScreenFiles&) = delete;
    ScreenFiles& operator=(const ScreenFiles&) = delete;

    void Add(const QString& path) { made_.push_back(path); }
    const std::vector<QString>& Made() const { return made_; }

  private:
    std::vector<QString> made_;
};

// Where the private folder is looked for.
struct ScreenFolderSource {
    QString runtimeFolder;  // $XDG_RUNTIME_DIR; "" when unset
    QString tempFolder;     // $TMPDIR; "" when unset
    uid_t user = 0;
};

// The environment of this process and its effective user.
ScreenFolderSource ScreenFolderFromEnvironment();

// $XDG_RUNTIME_DIR when it is an absolute path, else "zorvel-<uid>" in
// $TMPDIR (default /tmp). The folder is made with mode 0700 when missing and
// refused when it is no real folder (a link, a file), belongs to another
// user or is open to others: then nothing, with the reason in *reason.
std::optional<QString> PrivateScreenFolder(const ScreenFolderSource& source, QString* reason);

// Points the target at a new screen file, as fixed-column text that is
// never written through a symbolic link; files, when given, remembers it.
// False, with the message for the user in *error, when the private folder
// cannot be used.
bool PrepareScreenRun(ListingTarget& target, const ScreenFolderSource& source,
                      const MessageTable& messages, QString* error, ScreenFiles* files = nullptr);

// Starts viewer with file as its one argument, never through a shell; false
// when it could not be started, with the system's reason in *reason.
bool StartViewer(const QString& viewer, const QString& file, QString* reason = nullptr);

}  // namespace zorvel
