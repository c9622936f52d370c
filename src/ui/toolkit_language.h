// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's own texts (the Yes and No of message boxes, the file and
// font dialogs, the calendar) in the language the language file names.

#include <QString>
#include <memory>

class QTranslator;

namespace zorvel {

class ToolkitLanguage {
  public:
    ToolkitLanguage();
    ~ToolkitLanguage();
    ToolkitLanguage(const ToolkitLanguage&) = delete;
    ToolkitLanguage& operator=(const ToolkitLanguage&) = delete;

    // Installs the toolkit's translation for locale ("de"), replacing an
    // earlier one; with "" or a locale the toolkit has no translation for,
    // its texts stay English. True when a translation is in use.
    bool Use(const QString& locale);

  private:
    void Remove();

    std::unique_ptr<QTranslator> translator_;
};

}  // namespace zorvel
