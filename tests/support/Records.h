#pragma once

#include "Cp1251.h"
#include "StrToInt.h"
#include "SubscriberFields.h"
#include "TAbonent.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Windows-1251 bytes of a text written in the source as UTF-16.
inline std::string cp(std::u16string_view text) { return cp1251::encode(text); }

inline TAbonent makeRecord(std::u16string_view fio, std::string_view tel, std::string_view mtr,
                           std::string_view vnes, std::u16string_view akt) {
    TAbonent r{};
    r.Fio.assign(cp(fio));
    r.Telefon.assign(tel);
    r.SummaMtr.assign(mtr);
    r.SummaVnes.assign(vnes);
    r.Aktivnost.assign(cp(akt));
    return r;
}

inline std::string bytesOf(const TAbonent& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

inline std::string fileOf(const std::vector<TAbonent>& records) {
    std::string out;
    for (const auto& r : records)
        out += bytesOf(r);
    return out;
}

// n records with distinct phones "8" + N in ten digits (80000000000, 80000000001, ...), paid
// 100 * N, charged 10 * N, service on for even N and off for odd N.
inline std::vector<TAbonent> numberedRecords(int n) {
    std::vector<TAbonent> out;
    for (int i = 0; i < n; ++i) {
        char tel[12];
        std::snprintf(tel, sizeof tel, "8%010d", i);
        out.push_back(makeRecord(u"Абонент", tel, std::to_string(10 * i), std::to_string(100 * i),
                                 i % 2 ? u"Выкл" : u"Вкл"));
    }
    return out;
}

// The five texts of a record, as the subscriber dialog would give them.
inline SubscriberFields fieldsOf(const TAbonent& r) {
    return {r.Fio.str(), r.Telefon.str(), r.SummaVnes.str(), r.SummaMtr.str(), r.Aktivnost.str()};
}
