// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_list.h"

#include <QDir>

#include "settings/language.h"
#include "settings/profile_file.h"
#include "util/paths.h"

namespace zorvel {

namespace {

const QString kMissingLanguage = QStringLiteral("(error)");

// A flag that is no whole number gets the neutral picture.
int FlagNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : 0;
}

}  // namespace

std::vector<LanguageChoice> ListLanguages(const QString& programFolder) {
    const QString folder = AddSeparator(programFolder);
    // Files of any kind; ProfileFile reads a special file as an empty one,
    // so a pipe or a device is never opened for reading.
    const QStringList entries = QDir(folder).entryList(
        {QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::vector<LanguageChoice> choices;
    for (const QString& entry : entries) {
        const ProfileFile file = ProfileFile::Load(folder + entry);
        const QString name = ReadLanguageKey(file, QStringLiteral("Language"), kMissingLanguage);
        if (name == kMissingLanguage)
            continue;
        choices.push_back(
            {entry, name,
             FlagNumber(ReadLanguageKey(file, QStringLiteral("Flag"), QStringLiteral("0")))});
    }
    return choices;
}

int FindLanguage(const std::vector<LanguageChoice>& choices, const QString& language) {
    int found = -1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].fileName.compare(language, Qt::CaseInsensitive) == 0)
            found = static_cast<int>(i);
    }
    return found;
}

}  // namespace zorvel
