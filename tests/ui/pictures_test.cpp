// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures: their sizes, that they show something, and
// the flags' colours where each flag has them.

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <cmath>
#include <limits>

#include "ui/pictures.h"

namespace zorvel::test {
namespace {

QImage ImageOf(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many different colours the picture holds.
int ColourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

bool HasDarkPixelIn(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 128 && colour.lightness() < 128)
                return true;
        }
    return false;
}

// The nearest of the few colours that the flags are made of.
enum class Named { Black, White, Red, Blue, Yellow, Grey };

Named NearestColour(const QColor& colour) {
    const struct {
        Named name;
        int r, g, b;
    } palette[] = {
        {Named::Black, 0, 0, 0},   {Named::White, 255, 255, 255}, {Named::Red, 200, 20, 40},
        {Named::Blue, 0, 50, 150}, {Named::Yellow, 250, 200, 0},  {Named::Grey, 170, 170, 170},
    };
    Named nearest = Named::Grey;
    double best = std::numeric_limits<double>::max();
    for (const auto& entry : palette) {
        const double distance =
            std::hypot(colour.red() - entry.r, colour.green() - entry.g, colour.blue() - entry.b);
        if (distance < best) {
            best = distance;
            nearest = entry.name;
        }
    }
    return nearest;
}

TEST(PicturesTest, DuplexPicturesAreThirtyTwoSquareAndTellTheModesApart) {
    const QImage simplex = ImageOf(DuplexPicture(0));
    const QImage horizontal = ImageOf(DuplexPicture(1));
    const QImage vertical = ImageOf(DuplexPicture(2));
    for (const QImage* picture : {&simplex, &horizontal, &vertical}) {
        EXPECT_EQ(picture->size(), QSize(32, 32));
        EXPECT_GT(ColourCount(*picture), 2);
    }
    EXPECT_EQ(DuplexPicture(0).devicePixelRatio(), 1.0);
    EXPECT_NE(simplex, horizontal);
    EXPECT_NE(simplex, vertical);
    EXPECT_NE(horizontal, vertical);

    // The left page of the book is blank for simplex and lettered for
    // horizontal; the right page is lettered in both.
    const QRect leftPage(4, 11, 9, 13);
    const QRect rightPage(18, 11, 9, 13);
    EXPECT_FALSE(HasDarkPixelIn(simplex, leftPage));
    EXPECT_TRUE(HasDarkPixelIn(horizontal, leftPage));
    EXPECT_TRUE(HasDarkPixelIn(simplex, rightPage));
    EXPECT_TRUE(HasDarkPixelIn(horizontal, rightPage));
    // Vertical: a letter on the upper and on the lower page.
    EXPECT_TRUE(HasDarkPixelIn(vertical, QRect(10, 4, 11, 9)));
    EXPECT_TRUE(HasDarkPixelIn(vertical, QRect(10, 18, 11, 9)));
}

// Whether the image holds detail finer than one pixel of the picture's own
// size: an enlarged copy of a picture drawn at one device pixel per pixel
// is made of uniform ratio x ratio blocks.
bool HasDetailFinerThanAPixel(const QImage& image, int ratio) {
    for (int y = 0; y + ratio <= image.height(); y += ratio)
        for (int x = 0; x + ratio <= image.width(); x += ratio)
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y))
                        return true;
    return false;
}

TEST(PicturesTest, OnAScaledScreenThePicturesKeepTheirSizeAndAreDrawnSharp) {
    constexpr int kRatio = 2;
    const struct {
        const char* name;
        QPixmap plain;
        QPixmap scaled;
    } pictures[] = {
        {"simplex", DuplexPicture(0), DuplexPicture(0, kRatio)},
        {"horizontal", DuplexPicture(1), DuplexPicture(1, kRatio)},
        {"vertical", DuplexPicture(2), DuplexPicture(2, kRatio)},
        {"portrait", OrientationPicture(true), OrientationPicture(true, kRatio)},
        {"landscape", OrientationPicture(false), OrientationPicture(false, kRatio)},
        {"United Kingdom", FlagPicture(kFlagUnitedKingdom),
         FlagPicture(kFlagUnitedKingdom, kRatio)},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(picture.scaled.devicePixelRatio(), kRatio);
        EXPECT_EQ(picture.scaled.deviceIndependentSize(), QSizeF(picture.plain.size()));
        EXPECT_EQ(picture.scaled.size(), picture.plain.size() * kRatio);
        EXPECT_TRUE(HasDetailFinerThanAPixel(ImageOf(picture.scaled), kRatio));
        // What the screen would show of the plain picture, enlarged.
        EXPECT_FALSE(HasDetailFinerThanAPixel(
            ImageOf(picture.plain).scaled(picture.plain.size() * kRatio), kRatio));
    }
    // The flags of bands only keep their colours where they were.
    const QImage germany = ImageOf(FlagPicture(kFlagGermany, kRatio));
    EXPECT_EQ(NearestColour(germany.pixelColor(24, 4)), Named::Black);
    EXPECT_EQ(NearestColour(germany.pixelColor(24, 26)), Named::Yellow);
}

TEST(PicturesTest, OrientationPicturesStandUprightOrLieOnTheirSide) {
    const QImage portrait = ImageOf(OrientationPicture(true));
    const QImage landscape = ImageOf(OrientationPicture(false));
    EXPECT_EQ(portrait.size(), QSize(24, 32));
    EXPECT_EQ(landscape.size(), QSize(32, 24));
    EXPECT_GT(ColourCount(portrait), 2);
    EXPECT_GT(ColourCount(landscape), 2);
}

TEST(PicturesTest, FlagsHaveTheirColoursWhereTheFlagHasThem) {
    const struct {
        int flag;
        QPoint at;
        Named colour;
    } samples[] = {
        {kFlagNone, {12, 8}, Named::Grey},           {kFlagUnitedKingdom, {12, 8}, Named::Red},
        {kFlagUnitedKingdom, {12, 1}, Named::Red},   {kFlagUnitedKingdom, {1, 8}, Named::Red},
        {kFlagUnitedKingdom, {9, 2}, Named::White},  {kFlagUnitedKingdom, {6, 1}, Named::Blue},
        {kFlagUnitedKingdom, {17, 14}, Named::Blue}, {kFlagGermany, {12, 2}, Named::Black},
        {kFlagGermany, {12, 8}, Named::Red},         {kFlagGermany, {12, 13}, Named::Yellow},
        {kFlagFrance, {3, 8}, Named::Blue},          {kFlagFrance, {12, 8}, Named::White},
        {kFlagFrance, {20, 8}, Named::Red},          {kFlagSpain, {12, 1}, Named::Red},
        {kFlagSpain, {12, 8}, Named::Yellow},        {kFlagSpain, {12, 14}, Named::Red},
        {kFlagNetherlands, {12, 2}, Named::Red},     {kFlagNetherlands, {12, 8}, Named::White},
        {kFlagNetherlands, {12, 13}, Named::Blue},
    };
    for (const auto& sample : samples) {
        const QImage flag = ImageOf(FlagPicture(sample.flag));
        EXPECT_EQ(flag.size(), QSize(24, 16)) << sample.flag;
        EXPECT_EQ(NearestColour(flag.pixelColor(sample.at)), sample.colour)
            << "flag " << sample.flag << " at " << sample.at.x() << "," << sample.at.y();
    }
}

TEST(PicturesTest, NumbersWithoutAFlagGiveTheNeutralPicture) {
    const QImage neutral = ImageOf(FlagPicture(kFlagNone));
    // Grey with a darker border.
    EXPECT_LT(neutral.pixelColor(0, 0).lightness(), neutral.pixelColor(12, 8).lightness());
    for (int number : {-1, kFlagCount, 99})
        EXPECT_EQ(ImageOf(FlagPicture(number)), neutral) << number;
    for (int number = 1; number < kFlagCount; ++number)
        EXPECT_NE(ImageOf(FlagPicture(number)), neutral) << number;
}

}  // namespace
}  // namespace zorvel::test
