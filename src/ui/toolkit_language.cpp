// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvel {

// Keeps at most one Qt translator installed: Use removes the earlier one before loading the next,
// and the destructor removes the last.
ToolkitLanguage::ToolkitLanguage() = default;

ToolkitLanguage::~ToolkitLanguage() {
    Remove();
}

bool ToolkitLanguage::Use(const QString& locale) {
    Remove();
    if (locale.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Qt does not take ownership of the translator, so translator_ must keep it alive until Remove
    // has uninstalled it.
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return true;
}

void ToolkitLanguage::Remove() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
}

}  // namespace zorvel
