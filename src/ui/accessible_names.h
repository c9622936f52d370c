// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for screen readers: controls that show no text of their own (text
// boxes, lists, pictures, option buttons of a grid) are named from the
// language's captions, without their shortcut marks and colons.

#include <QString>

class QLabel;
class QWidget;

namespace zorvel {

// caption as it is spoken: "Si&ze:" gives "Size", "A && B" gives "A & B".
QString SpokenCaption(const QString& caption);

// Names control from caption (as SpokenCaption gives it).
void NameForReaders(QWidget* control, const QString& caption);

// Ties caption to control, so that a reader says the caption with the
// control and the caption's shortcut letter (if any) reaches the control.
void TieCaption(QLabel* caption, QWidget* control);

// Gives readers the roles the toolkit leaves wrong: a window made of a plain
// widget (the help) is a window, not a "filler", and a line between groups
// a separator, not an unnamed frame. Called by each window that has such a
// widget; installing it again changes nothing.
void UseReaderRoles();

}  // namespace zorvel
