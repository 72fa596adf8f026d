// The splash frames' bitmap forms: what the writer codes reads back as the picture, through our
// reader and through Qt's; the reader takes the 24-bit bitmaps Qt writes; and everything that
// does not set every pixel exactly by the form is left to Qt's reader.
#include "Bitmap.h"
#include "Rle8Writer.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Indexed {
    int width, height;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;

    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> out;
        for (const std::uint8_t i : indices)
            out.push_back(0xff000000u | palette[i]);
        return out;
    }
};

std::vector<std::uint32_t> greys(int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(0x010101u * std::uint32_t(i * 255 / std::max(1, count - 1)));
    return out;
}

std::vector<std::uint32_t> pixelsOf(const Bitmap& bitmap) {
    const auto view = bitmap.view();
    return {view.begin(), view.end()};
}

std::vector<std::uint32_t> pixelsOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

QImage qtReads(const Bytes& file) {
    return QImage::fromData(QByteArrayView(file.data(), qsizetype(file.size())), "BMP");
}

// Rows of runs of the given lengths, cycling through the palette; a run longer than 255 pixels
// and stretches of single pixels longer than 255 need more than one piece.
Indexed runs(int height, std::vector<int> lengths, int colours) {
    Indexed p{0, height, greys(colours), {}};
    for (int y = 0; y < height; ++y) {
        int colour = y % colours;
        for (const int length : lengths) {
            p.indices.insert(p.indices.end(), std::size_t(length), std::uint8_t(colour));
            colour = (colour + 1) % colours;
        }
    }
    p.width = int(p.indices.size()) / height;
    return p;
}

Indexed noise(int width, int height, int colours, int longestRun, unsigned seed) {
    std::mt19937 random(seed);
    Indexed p{width, height, {}, {}};
    for (int i = 0; i < colours; ++i)
        p.palette.push_back(random() & 0xffffffu);
    const std::size_t size = std::size_t(width) * std::size_t(height);
    while (p.indices.size() < size) {
        const auto colour = std::uint8_t(random() % std::uint32_t(colours));
        const std::size_t run = 1 + random() % std::uint32_t(longestRun);
        for (std::size_t k = 0; k < run && p.indices.size() < size; ++k)
            p.indices.push_back(colour);
    }
    return p;
}

} // namespace

TEST(Rle8, WhatIsWrittenReadsBackAsThePicture) {
    const struct {
        const char* name;
        Indexed picture;
    } cases[] = {
        {"one pixel", {1, 1, {0x123456}, {0}}},
        {"a row of two colours", {2, 1, greys(2), {1, 0}}},
        {"three pixels one by one", {3, 2, greys(3), {0, 1, 2, 2, 1, 0}}},
        {"runs of 255, 256 and 511", runs(2, {255, 256, 511}, 3)},
        {"single pixels past a piece", runs(3, std::vector<int>(258, 1), 5)},
        {"short runs among long ones", runs(4, {1, 2, 3, 4, 1, 1, 2, 300, 3, 3, 1}, 4)},
        {"an odd stretch before a run", runs(2, {1, 1, 1, 9, 1, 1, 1, 1, 1}, 2)},
        {"all 256 colours", noise(97, 13, 256, 5, 1)},
        {"noise", noise(574, 7, 40, 3, 2)},
        {"long runs", noise(331, 9, 7, 400, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Indexed& p = c.picture;
        const Bytes file = writeRle8Bitmap(p.width, p.height, p.palette, p.indices);
        const std::optional<Bitmap> ours = decodeBitmap(file);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->width, p.width);
        EXPECT_EQ(ours->height, p.height);
        EXPECT_EQ(pixelsOf(*ours), p.pixels());
        const QImage qt = qtReads(file);
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(qt.size(), QSize(p.width, p.height));
        EXPECT_EQ(pixelsOf(qt), p.pixels());
    }
}

TEST(Rle8, RunsAreCodedAsRuns) {
    // A picture of one colour: a run of 255 and one of 4 pixels and an end of line for each
    // row, after the headers and the palette; the end of the bitmap.
    const int width = 259, height = 50;
    const Bytes file = writeRle8Bitmap(width, height, greys(1),
                                       std::vector<std::uint8_t>(std::size_t(width * height), 0));
    EXPECT_EQ(file.size(), 54u + 4u + height * 6u + 2u);
}

TEST(Rle8, ThePictureMustFitItsPalette) {
    EXPECT_THROW(writeRle8Bitmap(2, 1, greys(2), Bytes{0, 2}), std::invalid_argument);
    EXPECT_THROW(writeRle8Bitmap(2, 1, {}, Bytes{0, 0}), std::invalid_argument);
    EXPECT_THROW(writeRle8Bitmap(2, 2, greys(2), Bytes{0, 1, 0}), std::invalid_argument);
    EXPECT_THROW(writeRle8Bitmap(2, 1, std::vector<std::uint32_t>(257), Bytes{0, 0}),
                 std::invalid_argument);
}

TEST(Bitmap24, QtsBitmapsReadAsTheyWereDrawn) {
    std::mt19937 random(7);
    for (const int width : {1, 2, 3, 4, 5, 97}) {
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (topDown ? " top-down" : " bottom-up"));
            QImage picture(width, 3, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < width; ++x)
                    picture.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
            Bytes file(bytes.begin(), bytes.end());
            ASSERT_EQ(file[28], 24);
            if (topDown) {
                // The same rows in the other order, as a negative height says.
                const std::size_t offset = 54, stride = (std::size_t(width) * 3 + 3) & ~3u;
                Bytes flipped = file;
                for (std::size_t row = 0; row < 3; ++row)
                    std::memcpy(flipped.data() + offset + row * stride,
                                file.data() + offset + (2 - row) * stride, stride);
                const std::int32_t negative = -3;
                std::memcpy(flipped.data() + 22, &negative, 4);
                file = flipped;
            }
            const std::optional<Bitmap> ours = decodeBitmap(file);
            ASSERT_TRUE(ours);
            EXPECT_EQ(ours->width, width);
            EXPECT_EQ(ours->height, 3);
            EXPECT_EQ(pixelsOf(*ours), pixelsOf(picture));
        }
    }
}

namespace {

// A hand-made RLE8 file: 4 x 2 pixels, `colours` greys, the given stream after the palette.
Bytes rle8(const Bytes& stream, int colours = 4, int width = 4, int height = 2) {
    const Bytes model = writeRle8Bitmap(width, std::abs(height), greys(colours),
                                        std::vector<std::uint8_t>(std::size_t(width) * 2, 0));
    Bytes file(model.begin(), model.begin() + 54 + 4 * colours);
    for (const std::uint8_t b : stream)
        file.push_back(b);
    std::memcpy(file.data() + 22, &height, 4);
    return file;
}

// The bottom row one run, the top row three colours one by one (padded) and a run of one.
const Bytes kBottom = {4, 1, 0, 0};
const Bytes kTop = {0, 3, 1, 2, 3, 0, 1, 0, 0, 0};

// The pixels they set, the top row first.
std::vector<std::uint32_t> expected(int colours) {
    std::vector<std::uint32_t> out;
    for (const int i : {1, 2, 3, 0, 1, 1, 1, 1})
        out.push_back(0xff000000u | greys(colours)[std::size_t(i)]);
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        for (const std::uint8_t b : p)
            out.push_back(b);
    return out;
}

void patch32(Bytes& file, std::size_t at, std::uint32_t value) {
    std::memcpy(&file[at], &value, 4);
}

} // namespace

TEST(Rle8, TheFormsOfTheEndAreRead) {
    const struct {
        const char* name;
        Bytes file;
        int colours;
    } cases[] = {
        {"an end of line and of bitmap", rle8(cat({kBottom, kTop, {0, 1}})), 4},
        {"an end of bitmap for the last end of line",
         rle8(cat({kBottom, {0, 3, 1, 2, 3, 0, 1, 0, 0, 1}})), 4},
        {"bytes after the end", rle8(cat({kBottom, kTop, {0, 1, 7, 7, 0, 2}})), 4},
        {"a palette of 256 given as 0",
         [] {
             Bytes f = rle8(cat({kBottom, kTop, {0, 1}}), 256);
             patch32(f, 46, 0);
             return f;
         }(),
         256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Bitmap> ours = decodeBitmap(c.file);
        ASSERT_TRUE(ours);
        EXPECT_EQ(pixelsOf(*ours), expected(c.colours));
        EXPECT_EQ(pixelsOf(qtReads(c.file)), expected(c.colours));
    }
}

TEST(Rle8, WhatDoesNotSetEveryPixelIsLeftToQt) {
    const Bytes good = rle8(cat({kBottom, kTop, {0, 1}}));
    ASSERT_TRUE(decodeBitmap(good));
    // Every file cut short: the end of the bitmap is missing, or more.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(decodeBitmap({good.data(), size})) << size << " bytes";

    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no end of bitmap", rle8(cat({kBottom, kTop}))},
        {"a position delta", rle8(cat({{2, 1, 0, 2, 2, 0}, kBottom, {0, 1}}))},
        {"a run past the row", rle8(cat({{5, 1, 0, 0}, kTop, {0, 1}}))},
        {"colours past the row", rle8(cat({{0, 5, 1, 1, 1, 1, 1, 0, 0, 0}, kTop, {0, 1}}))},
        {"an end of line before the row is full", rle8(cat({{3, 1, 0, 0}, kTop, {0, 1}}))},
        {"an end of bitmap before the rows are full", rle8(cat({kBottom, {0, 1}}))},
        {"a run after the last row", rle8(cat({kBottom, kTop, {1, 1, 0, 1}}))},
        {"a run of a colour past the palette", rle8(cat({{4, 4, 0, 0}, kTop, {0, 1}}))},
        {"a colour past the palette one by one",
         rle8(cat({kBottom, {0, 3, 1, 2, 4, 0, 1, 0, 0, 0, 0, 1}}))},
        {"colours one by one without their padding",
         rle8(cat({kBottom, {0, 3, 1, 2, 3, 1, 0, 0, 0, 0, 1}}))},
        {"stored top-down", rle8(cat({kBottom, kTop, {0, 1}}), 4, 4, -2)},
        {"a palette of more than 256",
         [&] {
             Bytes f = good;
             patch32(f, 46, 257);
             return f;
         }()},
        {"pixels inside the palette",
         [&] {
             Bytes f = good;
             patch32(f, 10, 54 + 12);
             return f;
         }()},
        {"not run-length coded",
         [&] {
             Bytes f = good;
             patch32(f, 30, 0);
             return f;
         }()},
        {"four bits a pixel",
         [&] {
             Bytes f = good;
             f[28] = 4;
             patch32(f, 30, 2);
             return f;
         }()},
        {"two planes",
         [&] {
             Bytes f = good;
             f[26] = 2;
             return f;
         }()},
        {"no width",
         [&] {
             Bytes f = good;
             patch32(f, 18, 0);
             return f;
         }()},
        {"a core header",
         [&] {
             Bytes f = good;
             patch32(f, 14, 12);
             return f;
         }()},
        {"more pixels than the stream could set",
         [&] {
             Bytes f = good;
             patch32(f, 18, 2000);
             patch32(f, 22, 2000);
             return f;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeBitmap(c.file)) << c.name;
}
