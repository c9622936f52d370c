// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/shorten_path.h"

#include "util/paths.h"
#include "util/text.h"

namespace zorvel {

namespace {

const QString kEllipsis = QStringLiteral("...");

// Length in UTF-16 units of the first count code points of text.
qsizetype UnitsOfFirst(const QString& text, qsizetype count) {
    return LeftChars(text, count).size();
}

}  // namespace

double CharacterMeasure::TextWidth(const QString& text) const {
    return static_cast<double>(CharCount(text));
}

QString ShortenPath(const QString& path, double width, const TextMeasure& measure) {
    if (measure.TextWidth(path) < width)
        return path;
    // Split at the last separator exactly: names may end in blanks.
    const qsizetype separator = path.lastIndexOf(kPathSeparator);
    const QString head = separator > 0 ? path.left(separator) : QString();
    const QString tail = kPathSeparator + path.mid(separator + 1);
    auto candidate = [&](qsizetype kept) {
        return head.left(UnitsOfFirst(head, kept)) + kEllipsis + tail;
    };
    auto fits = [&](qsizetype kept) { return measure.TextWidth(candidate(kept)) < width; };
    // The widths shrink as the head shrinks, so the longest head that fits
    // is found by halving instead of one character at a time (paths of deep
    // trees are thousands of characters long).
    qsizetype low = 0;
    qsizetype high = CharCount(head);
    if (!fits(low))
        return candidate(0);
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return candidate(low);
}

}  // namespace zorvel
