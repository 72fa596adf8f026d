#pragma once

#include "ShortString.h"

#include <cstddef>

// One subscriber as it lies in the data file: five length-prefixed Windows-1251 texts,
// 76 bytes with no padding.
struct TAbonent {
    ShortString<30> Fio;       // full name
    ShortString<11> Telefon;   // phone number
    ShortString<10> SummaMtr;  // charged for long-distance calls, integer text
    ShortString<10> SummaVnes; // paid in, integer text
    ShortString<10> Aktivnost; // "Вкл" (service on) or "Выкл" (service off)
};

static_assert(sizeof(TAbonent) == 76, "TAbonent must be 76 bytes");
static_assert(offsetof(TAbonent, Telefon) == 31);
static_assert(offsetof(TAbonent, SummaMtr) == 43);
static_assert(offsetof(TAbonent, SummaVnes) == 54);
static_assert(offsetof(TAbonent, Aktivnost) == 65);

constexpr std::size_t kAbonentSize = sizeof(TAbonent);

// The activity texts in Windows-1251.
inline constexpr char kAktivVkl[] = "\xC2\xEA\xEB";      // "Вкл"
inline constexpr char kAktivVykl[] = "\xC2\xFB\xEA\xEB"; // "Выкл"
