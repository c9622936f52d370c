// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/paths.h"

#include "util/numbers.h"
#include "util/text.h"

namespace zorvel {

QString AddSeparator(const QString& text) {
    return text.endsWith(kPathSeparator) ? text : text + kPathSeparator;
}

namespace {

// The part after the last occurrence of mark, or the whole text without one.
QString AfterLast(const QString& text, QChar mark) {
    const QString trimmed = TrimAtNul(text);
    const int pos = LastPos(trimmed, QString(mark));
    return pos == 0 ? trimmed : trimmed.mid(pos);
}

}  // namespace

QString FileExtension(const QString& text) {
    return AfterLast(text, u'.');
}

QString FileNamePart(const QString& text) {
    return AfterLast(text, kPathSeparator);
}

QString ParentPath(const QString& text) {
    const QString trimmed = TrimAtNul(text);
    return trimmed.left(MaxOf(LastPos(trimmed, QString(kPathSeparator)) - 1, 0));
}

}  // namespace zorvel
