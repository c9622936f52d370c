// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace zorvel {

namespace {

// Asked for each class of an object, most derived first: a class the
// toolkit names itself (a label is a frame too) never reaches these.
QAccessibleInterface* ReaderRole(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == u"QWidget" && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == u"QFrame") {
        const QFrame::Shape shape = static_cast<QFrame*>(widget)->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine)
            return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    return nullptr;
}

}  // namespace

void UseReaderRoles() {
    QAccessible::installFactory(ReaderRole);
}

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
