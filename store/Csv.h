#pragma once

#include "TAbonent.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The subscriber list as a spreadsheet file and back, and the lines of the payments ledger.
// CSV as spreadsheets open it: UTF-8 with a byte-order mark, ';' between fields, CRLF, a header
// row; texts quoted ('"' doubled), amounts and balances bare numbers; a text that a spreadsheet
// would run as a formula is written behind an apostrophe, which the reader takes off again.
// Record texts and messages are Windows-1251, as everywhere in the store.

// A row of a CSV file that was not taken.
struct CsvRefusal {
    int line = 0;       // the file's line where the row starts, from 1
    std::string reason; // in the operator's words, Windows-1251
};

struct CsvImport {
    std::vector<TAbonent> accepted; // in file order, each field exactly as the row has it
    std::vector<CsvRefusal> refused;
};

// The whole file: the header, then name, phone, charge, paid, balance and activity of each
// record; the balance (paid minus charged) only where both amounts are integers.
std::string csvOfList(std::span<const TAbonent> list);

// Reads a file that csvOfList or a spreadsheet wrote: ';' or ',' between fields, UTF-8 or
// Windows-1251, columns found by their header names or, without a header, in csvOfList's order.
// A row is taken only when the subscriber dialog could have stored it.
CsvImport readCsv(std::string_view bytes);

// The first bytes of a new payments ledger: the byte-order mark and the header line.
std::string ledgerHeader();
// The ledger line of one payment of `amount`: the date and time, the subscriber's phone and name
// and the paid total after the payment, from the record as written.
std::string ledgerLine(const std::tm& when, const TAbonent& after, std::int32_t amount);
