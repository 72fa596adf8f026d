#pragma once

#include "TAbonent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the windows ask about records.

// Paid minus charged when both amounts are integers; nothing when either is empty or is not an
// integer. Two 32-bit amounts can differ by more than 32 bits hold: the balance does not wrap.
std::optional<std::int64_t> balanceOf(const TAbonent& rec);

// The balance as the grid shows it: decimal, with a minus sign when negative; empty when there
// is none.
std::string balanceText(const TAbonent& rec);

// A debtor owes: its balance is below zero. A record without a balance owes nothing.
bool isDebtor(const TAbonent& rec);

// Whether the load stops at the record: both amounts are there and one is not an integer, so
// that no balance can be made of them.
bool stopsTheLoad(const TAbonent& rec);

// The number of records whose activity is exactly `aktivnost`.
int Podchet(const std::vector<TAbonent>& records, std::string_view aktivnost);

// Whether two records hold the same five texts; the bytes after each text's length mean nothing.
bool sameRecord(const TAbonent& a, const TAbonent& b);

// A Windows-1251 text in small letters, Latin and Cyrillic, Ё included.
std::string lowerCase(std::string_view text);
// Whether the record's name holds `part` (in small letters, as lowerCase gives it), whatever
// the case of either.
bool nameContains(const TAbonent& rec, std::string_view part);

// Compares two Windows-1251 texts as a Russian reader orders them: small and capital letters
// alike, Ё after Е, Latin letters before Cyrillic ones; texts alike but for case or letters
// outside the alphabets go by their bytes. Less than, equal to or greater than 0.
int alphabeticalCompare(std::string_view a, std::string_view b);

// What the status bar counts of a list.
struct Counts {
    int subscribers = 0;
    int debtors = 0;
    std::int64_t debt = 0; // what the debtors owe together, a positive sum
    int on = 0;
    int off = 0;
};
Counts countsOf(const std::vector<TAbonent>& records);
