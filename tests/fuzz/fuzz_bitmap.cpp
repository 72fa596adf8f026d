// The splash frames' bitmap reader against the forms it takes, restated here pixel by pixel:
// the input is a whole bitmap file.
#include "Reference.h"

#include "Bitmap.h"

#include <vector>

namespace {

struct Picture {
    std::int64_t width, height;
    std::vector<std::uint32_t> pixels; // the top row first
};

// The file's little-endian field of `bytes` bytes at `at`; the caller has checked the size.
std::uint64_t field(const std::uint8_t* data, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | data[at + std::size_t(i)];
    return value;
}

std::int64_t signedField(const std::uint8_t* data, std::size_t at) {
    const auto value = std::uint32_t(field(data, at, 4));
    return value >= 0x80000000u ? std::int64_t(value) - 0x100000000 : std::int64_t(value);
}

std::uint32_t colour(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xff000000u | red << 16 | green << 8 | blue;
}

constexpr std::int64_t kLargestArea = 64 << 20;

// 24 bits a pixel, uncompressed: each stored row padded to four bytes, blue, green, red; from
// the bottom, or from the top when the height is negative.
std::optional<Picture> uncompressed(const std::uint8_t* data, std::size_t size,
                                    std::uint64_t offset, std::int64_t width, std::int64_t height) {
    const std::int64_t rows = height < 0 ? -height : height;
    if (rows == 0 || rows > 32768)
        return std::nullopt;
    const std::uint64_t stride = std::uint64_t(width * 3 + 3) / 4 * 4;
    if (offset + stride * std::uint64_t(rows) > size || width * rows > kLargestArea)
        return std::nullopt;
    Picture out{width, rows, {}};
    for (std::int64_t y = 0; y < rows; ++y) {
        const std::uint64_t stored = std::uint64_t(height > 0 ? rows - 1 - y : y);
        for (std::int64_t x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(offset + stored * stride + std::uint64_t(x) * 3);
            out.pixels.push_back(colour(data[at + 2], data[at + 1], data[at]));
        }
    }
    return out;
}

// 8 bits a pixel, run-length coded: a cursor from the bottom left, moved by runs of one colour
// and by colours given one by one; the picture is read when every pixel has been set by the
// end of the bitmap, every row ended by an end of line but the last, which may end with the
// bitmap.
std::optional<Picture> runLengthCoded(const std::uint8_t* data, std::size_t size,
                                      std::uint64_t offset, std::uint64_t infoSize,
                                      std::int64_t width, std::int64_t height) {
    const std::uint64_t used = field(data, 46, 4);
    const std::uint64_t colours = used == 0 ? 256 : used;
    if (height < 1 || height > 32768 || colours > 256 || 14 + infoSize + 4 * colours > offset ||
        offset > size || width * height > kLargestArea)
        return std::nullopt;
    // Two bytes set 255 pixels at the most.
    if (std::uint64_t(width * height) > (size - offset) / 2 * 255)
        return std::nullopt;
    std::vector<std::uint32_t> palette;
    for (std::uint64_t i = 0; i < colours; ++i) {
        const std::size_t at = std::size_t(14 + infoSize + 4 * i);
        palette.push_back(colour(data[at + 2], data[at + 1], data[at]));
    }
    std::vector<std::optional<std::uint32_t>> set(std::size_t(width * height));
    std::int64_t x = 0, row = 0; // stored rows, from the bottom
    auto put = [&](std::uint8_t index) {
        if (row >= height || x >= width || index >= colours)
            return false;
        set[std::size_t((height - 1 - row) * width + x++)] = palette[index];
        return true;
    };
    for (std::size_t at = std::size_t(offset); at + 2 <= size;) {
        const std::uint8_t first = data[at], second = data[at + 1];
        at += 2;
        if (first > 0) {
            for (int k = 0; k < first; ++k)
                if (!put(second))
                    return std::nullopt;
        } else if (second == 0) {
            if (row >= height) // no row left to end
                return std::nullopt;
            ++row;
            x = 0;
        } else if (second == 1) {
            Picture out{width, height, {}};
            for (const auto& pixel : set) {
                if (!pixel)
                    return std::nullopt;
                out.pixels.push_back(*pixel);
            }
            return out;
        } else if (second == 2) {
            return std::nullopt;
        } else {
            if (at + second + second % 2 > size)
                return std::nullopt;
            for (int k = 0; k < second; ++k)
                if (!put(data[at + std::size_t(k)]))
                    return std::nullopt;
            at += std::size_t(second + second % 2);
        }
    }
    return std::nullopt;
}

std::optional<Picture> referencePicture(const std::uint8_t* data, std::size_t size) {
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    const std::uint64_t offset = field(data, 10, 4), infoSize = field(data, 14, 4);
    const std::int64_t width = signedField(data, 18), height = signedField(data, 22);
    const std::uint64_t bits = field(data, 28, 2), compression = field(data, 30, 4);
    if (infoSize < 40 || offset < 14 + infoSize || field(data, 26, 2) != 1 || width < 1 ||
        width > 32768)
        return std::nullopt;
    if (bits == 24 && compression == 0)
        return uncompressed(data, size, offset, width, height);
    if (bits == 8 && compression == 1)
        return runLengthCoded(data, size, offset, infoSize, width, height);
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Bitmap> ours = decodeBitmap({data, size});
    const std::optional<Picture> expected = referencePicture(data, size);
    require(ours.has_value() == expected.has_value(), "read or refused unlike the form");
    if (!ours)
        return 0;
    require(ours->width == expected->width && ours->height == expected->height, "the size");
    const auto pixels = ours->view();
    require(
        std::equal(pixels.begin(), pixels.end(), expected->pixels.begin(), expected->pixels.end()),
        "the pixels");
    return 0;
}
