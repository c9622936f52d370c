// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of listing lines as they look in a monospaced font, scaled down
// to fit a given number of characters into the area's width and cut at its
// bottom.

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <vector>

namespace zorvel {

// The characters across that one scale for all of the listings needs: the
// longest line of any, within bounds that keep the picture readable.
qsizetype PreviewColumns(const std::vector<QStringList>& listings);

// The picture of lines with columns characters across the area, drawn for a
// screen of the given device pixel ratio so that it is sharp there.
QPixmap DrawListingPreview(const QStringList& lines, const QSize& area, qsizetype columns,
                           qreal pixelRatio);

}  // namespace zorvel
