// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language.h"

#include <sys/stat.h>

#include <QFile>

#include "settings/profile_file.h"
#include "util/files.h"
#include "util/path_bytes.h"
#include "util/paths.h"
#include "util/text.h"

namespace zorvel {

// Each slot starts as its own placeholder, so msg(5) gives "**5**" until Set stores a text there.
MessageTable::MessageTable() {
    for (int n = 0; n < kMessageCount; ++n) {
        texts_[static_cast<std::size_t>(n)] = Placeholder(n);
    }
}

QString MessageTable::Placeholder(int n) {
    return QStringLiteral("**%1**").arg(n);
}

QString MessageTable::msg(int n) const {
    if (n < 0 || n >= kMessageCount) {
        return Placeholder(n);
    }
    return texts_[static_cast<std::size_t>(n)];
}

void MessageTable::Set(int n, const QString& text) {
    // A number outside the table is dropped without a word; the test must come before the cast,
    // which would turn -1 into a huge index.
    if (n >= 0 && n < kMessageCount) {
        texts_[static_cast<std::size_t>(n)] = text;
    }
}

namespace {

constexpr int kLanguageKeyBuffer = 100;

// A language is named by a file in the program's folder, never by a path.
bool IsEntryName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(kPathSeparator);
}

// Any directory entry of that name counts, whatever its kind.
bool EntryExists(const QString& path) {
    struct stat st {};
    // lstat does not follow a symbolic link, so even a dangling one counts as an entry and
    // LoadLanguage keeps its name.
    return ::lstat(PathBytes(path).constData(), &st) == 0;
}

// The folder must already end in a separator, since the names are simply appended: "german.ini"
// gives "german.html", and so does "german.new.ini". The fallback page is returned without a check
// that it exists.
QString HelpFileFor(const QString& folder, const QString& language) {
    const qsizetype dot = language.indexOf(u'.');
    const QString own =
        folder + (dot < 0 ? language : language.left(dot)) + QStringLiteral(".html");
    return IsPlainFile(own) ? own : folder + kFallbackHelpFile;
}

}  // namespace

QString DesktopLanguageFile(const QString& programFolder, const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return kFallbackLanguage;
    // The name is put in lower case, so on a case-sensitive file system "German.ini" is not found.
    const QString file =
        QLocale::languageToString(locale.language()).toLower() + QStringLiteral(".ini");
    return IsEntryName(file) && IsPlainFile(AddSeparator(programFolder) + file) ? file
                                                                                : kFallbackLanguage;
}

QString ReadLanguageKey(const ProfileFile& file, const QString& key, const QString& defaultValue) {
    return TrimAtNul(
        ReadProfileString(file, kMessagesSection, key, defaultValue, kLanguageKeyBuffer));
}

LanguageTexts LoadLanguage(Settings& settings, const QString& programFolder) {
    const QString folder = AddSeparator(programFolder);
    // The name is tested before it is joined to the folder: an empty one would otherwise yield the
    // folder itself, which exists.
    if (!IsEntryName(settings.Language) || !EntryExists(folder + settings.Language)) {
        // This has to precede the loading, because the texts and the help page are both chosen by
        // settings.Language.
        settings.Language = kFallbackLanguage;
    }
    const ProfileFile file = ProfileFile::Load(folder + settings.Language);
    LanguageTexts language;
    for (int n = 0; n < kMessageCount; ++n) {
        // The keys are plain decimal numbers, "0" to "719", and a missing one yields its
        // placeholder.
        const QString text = ReadProfileString(file, kMessagesSection, QString::number(n),
                                               MessageTable::Placeholder(n), kMessageBuffer);
        language.messages.Set(n, TrimAtNul(text));
    }
    language.helpFile = HelpFileFor(folder, settings.Language);
    language.locale = ReadLanguageKey(file, QStringLiteral("Locale"), QString());
    return language;
}

}  // namespace zorvel
