#include "Bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
constexpr std::int64_t kLargestSide = 32768;
// Qt's readers refuse a picture of more than 256 MB; so does this one.
constexpr std::uint64_t kLargestArea = 64 << 20;
constexpr std::uint32_t kUncompressed = 0, kRle8 = 1;

std::uint32_t le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

struct Header {
    std::uint64_t offset;   // of the pixels, from the start of the file
    std::uint64_t infoSize; // the info header's, where the palette starts
    std::int64_t width;
    std::int64_t height; // negative: stored top-down
    std::uint32_t bits;
    std::uint32_t compression;
    std::uint32_t colours; // in the palette; 0 for all that the bits allow
};

// Pixels left as they come from the allocator: each is set before the picture is returned.
Bitmap blank(std::size_t width, std::size_t rows) {
    return {int(width), int(rows), std::make_unique_for_overwrite<std::uint32_t[]>(width * rows)};
}

std::optional<Bitmap> decode24(std::span<const std::uint8_t> file, const Header& h) {
    if (h.height == 0 || h.height < -kLargestSide || h.height > kLargestSide)
        return std::nullopt;
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t rows = static_cast<std::size_t>(h.height < 0 ? -h.height : h.height);
    const std::size_t stride = (width * 3 + 3) & ~std::size_t{3};
    if (h.offset + stride * rows > file.size() || width * rows > kLargestArea)
        return std::nullopt;
    Bitmap out = blank(width, rows);
    for (std::size_t y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const std::uint8_t* in =
            file.data() + h.offset + stride * (h.height < 0 ? y : rows - 1 - y);
        std::uint32_t* pixel = out.pixels.get() + y * width;
        // Blue, green, red read little-endian are 0x??RRGGBB; the fourth byte, the next pixel's
        // or the padding's, is masked off. The last pixel of a row may end the file: read alone.
        static_assert(std::endian::native == std::endian::little);
        for (std::size_t x = 0; x + 1 < width; ++x, in += 3) {
            std::uint32_t bgr;
            std::memcpy(&bgr, in, sizeof bgr);
            pixel[x] = 0xff000000u | (bgr & 0xffffffu);
        }
        pixel[width - 1] = 0xff000000u | std::uint32_t{in[2]} << 16 | in[1] << 8 | in[0];
    }
    return out;
}

// `count` pixels of one colour from `at`, where the row has room for `room`; false when it has
// not.
bool fillRun(std::uint32_t* at, std::size_t count, std::size_t room, std::uint32_t colour) {
    // Most runs are short: sixteen pixels at once, past the run's end where the row has room;
    // the next runs of the row overwrite what is written past it.
    constexpr std::size_t kShort = 16;
    if (count <= kShort && room >= kShort) {
        for (std::size_t i = 0; i < kShort; ++i)
            at[i] = colour;
        return true;
    }
    if (count > room)
        return false;
    std::fill_n(at, count, colour);
    return true;
}

std::optional<Bitmap> decodeRle8(std::span<const std::uint8_t> file, const Header& h) {
    // Run-length coded bitmaps are stored bottom-up only.
    if (h.height <= 0 || h.height > kLargestSide || h.colours > 256)
        return std::nullopt;
    const std::uint32_t colours = h.colours == 0 ? 256 : h.colours;
    const std::uint64_t paletteAt = kFileHeader + h.infoSize;
    if (paletteAt + 4 * std::uint64_t{colours} > h.offset || h.offset > file.size())
        return std::nullopt;
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t rows = static_cast<std::size_t>(h.height);
    // Two bytes set at most 255 pixels: a shorter stream cannot set them all. This also keeps a
    // small damaged file from asking for a large picture.
    const std::uint8_t* in = file.data() + h.offset;
    const std::uint8_t* const end = file.data() + file.size();
    if (width * rows > 128 * static_cast<std::size_t>(end - in) || width * rows > kLargestArea)
        return std::nullopt;

    std::array<std::uint32_t, 256> palette{};
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::uint8_t* entry = file.data() + paletteAt + 4 * i;
        palette[i] = 0xff000000u | std::uint32_t{entry[2]} << 16 | entry[1] << 8 | entry[0];
    }

    Bitmap out = blank(width, rows);
    // The largest colour index met, checked against the palette at the end: until then a
    // colour past it is taken from the zeros after it.
    std::uint8_t largest = 0;
    for (std::size_t row = 0; row < rows; ++row) { // stored bottom-up
        std::uint32_t* const line = out.pixels.get() + (rows - 1 - row) * width;
        std::size_t x = 0;
        for (;;) {
            if (end - in < 2)
                return std::nullopt;
            const std::size_t count = in[0];
            const std::uint8_t code = in[1];
            in += 2;
            if (count > 0) { // a run of one colour
                if (!fillRun(line + x, count, width - x, palette[code]))
                    return std::nullopt;
                largest = std::max(largest, code);
                x += count;
            } else if (code >= 3) { // `code` colours one by one, padded to an even count of bytes
                const std::size_t padded = code + (code & 1u);
                if (x + code > width || static_cast<std::size_t>(end - in) < padded)
                    return std::nullopt;
                for (std::size_t i = 0; i < code; ++i) {
                    line[x + i] = palette[in[i]];
                    largest = std::max(largest, in[i]);
                }
                in += padded;
                x += code;
            } else if (x != width || code == 2) {
                // An end of line or of bitmap before the row is full, or a position delta,
                // would leave pixels unset.
                return std::nullopt;
            } else if (code == 1) { // end of bitmap, in place of the last row's end of line
                if (row + 1 == rows && largest < colours)
                    return out;
                return std::nullopt;
            } else { // end of line
                break;
            }
        }
    }
    // An end of bitmap after the last row's end of line.
    if (end - in >= 2 && in[0] == 0 && in[1] == 1 && largest < colours)
        return out;
    return std::nullopt;
}

} // namespace

std::optional<Bitmap> decodeBitmap(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint8_t* data = file.data();
    const Header h{le32(data + 10),
                   le32(data + 14),
                   static_cast<std::int32_t>(le32(data + 18)),
                   static_cast<std::int32_t>(le32(data + 22)),
                   le16(data + 28),
                   le32(data + 30),
                   le32(data + 46)};
    if (h.infoSize < kInfoHeader || h.offset < kFileHeader + h.infoSize || le16(data + 26) != 1 ||
        h.width <= 0 || h.width > kLargestSide)
        return std::nullopt;
    if (h.bits == 24 && h.compression == kUncompressed)
        return decode24(file, h);
    if (h.bits == 8 && h.compression == kRle8)
        return decodeRle8(file, h);
    return std::nullopt;
}
