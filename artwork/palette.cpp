#include "palette.h"

#include <algorithm>
#include <array>
#include <limits>

namespace artwork {

namespace {

constexpr std::size_t kColours = 256;
constexpr int kRefinements = 4;

using Rgb = std::array<int, 3>;

Rgb channels(std::uint32_t rgb) {
    return {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
}

struct Colour {
    Rgb rgb;
    double count; // pixels of this colour
};

// The picture's distinct colours (0xRRGGBB, ascending) with their pixel counts, and for every
// pixel the number of its colour in that list: a two-pass radix sort of (colour, position).
std::vector<std::pair<std::uint32_t, std::uint32_t>>
distinctColours(const QImage& picture, std::vector<std::uint32_t>& colourOf) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const std::size_t n = std::size_t(image.width()) * std::size_t(image.height());
    std::vector<std::uint64_t> keys(n), sorted(n);
    for (int y = 0, at = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++at)
            keys[at] = std::uint64_t(line[x] & 0xffffffu) << 32 | std::uint32_t(at);
    }
    for (const int shift : {32, 44}) {
        std::vector<std::size_t> start(4097);
        for (const std::uint64_t k : keys)
            ++start[(k >> shift & 0xfffu) + 1];
        for (std::size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        for (const std::uint64_t k : keys)
            sorted[start[k >> shift & 0xfffu]++] = k;
        keys.swap(sorted);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> colours;
    colourOf.resize(n);
    for (const std::uint64_t k : keys) {
        const auto rgb = std::uint32_t(k >> 32);
        if (colours.empty() || colours.back().first != rgb)
            colours.emplace_back(rgb, 0);
        ++colours.back().second;
        colourOf[std::uint32_t(k)] = std::uint32_t(colours.size() - 1);
    }
    return colours;
}

int distance(const Rgb& a, const Rgb& b) {
    const int r = a[0] - b[0], g = a[1] - b[1], bl = a[2] - b[2];
    return r * r + g * g + bl * bl;
}

// A box of the median cut: colours [begin, end) of the list.
struct Box {
    std::size_t begin, end;
    double error; // the summed squared distance of its pixels from their mean
    int axis;     // the channel it spreads most along
    Rgb mean;
};

Box measure(const std::vector<Colour>& colours, std::size_t begin, std::size_t end) {
    double weight = 0;
    std::array<double, 3> sum{}, squares{};
    for (std::size_t i = begin; i < end; ++i) {
        weight += colours[i].count;
        for (int c = 0; c < 3; ++c) {
            const double v = colours[i].rgb[c];
            sum[c] += v * colours[i].count;
            squares[c] += v * v * colours[i].count;
        }
    }
    Box box{begin, end, 0, 0, {}};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        const double spread = squares[c] - sum[c] * sum[c] / weight;
        box.error += spread;
        box.mean[c] = int(sum[c] / weight + 0.5);
        if (spread > widest) {
            widest = spread;
            box.axis = c;
        }
    }
    return box;
}

// The median cut: the box with the largest error split at the pixel median of its widest
// channel, until there are enough boxes; each box's mean is a colour of the palette.
std::vector<Rgb> medianCut(std::vector<Colour> colours) {
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    auto splittable = [](const Box& b) { return b.end - b.begin > 1 ? b.error : -1; };
    while (boxes.size() < kColours) {
        const auto worst = std::max_element(boxes.begin(), boxes.end(), [&](auto& a, auto& b) {
            return splittable(a) < splittable(b);
        });
        if (worst->end - worst->begin < 2)
            break;
        const Box box = *worst;
        const auto first = colours.begin() + std::ptrdiff_t(box.begin);
        const auto last = colours.begin() + std::ptrdiff_t(box.end);
        std::sort(first, last, [&](const Colour& a, const Colour& b) {
            return a.rgb[box.axis] < b.rgb[box.axis];
        });
        double total = 0;
        for (auto i = first; i != last; ++i)
            total += i->count;
        std::size_t split = box.begin + 1;
        for (double below = first->count; split + 1 < box.end && below < total / 2; ++split)
            below += colours[split].count;
        *worst = measure(colours, box.begin, split);
        boxes.push_back(measure(colours, split, box.end));
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes)
        palette.push_back(box.mean);
    return palette;
}

// The nearest colour of a palette, searched outward from the query's green in the palette
// sorted by green, as far as green alone could still be nearer.
class Nearest {
public:
    explicit Nearest(const std::vector<Rgb>& palette) : palette_(palette) {
        for (std::size_t i = 0; i < palette.size(); ++i)
            byGreen_.push_back(std::uint8_t(i));
        std::sort(byGreen_.begin(), byGreen_.end(),
                  [&](auto a, auto b) { return palette[a][1] < palette[b][1]; });
    }

    std::uint8_t of(const Rgb& colour) const {
        const auto middle =
            std::lower_bound(byGreen_.begin(), byGreen_.end(), colour[1],
                             [&](std::uint8_t i, int green) { return palette_[i][1] < green; });
        int best = std::numeric_limits<int>::max();
        std::uint8_t found = 0;
        auto consider = [&](std::uint8_t i) {
            const int green = palette_[i][1] - colour[1];
            if (green * green >= best)
                return false;
            const int d = distance(palette_[i], colour);
            if (d < best) {
                best = d;
                found = i;
            }
            return true;
        };
        for (auto up = middle; up != byGreen_.end() && consider(*up); ++up) {
        }
        for (auto down = middle; down != byGreen_.begin() && consider(*(down - 1)); --down) {
        }
        return found;
    }

private:
    const std::vector<Rgb>& palette_;
    std::vector<std::uint8_t> byGreen_;
};

// A median cut, then rounds of k-means: each colour of the palette moves to the mean of the
// pixels nearest to it.
std::vector<Rgb> chooseColours(const std::vector<Colour>& colours) {
    std::vector<Rgb> palette = medianCut(colours);
    for (int round = 0; round < kRefinements; ++round) {
        const Nearest nearest(palette);
        std::vector<std::array<double, 4>> sums(palette.size());
        for (const Colour& c : colours) {
            auto& sum = sums[nearest.of(c.rgb)];
            for (int k = 0; k < 3; ++k)
                sum[k] += c.rgb[k] * c.count;
            sum[3] += c.count;
        }
        for (std::size_t p = 0; p < palette.size(); ++p)
            if (sums[p][3] > 0)
                for (int k = 0; k < 3; ++k)
                    palette[p][k] = int(sums[p][k] / sums[p][3] + 0.5);
    }
    return palette;
}

} // namespace

void ColourCounts::add(const QImage& picture) {
    std::vector<std::uint32_t> unused;
    const auto colours = distinctColours(picture, unused);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    merged.reserve(counts_.size() + colours.size());
    auto a = counts_.cbegin();
    auto b = colours.cbegin();
    while (a != counts_.cend() || b != colours.cend()) {
        if (b == colours.cend() || (a != counts_.cend() && a->first < b->first)) {
            merged.push_back(*a++);
        } else if (a == counts_.cend() || b->first < a->first) {
            merged.push_back(*b++);
        } else {
            merged.emplace_back(a->first, a->second + b->second);
            ++a;
            ++b;
        }
    }
    counts_.swap(merged);
}

std::vector<std::uint32_t> ColourCounts::palette() const {
    std::vector<std::uint32_t> out;
    if (counts_.size() <= kColours) {
        for (const auto& [rgb, count] : counts_)
            out.push_back(0xff000000u | rgb);
        return out;
    }
    std::vector<Colour> colours;
    for (const auto& [rgb, count] : counts_)
        colours.push_back({channels(rgb), double(count)});
    for (const Rgb& c : chooseColours(colours))
        out.push_back(0xff000000u | std::uint32_t(c[0]) << 16 | std::uint32_t(c[1]) << 8 |
                      std::uint32_t(c[2]));
    return out;
}

IndexedPicture withPalette(const QImage& picture, const std::vector<std::uint32_t>& palette) {
    std::vector<std::uint32_t> colourOf;
    const auto colours = distinctColours(picture, colourOf);
    std::vector<Rgb> rgbs;
    for (const std::uint32_t c : palette)
        rgbs.push_back(channels(c));
    const Nearest nearest(rgbs);
    std::vector<std::uint8_t> entry(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        entry[i] = nearest.of(channels(colours[i].first));

    IndexedPicture out{picture.width(), picture.height(), palette, {}};
    out.indices.resize(colourOf.size());
    for (std::size_t i = 0; i < colourOf.size(); ++i)
        out.indices[i] = entry[colourOf[i]];
    return out;
}

IndexedPicture reduceColours(const QImage& picture) {
    ColourCounts counts;
    counts.add(picture);
    return withPalette(picture, counts.palette());
}

} // namespace artwork
