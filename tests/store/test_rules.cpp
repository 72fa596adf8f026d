// The rules the windows ask of the main grid: who is a debtor, which row has a phone.
#include "CellTable.h"
#include "Errors.h"
#include "Rules.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A grid with a heading row and one data row per {phone, balance}.
MemoryCellTable gridOf(const std::vector<std::pair<const char*, const char*>>& rows) {
    MemoryCellTable grid(3, static_cast<int>(rows.size()) + 1);
    grid.setCell(0, 0, "phone");
    grid.setCell(2, 0, "balance");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        grid.setCell(0, static_cast<int>(i) + 1, rows[i].first);
        grid.setCell(2, static_cast<int>(i) + 1, rows[i].second);
    }
    return grid;
}

} // namespace

TEST(Rules, ADebtorIsARowWithANegativeBalance) {
    struct Case {
        const char* balance;
        std::optional<bool> debtor; // nullopt: the balance is not a number
    } cases[] = {
        {"-1", true},
        {"-2147483648", true},
        {"0", false},
        {"380", false},
        {"", false}, // a record without a balance owes nothing
        {"-0", false},
        {" -5", true},
        {"$FFFFFFFF", true}, // read as the amounts
                             // are
        {"-5 ", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        const MemoryCellTable grid = gridOf({{"1", c.balance}});
        if (c.debtor)
            EXPECT_EQ(isDebtorRow(grid, 1), *c.debtor);
        else
            EXPECT_EQ(messageOf<ConvertError>([&] { isDebtorRow(grid, 1); }),
                      std::string("'") + c.balance + "' is not a valid integer value");
    }
}

TEST(Rules, TheLastRowWithAPhoneWins) {
    const MemoryCellTable grid =
        gridOf({{"89001112233", "1"}, {"89004445566", "2"}, {"89001112233", "3"}, {"", "4"}});
    EXPECT_EQ(lastRowWithPhone(grid, "89001112233"), 3);
    EXPECT_EQ(lastRowWithPhone(grid, "89004445566"), 2);
    EXPECT_EQ(lastRowWithPhone(grid, "8900111223"), 0); // whole texts only
    EXPECT_EQ(lastRowWithPhone(grid, "phone"), 0);      // the heading row is no subscriber
    EXPECT_EQ(lastRowWithPhone(grid, ""), 4);
    EXPECT_EQ(lastRowWithPhone(gridOf({}), "89001112233"), 0);
}
