// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mnemonics.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

namespace zorvel {

namespace {

// A caption without an underlined letter adds nothing, so no null character gets into the set.
void AddLetter(const QString& caption, QSet<QChar>& taken) {
    if (const QChar letter = MnemonicLetter(caption); !letter.isNull())
        taken.insert(letter);
}

void AddLettersOf(const QWidget& widget, QSet<QChar>& taken) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        AddLetter(label->text(), taken);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        AddLetter(button->text(), taken);
    if (const auto* frame = qobject_cast<const QGroupBox*>(&widget))
        AddLetter(frame->title(), taken);
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            AddLetter(tabs->tabText(i), taken);
    }
}

}  // namespace

QChar MnemonicLetter(const QString& caption) {
    // Stops one short of the end, so caption[i + 1] exists and a lone "&" in last place underlines
    // nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        // "&&" stands for an ampersand itself.
        if (caption[i + 1] == u'&') {
            // Steps over the second "&" too. "A && &B" gives 'b'; without the step that second "&"
            // would pair with the space after it.
            ++i;
            continue;
        }
        return caption[i + 1].toCaseFolded();
    }
    return QChar();
}

QSet<QChar> TakenMnemonics(const QWidget& root) {
    QSet<QChar> taken;
    AddLettersOf(root, taken);
    // findChildren leaves out root itself, hence the separate call for it above.
    for (const QWidget* child : root.findChildren<QWidget*>())
        AddLettersOf(*child, taken);
    return taken;
}

QString WithFreeMnemonic(const QString& caption, QSet<QChar>& taken) {
    if (!MnemonicLetter(caption).isNull())
        return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Folded like the letters in taken, or 'S' and 's' would count as different.
        const QChar letter = caption[i].toCaseFolded();
        if (!letter.isLetter() || taken.contains(letter))
            continue;
        // With 's' taken, "Size" becomes "S&ize" and 'i' is barred for the next caption given the
        // same set.
        taken.insert(letter);
        QString underlined = caption;
        underlined.insert(i, u'&');
        return underlined;
    }
    return caption;
}

}  // namespace zorvel
