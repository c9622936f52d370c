// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which folders below the listed one a walk enters, lists or leaves out:
// folders named in the skip list and, when asked, folders the attribute
// filter leaves out are left out whole (not listed, not read, counted
// nowhere); folders on another file system (when asked) and mounted
// system file systems such as /proc (by default) are listed but not
// entered. The rules are fixed for a run and read by the walk and the
// reading threads at once: every test is const and shares nothing.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/display_format.h"
#include "scan/find_record.h"
#include "scan/name_pattern.h"
#include "settings/settings.h"

namespace zorvel {

enum class FolderFate {
    Enter,     // listed and walked
    ListOnly,  // listed as any folder entry, never entered
    LeaveOut,  // neither listed nor entered, and counted nowhere
};

// The pieces of a SkipFolders text: the names between commas, trimmed,
// empty ones dropped.
QStringList SkipFolderPatterns(const QString& text);

class WalkRules {
  public:
    // Rules that enter every folder (the readers' default).
    WalkRules();
    WalkRules(const Settings& settings, const QLocale& locale);

    // What becomes of a folder entry found below the listed folder; any
    // other entry is not the rules' business.
    FolderFate FateOf(const FindRecord& entry) const;
    FolderFate FateOf(const QString& name, std::uint32_t attributes, bool isLink, bool otherDevice,
                      bool systemMount) const;

    // Whether a folder's fate may depend on its name: a reader that has
    // only the bytes need not decode them otherwise.
    bool LooksAtNames() const { return !patterns_.empty(); }

  private:
    bool NameSkipped(const QString& name) const;

    LocaleCase case_;
    std::vector<NamePattern> patterns_;
    std::vector<std::u32string> literals_;  // the patterns as plain names
    bool skipFiltered_ = false;
    std::array<AttrState, kAttrCount> attr_{};
    bool oneFileSystem_ = false;
    bool skipSystem_ = false;
};

}  // namespace zorvel
