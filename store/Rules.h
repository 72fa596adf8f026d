#pragma once

#include <string_view>

class CellTable;

// Rules the windows ask of the main grid. Rows are grid rows: row 0 holds the headings.

// Whether data row `row` shows a debtor: its balance cell holds a negative amount. An empty
// balance (a record without one) is no debt; a balance that is not an integer throws
// ConvertError.
bool isDebtorRow(const CellTable& grid, int row);

// The last data row whose phone cell equals `phone` byte for byte; 0 when there is none.
int lastRowWithPhone(const CellTable& grid, std::string_view phone);
