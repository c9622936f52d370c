// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface texts of one language, and the help page that goes
// with it.

#include <QLocale>
#include <QString>
#include <array>

#include "settings/settings.h"

namespace zorvel {

inline constexpr int kMessageCount = 720;
inline constexpr int kMessageBuffer = 300;
inline const QString kMessagesSection = QStringLiteral("Messages");
inline const QString kFallbackLanguage = QStringLiteral("english.ini");
inline const QString kFallbackHelpFile = QStringLiteral("zorvel35.html");

// Messages 0 to 659. An entry the language file does not give reads "**N**",
// which marks the gap on screen.
class MessageTable {
  public:
    MessageTable();

    // Message n; "**n**" for a number outside the table as well.
    QString msg(int n) const;
    void Set(int n, const QString& text);

    static QString Placeholder(int n);

  private:
    std::array<QString, kMessageCount> texts_;
};

class ProfileFile;

// The language file of the desktop's language (locale's language named in
// English, "german.ini" for de_DE) when the program's folder has one;
// english.ini otherwise. It is a fresh profile's language.
QString DesktopLanguageFile(const QString& programFolder, const QLocale& locale);

// A named key of a language file's Messages section ("Language", "Flag",
// "Locale"), read as at most 99 characters; defaultValue when it is missing.
QString ReadLanguageKey(const ProfileFile& file, const QString& key, const QString& defaultValue);

struct LanguageTexts {
    MessageTable messages;
    QString helpFile;  // full path of the help page
    // The language's locale name ("de") from the file's "Locale" key, so
    // that the toolkit's own buttons (Yes, No, file dialogs) speak it too;
    // "" when the file names none.
    QString locale;
};

// Loads the language file Settings::Language from the program's folder, or
// "english.ini" (written back into settings.Language) when there is no such
// entry. The help page is the language file's name up to its first "." plus
// ".html" when that is a plain file, else "zorvel35.html".
LanguageTexts LoadLanguage(Settings& settings, const QString& programFolder);

}  // namespace zorvel
