// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/listing_preview.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace zorvel {

namespace {

// The font is drawn at this size and then scaled.
constexpr int kFontPixels = 12;
constexpr int kMargin = 4;
// A short listing is not blown up beyond this many characters across, and a
// long line does not shrink the others below that many.
constexpr qsizetype kFewestColumns = 48;
constexpr qsizetype kMostColumns = 100;

}  // namespace

qsizetype PreviewColumns(const std::vector<QStringList>& listings) {
    qsizetype columns = kFewestColumns;
    for (const QStringList& lines : listings) {
        for (const QString& line : lines)
            columns = std::max(columns, line.size());
    }
    return std::min(columns, kMostColumns);
}

QPixmap DrawListingPreview(const QStringList& lines, const QSize& area, qsizetype columns,
                           qreal pixelRatio) {
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    QPixmap picture(area * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kFontPixels);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(QString(columns, u'M'));
    const double scale = std::min(1.0, (area.width() - 2.0 * kMargin) / textWidth);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.translate(kMargin, kMargin);
    painter.scale(scale, scale);
    const double bottom = (area.height() - kMargin) / scale;
    double baseline = metrics.ascent();
    for (const QString& line : lines) {
        if (baseline - metrics.ascent() > bottom)
            break;
        painter.drawText(QPointF(0, baseline), line);
        baseline += metrics.lineSpacing();
    }
    return picture;
}

}  // namespace zorvel
