// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/walk_rules.h"

#include "scan/filter.h"

namespace zorvel {

QStringList SkipFolderPatterns(const QString& text) {
    QStringList patterns;
    for (const QString& piece : text.split(u',')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            patterns.append(trimmed);
    }
    return patterns;
}

WalkRules::WalkRules() : case_(QLocale::c()) {}

WalkRules::WalkRules(const Settings& settings, const QLocale& locale)
    : case_(locale),
      skipFiltered_(settings.SkipFilteredFolders && settings.Filter[kFilterAttr]),
      attr_(settings.Attr),
      oneFileSystem_(settings.OneFileSystem),
      skipSystem_(settings.SkipSystemFolders) {
    for (const QString& pattern : SkipFolderPatterns(settings.SkipFolders)) {
        patterns_.emplace_back(pattern, locale);
        literals_.push_back(FoldName(pattern, case_));
    }
}

FolderFate WalkRules::FateOf(const FindRecord& entry) const {
    return FateOf(entry.name, entry.attributes, entry.isLink, entry.otherDevice, entry.systemMount);
}

FolderFate WalkRules::FateOf(const QString& name, std::uint32_t attributes, bool isLink,
                             bool otherDevice, bool systemMount) const {
    if ((attributes & kAttrBitDirectory) == 0)
        return FolderFate::Enter;
    if (NameSkipped(name) || (skipFiltered_ && !AttributesPass(attr_, attributes)))
        return FolderFate::LeaveOut;
    if (!isLink && ((oneFileSystem_ && otherDevice) || (skipSystem_ && systemMount)))
        return FolderFate::ListOnly;
    return FolderFate::Enter;
}

// A folder's name is tried as it is, and, as the name filter tries names,
// with a "." added when it has none, so that "*." matches it too; a
// pattern also matches the very name it spells, so that "#recycle" leaves
// out "#recycle", not only a digit followed by "recycle".
bool WalkRules::NameSkipped(const QString& name) const {
    if (patterns_.empty())
        return false;
    const std::u32string folded = FoldName(name, case_);
    const std::u32string dotted = name.contains(u'.') ? folded : folded + U'.';
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        if (folded == literals_[i] || patterns_[i].Matches(folded) || patterns_[i].Matches(dotted))
            return true;
    }
    return false;
}

}  // namespace zorvel
