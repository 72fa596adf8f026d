#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A Windows bitmap file of 8 bits a pixel, run-length coded (RLE8): the form decodeBitmap reads
// (Bitmap.h). `indices` holds width * height palette indices, the top row first; `palette`
// 1 to 256 colours 0x??RRGGBB, every index below its size.
std::vector<std::uint8_t> writeRle8Bitmap(int width, int height,
                                          std::span<const std::uint32_t> palette,
                                          std::span<const std::uint8_t> indices);
