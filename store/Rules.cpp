#include "Rules.h"

#include "StrToInt.h"

#include <algorithm>

namespace {

// Inline in the load's check, where it runs for every record.
[[gnu::always_inline]] inline bool isInteger(const ShortString<10>& amount) {
    return isPlainDecimal(amount) || isStrInt(amount.view());
}

} // namespace

std::optional<std::int32_t> balanceOf(const TAbonent& rec) {
    if (rec.SummaVnes.empty() || rec.SummaMtr.empty())
        return std::nullopt;
    const auto paid = tryStrToInt(rec.SummaVnes.view());
    const auto charged = tryStrToInt(rec.SummaMtr.view());
    if (!paid || !charged)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*paid) -
                                     static_cast<std::uint32_t>(*charged));
}

std::string balanceText(const TAbonent& rec) {
    const auto balance = balanceOf(rec);
    return balance ? IntToStr(*balance) : std::string();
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
