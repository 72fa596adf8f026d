#include "Rle8Writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t kHeaders = 14 + 40;
constexpr std::size_t kLongestRun = 255;
constexpr std::uint32_t kPixelsPerMeter = 2835; // 72 dots an inch, as Qt writes

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value);
    put16(out, at + 2, value >> 16);
}

std::size_t runAt(std::span<const std::uint8_t> row, std::size_t x) {
    std::size_t end = x + 1;
    while (end < row.size() && row[end] == row[x])
        ++end;
    return end - x;
}

void putRuns(std::vector<std::uint8_t>& out, std::uint8_t index, std::size_t length) {
    for (; length > 0; length -= std::min(length, kLongestRun)) {
        out.push_back(static_cast<std::uint8_t>(std::min(length, kLongestRun)));
        out.push_back(index);
    }
}

// Colours one by one, in pieces of 3 to 255 pixels; `pixels` has at least 3.
void putAbsolute(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> pixels) {
    while (!pixels.empty()) {
        std::size_t piece = std::min(pixels.size(), kLongestRun);
        // A rest of one or two pixels could not be a piece of its own.
        if (pixels.size() - piece == 1 || pixels.size() - piece == 2)
            piece -= 3;
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(piece));
        out.insert(out.end(), pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(piece));
        if (piece % 2)
            out.push_back(0);
        pixels = pixels.subspan(piece);
    }
}

// Runs of four pixels or more are coded as runs; the stretches of shorter runs between them as
// runs or as colours one by one, whichever is shorter, and one by one when both are as long:
// the reader takes a run at the cost of several pixels given one by one.
void putRow(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> row) {
    constexpr std::size_t kLongRun = 4;
    std::size_t x = 0;
    while (x < row.size()) {
        const std::size_t run = runAt(row, x);
        if (run >= kLongRun) {
            putRuns(out, row[x], run);
            x += run;
            continue;
        }
        std::size_t end = x, runs = 0;
        for (std::size_t next; end < row.size() && (next = runAt(row, end)) < kLongRun; end += next)
            ++runs;
        const std::size_t length = end - x;
        const std::size_t pieces = (length + kLongestRun - 1) / kLongestRun;
        if (length >= 3 && length + length % 2 + 2 * pieces <= 2 * runs) {
            putAbsolute(out, row.subspan(x, length));
        } else {
            for (std::size_t at = x; at < end; at += runAt(row, at))
                putRuns(out, row[at], runAt(row, at));
        }
        x = end;
    }
}

} // namespace

std::vector<std::uint8_t> writeRle8Bitmap(int width, int height,
                                          std::span<const std::uint32_t> palette,
                                          std::span<const std::uint8_t> indices) {
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        indices.size() != std::size_t(width) * std::size_t(height) ||
        std::any_of(indices.begin(), indices.end(),
                    [&](std::uint8_t i) { return i >= palette.size(); }))
        throw std::invalid_argument("writeRle8Bitmap: the picture does not fit its palette");

    const std::size_t pixelsAt = kHeaders + 4 * palette.size();
    std::vector<std::uint8_t> out(pixelsAt);
    for (std::size_t i = 0; i < palette.size(); ++i)
        put32(out, kHeaders + 4 * i, palette[i] & 0xffffffu);
    // Rows from the bottom up, each with an end of line; an end of bitmap after the last.
    for (int y = height - 1; y >= 0; --y) {
        putRow(out, indices.subspan(std::size_t(y) * std::size_t(width), std::size_t(width)));
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);

    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    put32(out, 10, static_cast<std::uint32_t>(pixelsAt));
    put32(out, 14, 40);
    put32(out, 18, static_cast<std::uint32_t>(width));
    put32(out, 22, static_cast<std::uint32_t>(height));
    put16(out, 26, 1); // planes
    put16(out, 28, 8); // bits a pixel
    put32(out, 30, 1); // BI_RLE8
    put32(out, 34, static_cast<std::uint32_t>(out.size() - pixelsAt));
    put32(out, 38, kPixelsPerMeter);
    put32(out, 42, kPixelsPerMeter);
    put32(out, 46, static_cast<std::uint32_t>(palette.size()));
    return out;
}
