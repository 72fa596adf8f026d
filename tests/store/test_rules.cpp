// The rules the windows ask of records: balances, debtors, counts, the same record.
#include "Records.h"
#include "Rules.h"

#include <gtest/gtest.h>

#include <optional>

TEST(Rules, BalancesAndDebtors) {
    struct Case {
        const char* paid;
        const char* charged;
        std::optional<std::int64_t> balance;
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
        {"$FFFFFFFF", "0", -1, false},            // read as the amounts are
        {"$80000000", "1", -2147483649LL, false}, // the amounts are 32 bits, the balance is not
        {"2147483647", "-999999999", 3147483646LL, false}, // 32 bits would make a debtor of him
        {"-999999999", "2147483647", -3147483646LL, false},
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

// The find box's match: part of the name, the case of Latin and Cyrillic letters (Ё among them)
// ignored, every other byte as it is.
TEST(Rules, ANameHoldsAPartWhateverTheCase) {
    struct Case {
        const char16_t* name;
        const char16_t* typed;
        bool holds;
    } cases[] = {
        {u"Иванова Мария", u"иванова", true},
        {u"Иванова Мария", u"ИВАНОВА", true},
        {u"Иванова Мария", u"мар", true},
        {u"иванов", u"Иванова", false},
        {u"Семёнов Пётр", u"СЕМЁН", true},
        {u"СЕМЁНОВ", u"семён", true},
        {u"Семёнов", u"семен", false},
        {u"Smith John", u"JOHN", true},
        {u"Яковлев", u"я", true},
        {u"ЯКОВЛЕВ", u"яковлев", true},
        {u"Щукин-Эрнст", u"н-э", true},
        {u"А.Б.", u"а.б", true},
        {u"Иванов", u"", false}, // an empty box finds nobody
        {u"", u"а", false},
    };
    for (const Case& c : cases) {
        const TAbonent r = makeRecord(c.name, "1", "0", "0", u"Вкл");
        SCOPED_TRACE(r.Fio.str());
        EXPECT_EQ(nameContains(r, lowerCase(cp(c.typed))), c.holds);
    }
    EXPECT_EQ(lowerCase(cp(u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ABCXYZ 09")),
              cp(u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя abcxyz 09"));
    EXPECT_EQ(lowerCase(cp(u"абв xyz")), cp(u"абв xyz"));
}

// Names sort as a Russian reader orders them, not by their Windows-1251 codes (where Ё comes
// before А and every small letter after every capital).
TEST(Rules, TextsCompareAlphabetically) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"абрамов", u"Борисов", -1}, // small and capital letters alike
        {u"Ёлкин", u"Борисов", 1},
        {u"Ёлкин", u"Жуков", -1}, // Ё between Е and Ж
        {u"Ёлкин", u"Егоров", 1},
        {u"ёлкин", u"Ёлкин", 1}, // alike but for the case: by the codes, capital first
        {u"Яковлев", u"яковлев", -1},
        {u"Smith", u"Абрамов", -1}, // Latin before Cyrillic
        {u"smith", u"Smyth", -1},
        {u"Иванов", u"Иванова", -1}, // a shorter text first
        {u"", u"А", -1},
        {u"89001", u"9", -1}, // phones by their characters
        {u" 8", u"80", -1},
        {u"Иванов И.", u"Иванов И.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cp(c.a) + " / " + cp(c.b));
        const int got = alphabeticalCompare(cp(c.a), cp(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        const int back = alphabeticalCompare(cp(c.b), cp(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(Rules, CountsOfAList) {
    const std::vector<TAbonent> records = {
        makeRecord(u"А", "1", "100", "40", u"Вкл"),       // owes 60
        makeRecord(u"Б", "2", "10", "10", u"Выкл"),       // owes nothing
        makeRecord(u"В", "3", "5", "0", u"Выкл"),         // owes 5
        makeRecord(u"Г", "4", "5", "", u"Вкл"),           // no balance: owes nothing
        makeRecord(u"Д", "5", "0", "500", u"вкл"),        // neither on nor off as written
        makeRecord(u"Е", "6", "$FFFFFFFF", "0", u"Откл"), // owes -1: nothing, it is a credit of 1
    };
    const Counts c = countsOf(records);
    EXPECT_EQ(c.subscribers, 6);
    EXPECT_EQ(c.debtors, 2);
    EXPECT_EQ(c.debt, 65);
    EXPECT_EQ(c.on, 2);
    EXPECT_EQ(c.off, 2);
    const Counts none = countsOf({});
    EXPECT_EQ(none.subscribers + none.debtors + none.on + none.off, 0);
    EXPECT_EQ(none.debt, 0);

    // The total debt does not wrap where one balance would.
    const std::vector<TAbonent> deep(3, makeRecord(u"Ж", "7", "2147483647", "0", u"Вкл"));
    EXPECT_EQ(countsOf(deep).debt, 3LL * 2147483647);
}
