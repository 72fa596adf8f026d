// The splash frames' palettes: pictures of few colours are kept exactly, a palette shared by
// several pictures holds all of their colours, every pixel gets the nearest colour of its
// palette, and a picture of many colours stays close to what was drawn.
#include "palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using artwork::ColourCounts;
using artwork::IndexedPicture;
using artwork::reduceColours;
using artwork::withPalette;

namespace {

// What an indexed picture shows, pixel by pixel.
QImage shown(const IndexedPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            image.setPixel(x, y, p.palette.at(p.indices.at(std::size_t(y * p.width + x))));
    return image;
}

// A picture of `colours` distinct colours from `first` on, spread over its pixels.
QImage picture(int width, int height, std::uint32_t first, int colours) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int i = 0; i < width * height; ++i)
        image.setPixel(i % width, i / width,
                       0xff000000u |
                           ((first + std::uint32_t(i % colours) * 0x010305u) & 0xffffffu));
    return image;
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

int squaredDistance(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

} // namespace

TEST(Palette, PicturesOfFewColoursAreKeptExactly) {
    for (const int colours : {1, 2, 255, 256}) {
        SCOPED_TRACE(colours);
        const QImage image = picture(37, 11, 0x102030, colours);
        const IndexedPicture reduced = reduceColours(image);
        EXPECT_EQ(reduced.palette.size(), std::size_t(colours));
        EXPECT_EQ(shown(reduced), image);
    }
}

TEST(Palette, ASharedPaletteHoldsTheColoursOfEveryPicture) {
    // 120 colours, then 150 of which 50 are the first picture's: 220 in all.
    const QImage first = picture(40, 30, 0x000000, 120);
    const QImage second = picture(50, 20, 0x010305u * 70, 150);
    ColourCounts counts;
    counts.add(first);
    counts.add(second);
    const std::vector<std::uint32_t> palette = counts.palette();
    EXPECT_EQ(palette.size(), 220u);
    EXPECT_EQ(shown(withPalette(first, palette)), first);
    EXPECT_EQ(shown(withPalette(second, palette)), second);
}

TEST(Palette, EveryPixelGetsTheNearestColourOfThePalette) {
    std::mt19937 random(5);
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(0xff000000u | (random() & 0xffffffu));
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
    const IndexedPicture mapped = withPalette(image, palette);
    EXPECT_EQ(mapped.palette, palette);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            int best = 1 << 30;
            for (const std::uint32_t c : palette)
                best = std::min(best, squaredDistance(pixel, c));
            const std::uint8_t index = mapped.indices[std::size_t(y * image.width() + x)];
            ASSERT_EQ(squaredDistance(pixel, palette[index]), best) << x << "," << y;
        }
    }
}

TEST(Palette, ManyColoursStayCloseToTheDrawing) {
    // Smooth gradients over 65,536 colours, as the splash's backgrounds and glows are.
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, y, (x + y) / 2));
    const IndexedPicture reduced = reduceColours(image);
    ASSERT_EQ(reduced.palette.size(), 256u);
    const QImage result = shown(reduced);
    long long sum = 0;
    int largest = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int d = channelDistance(image.pixel(x, y), result.pixel(x, y));
            sum += d;
            largest = std::max(largest, d);
        }
    // 256 colours over a square of 65,536 shades: cells of about 16 x 16, whose pixels lie on
    // average 5.3 shades from the middle in their farther channel, and at most 8 and a little.
    EXPECT_LE(double(sum) / (256 * 256), 6.0);
    EXPECT_LE(largest, 12);
}
