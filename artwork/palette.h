// Pictures in 256 colours, for the splash frames' run-length coded bitmaps.
#pragma once

#include <QImage>
#include <cstdint>
#include <utility>
#include <vector>

namespace artwork {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette; // 0xffRRGGBB, at most 256
    std::vector<std::uint8_t> indices;  // one for each pixel, the top row first
};

// The colours of any number of pictures, counted by pixels, and the palette of at most 256
// colours that suits them together: all of their colours when they have no more; otherwise
// colours chosen where their pixels are (a median cut, refined by a few rounds of k-means).
class ColourCounts {
public:
    void add(const QImage& picture);
    std::vector<std::uint32_t> palette() const;

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts_; // (0xRRGGBB, pixels), sorted
};

// Each pixel given the nearest colour of the palette, so that a pixel keeps its colour
// exactly from one picture to the next one with the same palette. No dithering: it would show
// as noise on the smooth gradients and break up the runs that keep a run-length coded file small.
IndexedPicture withPalette(const QImage& picture, const std::vector<std::uint32_t>& palette);

// The picture in a palette of its own.
IndexedPicture reduceColours(const QImage& picture);

} // namespace artwork
