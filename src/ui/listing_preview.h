#pragma once
// A picture of listing lines as they look in a monospaced font, scaled down
// to fit the longest line into the area's width and cut at its bottom.

#include <QPixmap>
#include <QSize>
#include <QStringList>

namespace zorvel {

QPixmap DrawListingPreview(const QStringList& lines, const QSize& area);

}  // namespace zorvel
