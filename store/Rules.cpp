#include "Rules.h"

#include "CellTable.h"
#include "StrToInt.h"

bool isDebtorRow(const CellTable& grid, int row) {
    const std::string& balance = grid.cell(2, row);
    return !balance.empty() && StrToInt(balance) < 0;
}

int lastRowWithPhone(const CellTable& grid, std::string_view phone) {
    int found = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(0, r) == phone)
            found = r;
    }
    return found;
}
