// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <initializer_list>
#include <utility>

namespace zorvel {

namespace {

// Paints small pixmaps in memory with QPainter, so no image files are needed. The three functions
// outside the unnamed namespace choose a drawing helper from their argument. The pixmaps start in
// Canvas, which fixes the size, the device pixel ratio and the background. After that the helpers
// work in the picture's designed pixels and need not know the ratio. Nothing is kept between
// calls, but QPixmap needs a running QGuiApplication.
constexpr int kDuplexSize = 32;
constexpr int kPageLong = 32;
constexpr int kPageShort = 24;
// The flag helpers depend on this size: TricolourFlag needs a width that divides by three,
// BandedFlag is given heights that add up to 16 (5 + 6 + 5 or 4 + 8 + 4), and UnitedKingdomFlag
// centres its bars with literal numbers. Change them together.
constexpr int kFlagWidth = 24;
constexpr int kFlagHeight = 16;

const QColor kInk(0x20, 0x20, 0x20);
const QColor kPaper(Qt::white);
const QColor kTextLine(0x90, 0x90, 0x90);

// A picture of the given size in the dialog's pixels, with ratio device
// pixels to each: it keeps its designed size and is drawn sharp on a scaled
// screen rather than enlarged.
QPixmap Canvas(int width, int height, const QColor& fill, qreal ratio) {
    // A ratio of zero or less counts as 1, since it would otherwise give a pixmap without any
    // pixels.
    const qreal pixels = ratio > 0 ? ratio : 1;
    // Rounded to whole device pixels: 24 x 16 at a ratio of 1.25 becomes 30 x 20.
    QPixmap picture(qRound(width * pixels), qRound(height * pixels));
    picture.setDevicePixelRatio(pixels);
    // A new QPixmap holds undefined pixels, so the fill is needed even when the background is to
    // be transparent.
    picture.fill(fill);
    return picture;
}

// A small bold letter that stands for a page's print; any sans-serif font
// the system has will do.
QFont LetterFont() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points, so that the letter keeps its size against the picture whatever the
    // screen's resolution.
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

// Leaves the ink pen set on the painter, and DrawTextPage draws its fold with it. drawPolygon
// joins the last point to the first, so callers list a corner only once.
void DrawSheet(QPainter& painter, const QPolygonF& sheet) {
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(kPaper);
    painter.drawPolygon(sheet);
}

void DrawLetter(QPainter& painter, const QRectF& area) {
    painter.setPen(kInk);
    painter.setFont(LetterFont());
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("A"));
}

// An open book: the two pages rise a little towards their outer edges.
void DrawOpenBook(QPainter& painter, bool letterOnLeftPage) {
    // The half pixels put one-pixel lines on pixel centres. Both pages contain the edge from
    // (15.5, 8.5) to (15.5, 28.5), which forms the spine; move it in both or the book comes apart.
    const QPolygonF left{{1.5, 6.5}, {15.5, 8.5}, {15.5, 28.5}, {1.5, 26.5}};
    const QPolygonF right{{15.5, 8.5}, {29.5, 6.5}, {29.5, 26.5}, {15.5, 28.5}};
    DrawSheet(painter, left);
    DrawSheet(painter, right);
    // A blank left page stands for one-sided print, so the letter is drawn there only when
    // DuplexPicture gets mode 1.
    if (letterOnLeftPage)
        DrawLetter(painter, QRectF(2, 9, 13, 17));
    DrawLetter(painter, QRectF(16, 9, 13, 17));
}

// Two pages one above the other, bound along the edge they share.
void DrawFlipPad(QPainter& painter) {
    // The two pages mirror each other about y = 15.5: 24 wide at the outer edges, 20 at the shared
    // one.
    const QPolygonF upper{{3.5, 1.5}, {27.5, 1.5}, {25.5, 15.5}, {5.5, 15.5}};
    const QPolygonF lower{{5.5, 15.5}, {25.5, 15.5}, {27.5, 29.5}, {3.5, 29.5}};
    DrawSheet(painter, upper);
    DrawSheet(painter, lower);
    DrawLetter(painter, QRectF(6, 2, 19, 13));
    DrawLetter(painter, QRectF(6, 16, 19, 13));
}

// A page with a folded corner and a few lines of text.
void DrawTextPage(QPainter& painter, const QRect& page) {
    constexpr int kFold = 5;
    // QRect's right() and bottom() are the last pixels inside, so adding 0.5 stays within the
    // rectangle. The upright page QRect(2, 0, 20, 31) has right 21 and bottom 30, and its outline
    // runs from 2.5 to 21.5 and from 0.5 to 30.5.
    const QPolygonF outline{QPointF(page.left() + 0.5, page.top() + 0.5),
                            QPointF(page.right() - kFold + 0.5, page.top() + 0.5),
                            QPointF(page.right() + 0.5, page.top() + kFold + 0.5),
                            QPointF(page.right() + 0.5, page.bottom() + 0.5),
                            QPointF(page.left() + 0.5, page.bottom() + 0.5)};
    DrawSheet(painter, outline);
    // The flap of the fold, in the pen DrawSheet left: down from the end of the top edge, then
    // across to the start of the right edge.
    painter.drawPolyline(QPolygonF{QPointF(page.right() - kFold + 0.5, page.top() + 0.5),
                                   QPointF(page.right() - kFold + 0.5, page.top() + kFold + 0.5),
                                   QPointF(page.right() + 0.5, page.top() + kFold + 0.5)});
    painter.setPen(QPen(kTextLine, 1));
    const int left = page.left() + 3;
    const int right = page.right() - 3;
    int line = 0;
    // The lines start below the fold and end short of the bottom edge. With top 0 and bottom 30
    // they lie at y = 8, 11, 14 and so on to 26; the fourth, at 17, runs from 5 to 11 instead of
    // to 18. The page on its side has room for three lines and so shows no short one.
    for (int y = page.top() + kFold + 3; y < page.bottom() - 2; y += 3, ++line) {
        // Every fourth line ends a paragraph and is shorter.
        const int end = line % 4 == 3 ? left + (right - left) / 2 : right;
        painter.drawLine(left, y, end, y);
    }
}

// Horizontal bands from top to bottom, of the given heights in pixels.
QPixmap BandedFlag(std::initializer_list<std::pair<QColor, int>> bands, qreal ratio) {
    // Heights that add up to less than kFlagHeight would leave this white showing under the last
    // band.
    QPixmap flag = Canvas(kFlagWidth, kFlagHeight, Qt::white, ratio);
    QPainter painter(&flag);
    int top = 0;
    for (const auto& [colour, height] : bands) {
        painter.fillRect(0, top, kFlagWidth, height, colour);
        top += height;
    }
    return flag;
}

// Three vertical bands of equal width, left to right.
QPixmap TricolourFlag(const QColor& left, const QColor& middle, const QColor& right, qreal ratio) {
    QPixmap flag = Canvas(kFlagWidth, kFlagHeight, Qt::white, ratio);
    QPainter painter(&flag);
    constexpr int kBand = kFlagWidth / 3;
    painter.fillRect(0, 0, kBand, kFlagHeight, left);
    painter.fillRect(kBand, 0, kBand, kFlagHeight, middle);
    painter.fillRect(2 * kBand, 0, kBand, kFlagHeight, right);
    return flag;
}

QPixmap NeutralFlag(qreal ratio) {
    QPixmap flag = Canvas(kFlagWidth, kFlagHeight, QColor(0xc0, 0xc0, 0xc0), ratio);
    QPainter painter(&flag);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // With a one-pixel pen drawRect covers one pixel more than the width and height it is given,
    // hence the - 1 to keep the right and bottom edges inside.
    painter.drawRect(0, 0, kFlagWidth - 1, kFlagHeight - 1);
    return flag;
}

// Simplified: the red diagonals run along the middle of the white ones.
QPixmap UnitedKingdomFlag(qreal ratio) {
    const QColor blue(0x01, 0x21, 0x69);
    const QColor red(0xc8, 0x10, 0x2e);
    // The blue field is the fill itself. The rest is painted over it, so the order of the calls
    // decides what covers what: diagonals first, then the upright cross.
    QPixmap flag = Canvas(kFlagWidth, kFlagHeight, blue, ratio);
    QPainter painter(&flag);
    painter.setRenderHint(QPainter::Antialiasing);
    const QLineF diagonals[] = {QLineF(0, 0, kFlagWidth, kFlagHeight),
                                QLineF(kFlagWidth, 0, 0, kFlagHeight)};
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(diagonals, 2);
    painter.setPen(QPen(red, 1, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(diagonals, 2);
    // Only the slanted lines need smoothing; the bars are to keep hard edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Centred by their numbers: 9 + 6 + 9 = 24 across and 5 + 6 + 5 = 16 down, then 11 + 2 + 11
    // and 7 + 2 + 7 for the red. Both white bars come before the red ones, or white would cut
    // through the red cross.
    painter.fillRect(9, 0, 6, kFlagHeight, Qt::white);
    painter.fillRect(0, 5, kFlagWidth, 6, Qt::white);
    painter.fillRect(11, 0, 2, kFlagHeight, red);
    painter.fillRect(0, 7, kFlagWidth, 2, red);
    return flag;
}

}  // namespace

// A mode other than 1 or 2 gets the simplex picture, so an unexpected value still shows something.
QPixmap DuplexPicture(int mode, qreal ratio) {
    QPixmap picture = Canvas(kDuplexSize, kDuplexSize, Qt::transparent, ratio);
    QPainter painter(&picture);
    if (mode == 2)
        DrawFlipPad(painter);
    else
        DrawOpenBook(painter, mode == 1);
    return picture;
}

QPixmap OrientationPicture(bool portrait, qreal ratio) {
    const int width = portrait ? kPageShort : kPageLong;
    const int height = portrait ? kPageLong : kPageShort;
    QPixmap picture = Canvas(width, height, Qt::transparent, ratio);
    QPainter painter(&picture);
    // The upright page leaves two columns free on either side, the page on its side two rows above
    // and below. The - 1 leaves one more pixel free at the end of the long side.
    DrawTextPage(painter, portrait ? QRect(2, 0, width - 4, height - 1)
                                   : QRect(0, 2, width - 1, height - 4));
    return picture;
}

QPixmap FlagPicture(int number, qreal ratio) {
    switch (number) {
        case kFlagUnitedKingdom:
            return UnitedKingdomFlag(ratio);
        case kFlagGermany:
            return BandedFlag(
                {{Qt::black, 5}, {QColor(0xdd, 0x00, 0x00), 6}, {QColor(0xff, 0xce, 0x00), 5}},
                ratio);
        case kFlagFrance:
            return TricolourFlag(QColor(0x00, 0x55, 0xa4), Qt::white, QColor(0xef, 0x41, 0x35),
                                 ratio);
        case kFlagSpain:
            return BandedFlag({{QColor(0xaa, 0x15, 0x1b), 4},
                               {QColor(0xf1, 0xbf, 0x00), 8},
                               {QColor(0xaa, 0x15, 0x1b), 4}},
                              ratio);
        case kFlagNetherlands:
            return BandedFlag(
                {{QColor(0xae, 0x1c, 0x28), 5}, {Qt::white, 6}, {QColor(0x21, 0x46, 0x8b), 5}},
                ratio);
        // kFlagNone also ends here, as no case names it.
        default:
            return NeutralFlag(ratio);
    }
}

}  // namespace zorvel
