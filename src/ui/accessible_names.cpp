// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible_names.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace zorvel {

QString SpokenCaption(const QString& caption) {
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" stands for one ampersand; a single one marks the next letter.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != u'&') {
                spoken += caption[i];
                continue;
            }
        }
        spoken += caption[i];
    }
    spoken = spoken.trimmed();
    while (spoken.endsWith(u':'))
        spoken = spoken.chopped(1).trimmed();
    return spoken;
}

void NameForReaders(QWidget* control, const QString& caption) {
    control->setAccessibleName(SpokenCaption(caption));
    // On Linux a list box is read by its value, its name coming from a
    // caption tied to it; one without a caption says what it is for in its
    // description.
    if (qobject_cast<QComboBox*>(control) != nullptr)
        control->setAccessibleDescription(SpokenCaption(caption));
}

void TieCaption(QLabel* caption, QWidget* control) {
    caption->setBuddy(control);
}

}  // namespace zorvel
