// A reader of its own for the two forms of Windows bitmap the splash frames have been stored in,
// faster than Qt's reader; every other file is left to Qt's reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

struct Bitmap {
    int width = 0;
    int height = 0;
    // width * height pixels, the top row first, each 0xffRRGGBB.
    std::unique_ptr<std::uint32_t[]> pixels;

    std::span<const std::uint32_t> view() const {
        return {pixels.get(), std::size_t(width) * std::size_t(height)};
    }
};

// Decodes a whole bitmap file of one of these forms:
// - 24 bits a pixel, uncompressed, stored bottom-up or (negative height) top-down;
// - 8 bits a pixel run-length coded (RLE8), bottom-up, every pixel set by a run, each row
//   ended by an end of line, the last by an end of line or of bitmap, and an end of bitmap
//   after it; no position delta, no run past a row's end, no colour past the palette.
// Nothing for any other file, and for a file cut short.
std::optional<Bitmap> decodeBitmap(std::span<const std::uint8_t> file);
