#pragma once

#include "TAbonent.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The activity text of each grid row (index = row). A data file holds very few distinct
// activity texts, "Вкл" and "Выкл" nearly always, so a row keeps the number of its text among
// them rather than a string of its own.
class ActivityList {
public:
    std::size_t size() const { return rows_.size(); }
    const std::string& operator[](std::size_t row) const { return texts_[rows_[row]]; }
    const std::string& at(std::size_t row) const { return texts_[rows_.at(row)]; }

    // Rows past the new size are dropped; new rows hold the empty text.
    void resize(std::size_t rows) { rows_.resize(rows, kEmpty); }

    // Gives the row the text of the field.
    void set(std::size_t row, const ShortString<10>& field) {
        // The length and the first three characters at once.
        std::uint32_t head;
        std::memcpy(&head, &field, sizeof head);
        if (head == kOnHead)
            rows_[row] = kOn;
        else if (head == kOffHead && field.chars[3] == kAktivVykl[3])
            rows_[row] = kOff;
        else
            rows_[row] = numberOf(field.view());
    }

private:
    enum : std::uint32_t { kEmpty, kOn, kOff };
    static constexpr std::uint32_t kOnHead = std::bit_cast<std::uint32_t>(
        std::array<char, 4>{3, kAktivVkl[0], kAktivVkl[1], kAktivVkl[2]});
    static constexpr std::uint32_t kOffHead = std::bit_cast<std::uint32_t>(
        std::array<char, 4>{4, kAktivVykl[0], kAktivVykl[1], kAktivVykl[2]});

    [[gnu::noinline]] std::uint32_t numberOf(std::string_view text) {
        const auto [it, added] =
            numbers_.try_emplace(std::string(text), static_cast<std::uint32_t>(texts_.size()));
        if (added)
            texts_.emplace_back(text);
        return it->second;
    }

    std::vector<std::uint32_t> rows_ = std::vector<std::uint32_t>(1, kEmpty);
    std::vector<std::string> texts_{std::string(), kAktivVkl, kAktivVykl};
    std::unordered_map<std::string, std::uint32_t> numbers_{
        {std::string(), kEmpty}, {kAktivVkl, kOn}, {kAktivVykl, kOff}};
};
