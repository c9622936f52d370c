// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The papers a user can choose for printed pages, and the paper a page falls
// back to where no printer tells: Letter in the countries that use it, A4
// everywhere else.

#include <QLocale>
#include <QSizeF>
#include <QString>
#include <span>

namespace zorvel {

// The PaperSize setting that leaves the paper to the printer.
inline const QString kPrinterDefaultPaper = QStringLiteral("Printer default");

struct PaperSizeEntry {
    const char* name;     // as the setting stores it: "A4"
    const char* pwgName;  // the IPP media name: "iso_a4_210x297mm"
    double widthMm;
    double heightMm;
};

// The papers of the setting besides "Printer default", in the dialog's order.
std::span<const PaperSizeEntry> PaperSizes();

// The entry of a setting's value; nullptr for "Printer default" or a name
// that is no paper.
const PaperSizeEntry* FindPaperSize(const QString& name);

// The paper of the locale's territory: Letter in the US, Canada, Mexico, the
// Philippines and Chile, A4 elsewhere.
const PaperSizeEntry& LocalePaper(const QLocale& locale);

// The locale whose paper a page without a printer's default takes: the
// environment's LC_PAPER where LC_ALL does not override it, else locale
// (which follows LC_ALL and LANG).
QLocale PaperLocale(const QLocale& locale);

}  // namespace zorvel
