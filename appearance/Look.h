#pragma once

#include <QFont>
#include <QPoint>

#include <array>
#include <cstdint>
#include <optional>

// The look the operator gives the program, as one value: the colour of its windows, their font,
// and the places of the main window's shortcut panels. Colours are stored values (system colours
// included), so they are saved exactly as they were chosen.
struct Look {
    struct Font {
        // The face chosen in the font dialog in this run; none: the design face. The face is not
        // kept in the settings file.
        std::optional<QFont> face;
        int points = 8;
        std::int32_t color = 0;
        std::uint8_t style = 0; // FontStyle bits
    };

    // None until the operator picks one, or the settings give one: each window keeps the colour
    // and the font it was designed with.
    std::optional<std::int32_t> color;
    std::optional<Font> font;
    std::array<QPoint, 3> panels; // Panel3, Panel4, Panel5
};
