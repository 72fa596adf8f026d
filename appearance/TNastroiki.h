#pragma once

#include "ShortString.h"

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the settings file is little-endian and is read as it lies in memory");

// The appearance settings as the file "NAstroiki" holds them: one 52-byte record.
struct TNastroiki {
    // "Вкл." when the appearance is to be restored at the next start, "Выкл." when not.
    ShortString<11> Sohranenie;
    std::int32_t CvetOkon;      // colour of the windows
    std::int32_t RazmerShrifta; // font size in points
    std::int32_t CvetShrifta;   // font colour
    std::uint8_t StilShrifta;   // bit 0 bold, 1 italic, 2 underline, 3 strikeout
    std::uint8_t filler[3];     // never written
    std::int32_t Panel3Left;
    std::int32_t Panel3Top;
    std::int32_t Panel4Left;
    std::int32_t Panel4Top;
    std::int32_t Panel5Left;
    std::int32_t Panel5Top;
};

static_assert(sizeof(TNastroiki) == 52, "TNastroiki must be 52 bytes");
static_assert(offsetof(TNastroiki, CvetOkon) == 12);
static_assert(offsetof(TNastroiki, StilShrifta) == 24);
static_assert(offsetof(TNastroiki, Panel3Left) == 28);
static_assert(offsetof(TNastroiki, Panel5Top) == 48);

namespace FontStyle {
constexpr std::uint8_t Bold = 1;
constexpr std::uint8_t Italic = 2;
constexpr std::uint8_t Underline = 4;
constexpr std::uint8_t StrikeOut = 8;
} // namespace FontStyle
