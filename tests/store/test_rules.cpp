// The rules the windows ask of records: balances, debtors, counts, the same record.
#include "Records.h"
#include "Rules.h"

#include <gtest/gtest.h>

#include <optional>

TEST(Rules, BalancesAndDebtors) {
    struct Case {
        const char* paid;
        const char* charged;
        std::optional<std::int32_t> balance;
        bool stopsTheLoad;
    } cases[] = {
        {"500", "120", 380, false},
        {"0", "75", -75, false},
        {"10", "10", 0, false},
        {"-0", "0", 0, false},
        {"", "75", std::nullopt, false}, // no balance without both amounts: owes nothing
        {"75", "", std::nullopt, false},
        {"", "", std::nullopt, false},
        {"12a", "", std::nullopt, false}, // nothing is converted without both
        {"12a", "1", std::nullopt, true},
        {"1", "12,50", std::nullopt, true},
        {" 5", "10", -5, false},
        {"$FFFFFFFF", "0", -1, false},         // read as the amounts are
        {"$80000000", "1", 2147483647, false}, // 32 bits, wrapping as the amounts do
        {"5 ", "1", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paid) + " / " + c.charged);
        const TAbonent r = makeRecord(u"А", "1", c.charged, c.paid, u"Вкл");
        EXPECT_EQ(balanceOf(r), c.balance);
        EXPECT_EQ(balanceText(r), c.balance ? std::to_string(*c.balance) : "");
        EXPECT_EQ(isDebtor(r), c.balance && *c.balance < 0);
        EXPECT_EQ(stopsTheLoad(r), c.stopsTheLoad);
    }
}

TEST(Rules, TheSameRecordIsTheSameFiveTexts) {
    const TAbonent a = makeRecord(u"Иванов", "89161234567", "40", "100", u"Вкл");
    TAbonent noisy = a;
    std::memset(noisy.Fio.chars + 6, 0xEE, sizeof noisy.Fio.chars - 6);
    EXPECT_TRUE(sameRecord(a, noisy)) << "bytes after a text's length mean nothing";
    const auto with = [&](auto change) {
        TAbonent b = a;
        change(b);
        return b;
    };
    EXPECT_FALSE(sameRecord(a, with([](TAbonent& b) { b.Fio.assign("X"); })));
    EXPECT_FALSE(sameRecord(a, with([](TAbonent& b) { b.Telefon.assign("89161234568"); })));
    EXPECT_FALSE(sameRecord(a, with([](TAbonent& b) { b.SummaMtr.assign("41"); })));
    EXPECT_FALSE(sameRecord(a, with([](TAbonent& b) { b.SummaVnes.assign("1000"); })));
    EXPECT_FALSE(sameRecord(a, with([](TAbonent& b) { b.Aktivnost.assign("B"); })));
    EXPECT_FALSE(sameRecord(a, with([](TAbonent& b) { b.Fio.assign(cp(u"Иванова")); })));
}
