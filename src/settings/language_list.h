// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language files the program's folder offers: every "*.ini" entry that
// names a language in its Messages section.

#include <QString>
#include <vector>

namespace zorvel {

struct LanguageChoice {
    QString fileName;  // the entry's name in the program's folder
    QString name;      // the language as the list shows it
    int flag = 0;      // the number of its flag picture
};

// The language files of programFolder in the order the file system returns
// them, hidden ones included. A file without a "Language" key is left out.
std::vector<LanguageChoice> ListLanguages(const QString& programFolder);

// The position of the choice whose file name is language, letter case
// ignored (the last of several); -1 when there is none.
int FindLanguage(const std::vector<LanguageChoice>& choices, const QString& language);

}  // namespace zorvel
