#pragma once

#include <string>
#include <string_view>
#include <vector>

// A table of Windows-1251 strings addressed as (column, row), row 0 holding the headings:
// what the store needs of a grid on the screen.
class CellTable {
public:
    virtual ~CellTable() = default;
    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    // Rows past the new count are dropped; new rows start empty.
    virtual void setRowCount(int rows) = 0;
    virtual const std::string& cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, std::string_view text) = 0;
};

// A CellTable in memory, for work away from the screen.
class MemoryCellTable : public CellTable {
public:
    MemoryCellTable(int cols, int rows) : cols_(cols) { setRowCount(rows); }

    int colCount() const override { return cols_; }
    int rowCount() const override { return static_cast<int>(cells_.size()); }
    void setRowCount(int rows) override {
        cells_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows),
                      std::vector<std::string>(static_cast<std::size_t>(cols_)));
    }
    const std::string& cell(int col, int row) const override {
        return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    }
    void setCell(int col, int row, std::string_view text) override {
        cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)) = text;
    }

private:
    int cols_;
    std::vector<std::vector<std::string>> cells_;
};
