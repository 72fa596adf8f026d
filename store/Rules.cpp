#include "Rules.h"

#include "StrToInt.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Inline in the load's check, where it runs for every record.
[[gnu::always_inline]] inline bool isInteger(const ShortString<10>& amount) {
    return isPlainDecimal(amount) || isStrInt(amount.view());
}

} // namespace

std::optional<std::int64_t> balanceOf(const TAbonent& rec) {
    if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
        return std::nullopt;
    const auto paid = tryStrToInt(rec.SummaVnes.view());
    const auto charged = tryStrToInt(rec.SummaMtr.view());
    if (!paid || !charged)
        return std::nullopt;
    return std::int64_t{*paid} - std::int64_t{*charged};
}

std::string balanceText(const TAbonent& rec) {
    const auto balance = balanceOf(rec);
    return balance ? std::to_string(*balance) : std::string();
}

bool isDebtor(const TAbonent& rec) {
    const auto balance = balanceOf(rec);
    return balance && *balance < 0;
}

bool stopsTheLoad(const TAbonent& rec) {
    return !rec.SummaVnes.empty() && !rec.SummaMtr.empty() &&
           !(isInteger(rec.SummaVnes) && isInteger(rec.SummaMtr));
}

int Podchet(const std::vector<TAbonent>& records, std::string_view aktivnost) {
    return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const TAbonent& r) {
        return r.Aktivnost == aktivnost;
    }));
}

bool sameRecord(const TAbonent& a, const TAbonent& b) {
    return a.Fio.view() == b.Fio.view() && a.Telefon.view() == b.Telefon.view() &&
           a.SummaMtr.view() == b.SummaMtr.view() && a.SummaVnes.view() == b.SummaVnes.view() &&
           a.Aktivnost.view() == b.Aktivnost.view();
}

namespace {

// The small letter of each Windows-1251 byte.
const std::array<unsigned char, 256>& smallLetters() {
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
        for (int b = 'A'; b <= 'Z'; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
        for (int b = 0xC0; b <= 0xDF; ++b) // А..Я
            t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b + 32);
        t[0xA8] = 0xB8; // Ё
        t[0xA1] = 0xA2; // Ў
        t[0xAA] = 0xBA; // Є
        t[0xAF] = 0xBF; // Ї
        t[0xB2] = 0xB3; // І
        t[0xA5] = 0xB4; // Ґ
        return t;
    }();
    return table;
}

// Each Windows-1251 byte's place in the alphabetical order: what is not a letter keeps its
// byte's order, before the letters; Latin letters, then Cyrillic, each case like the other.
const std::array<std::uint16_t, 256>& alphabeticalWeights() {
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(b);
        for (int b = 'a'; b <= 'z'; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(0x100 + (b - 'a'));
        for (int b = 'A'; b <= 'Z'; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(0x100 + (b - 'A'));
        // А..Е, then Ё, then Ж..Я.
        for (int i = 0; i < 32; ++i) {
            const auto w = static_cast<std::uint16_t>(0x200 + i + (i > 5 ? 1 : 0));
            t[static_cast<std::size_t>(0xC0 + i)] = w;
            t[static_cast<std::size_t>(0xE0 + i)] = w;
        }
        t[0xA8] = t[0xB8] = 0x200 + 6;
        return t;
    }();
    return table;
}

} // namespace

int alphabeticalCompare(std::string_view a, std::string_view b) {
    const auto& w = alphabeticalWeights();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = w[static_cast<unsigned char>(a[i])] - w[static_cast<unsigned char>(b[i])];
        if (d != 0)
            return d;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

std::string lowerCase(std::string_view text) {
    const auto& small = smallLetters();
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(small[static_cast<unsigned char>(c)]);
    return out;
}

bool nameContains(const TAbonent& rec, std::string_view part) {
    if (part.empty())
        return false;
    const auto& small = smallLetters();
    const std::string_view name = rec.Fio.view();
    return std::search(name.begin(), name.end(), part.begin(), part.end(), [&](char a, char b) {
               return small[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b);
           }) != name.end();
}

Counts countsOf(const std::vector<TAbonent>& records) {
    Counts c;
    c.subscribers = static_cast<int>(records.size());
    for (const TAbonent& r : records) {
        if (const auto balance = balanceOf(r); balance && *balance < 0) {
            ++c.debtors;
            c.debt -= *balance;
        }
        if (r.Aktivnost == kAktivVkl)
            ++c.on;
        else if (r.Aktivnost == kAktivVykl)
            ++c.off;
    }
    return c;
}
