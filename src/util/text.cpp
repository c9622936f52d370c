// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/text.h"

namespace zorvel {

// Works on a view, so only the final result is copied. Tabs and other blanks stay. Text made of
// spaces alone ends with begin == end and gives an empty string.
QString TrimAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QStringView kept = nul < 0 ? QStringView(text) : QStringView(text).left(nul);
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (begin < end && kept[begin] == u' ') {
        ++begin;
    }
    while (end > begin && kept[end - 1] == u' ') {
        --end;
    }
    return kept.mid(begin, end - begin).toString();
}

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement) {
    // An empty search would match at from without moving it on, so the loop below could not
    // advance.
    if (search.isEmpty()) {
        return text;
    }
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    // With "aaa", "aa" and "b", the hit at 0 moves from to 2, where nothing more matches; the tail
    // "a" is then appended, giving "ba".
    for (qsizetype hit = text.indexOf(search, from); hit >= 0; hit = text.indexOf(search, from)) {
        result += QStringView(text).mid(from, hit - from);
        result += replacement;
        from = hit + search.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

int LastPos(const QString& text, const QString& search) {
    if (search.isEmpty()) {
        return 0;
    }
    // lastIndexOf finds overlapping occurrences too: the last start wins.
    const qsizetype hit = text.lastIndexOf(search);
    return hit < 0 ? 0 : static_cast<int>(hit + 1);
}

QString RepeatText(int count, const QString& text) {
    return count <= 0 ? QString() : text.repeated(count);
}

qsizetype CharCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the low half of a complete pair is skipped, so an unpaired surrogate counts as one
        // character: "a" and one pair, three units, give 2.
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) {
            ++count;
        }
    }
    return count;
}

QString LeftChars(const QString& text, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < count && units < text.size(); ++taken) {
        // Pairs by the same rule as CharCount: an unpaired surrogate is taken as one unit.
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace zorvel
