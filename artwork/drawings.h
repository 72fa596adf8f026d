// The generator's drawings, matched to the list of pictures (PictureNames.h).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace artwork {

// The drawing whose `picture` is the given entry of the list. A picture that the list names and
// nothing here draws stops the generator, and so the build.
template <typename Drawing, std::size_t N, typename Picture>
const Drawing& drawingOf(const Drawing (&drawings)[N], const Picture* picture, const char* file) {
    for (const Drawing& drawing : drawings)
        if (drawing.picture == picture)
            return drawing;
    throw std::runtime_error(std::string("nothing draws ") + file +
                             ", which artwork/PictureNames.cmake names");
}

} // namespace artwork
