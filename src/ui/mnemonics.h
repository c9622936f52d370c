// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shortcut letters for captions that the language files leave without one:
// each gets the first letter of its text that no other control of the window
// underlines, so Alt+letter never has two targets.

#include <QSet>
#include <QString>

class QWidget;

namespace zorvel {

// The letter a caption underlines ("&Name" gives 'n'), case folded; a null
// character when it underlines none.
QChar MnemonicLetter(const QString& caption);

// Every letter underlined by root and the controls inside it: labels,
// buttons, frame titles and tabs.
QSet<QChar> TakenMnemonics(const QWidget& root);

// caption with its first free letter underlined, and that letter added to
// taken. A caption that underlines a letter already, or has no free one,
// comes back unchanged.
QString WithFreeMnemonic(const QString& caption, QSet<QChar>& taken);

}  // namespace zorvel
