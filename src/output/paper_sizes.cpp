// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/paper_sizes.h"

#include <array>

namespace zorvel {

namespace {

// Keeps the fixed table of papers and finds an entry by its setting name or by a locale's
// territory, while PaperLocale chooses from the environment which locale that territory should
// come from.
constexpr std::array kPaperSizes = {
    PaperSizeEntry{"A4", "iso_a4_210x297mm", 210, 297},
    PaperSizeEntry{"A5", "iso_a5_148x210mm", 148, 210},
    PaperSizeEntry{"A3", "iso_a3_297x420mm", 297, 420},
    PaperSizeEntry{"A6", "iso_a6_105x148mm", 105, 148},
    PaperSizeEntry{"Letter", "na_letter_8.5x11in", 215.9, 279.4},
    PaperSizeEntry{"Legal", "na_legal_8.5x14in", 215.9, 355.6},
};

// Positions in kPaperSizes: inserting or reordering rows there means changing these two as well.
constexpr std::size_t kA4 = 0;
constexpr std::size_t kLetter = 4;

}  // namespace

std::span<const PaperSizeEntry> PaperSizes() {
    return kPaperSizes;
}

// The match is exact and case-sensitive, so "a4" finds nothing.
const PaperSizeEntry* FindPaperSize(const QString& name) {
    for (const PaperSizeEntry& entry : kPaperSizes) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

const PaperSizeEntry& LocalePaper(const QLocale& locale) {
    switch (locale.territory()) {
        case QLocale::UnitedStates:
        case QLocale::Canada:
        case QLocale::Mexico:
        case QLocale::Philippines:
        case QLocale::Chile:
            return kPaperSizes[kLetter];
        default:
            return kPaperSizes[kA4];
    }
}

QLocale PaperLocale(const QLocale& locale) {
    if (!qEnvironmentVariableIsEmpty("LC_ALL"))
        return locale;
    const QString paper = qEnvironmentVariable("LC_PAPER");
    // "C" and "POSIX" name no territory: the rest of the locale decides.
    if (paper.isEmpty() || paper.startsWith(u'C') || paper.startsWith(QLatin1String("POSIX")))
        return locale;
    // Cuts off the encoding and the modifier: "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    return QLocale(paper.section(u'.', 0, 0).section(u'@', 0, 0));
}

}  // namespace zorvel
