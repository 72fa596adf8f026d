#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The texts of the cells of data rows, made when a cell is read, so that a table can show
// many rows without a copy of each cell.
class CellSource {
public:
    virtual ~CellSource() = default;
    // Puts the text of cell (col, row) into `out` and returns true, or returns false when the
    // source has no text for that cell.
    virtual bool cellText(int col, int row, std::string& out) const = 0;
};

// Columns as bits: bit c stands for column c; a table has at most kMaxColumns of them.
using ColumnSet = std::uint32_t;
inline constexpr int kMaxColumns = 32;
inline constexpr ColumnSet kAllColumns = ~ColumnSet{0};
constexpr ColumnSet columnBit(int col) {
    return col >= 0 && col < kMaxColumns ? ColumnSet{1} << col : 0;
}

// A table of Windows-1251 strings addressed as (column, row), row 0 holding the headings:
// what the store needs of a grid on the screen.
class CellTable {
public:
    virtual ~CellTable() = default;
    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    // Rows past the new count are dropped; new rows start empty.
    virtual void setRowCount(int rows) = 0;
    virtual std::string cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, std::string_view text) = 0;

    // Gives data rows 1..lastRow the texts of `source`: each of their cells in `columns` for
    // which the source has a text shows that text from now on, as if it had been set; every
    // other cell keeps its text. The source's texts for those rows must stay as they are until
    // the rows are given texts again.
    virtual void showSource(const std::shared_ptr<const CellSource>& source, int lastRow,
                            ColumnSet columns) = 0;
    // How many data rows, from row 1 on, take the texts of their cells from `source` when they
    // are read; 0 for a table that copies the texts.
    virtual int rowsShowing(const CellSource& source) const = 0;
};

// A CellTable in memory, for work away from the screen. It copies what a source gives.
class MemoryCellTable : public CellTable {
public:
    MemoryCellTable(int cols, int rows) : cols_(cols) { setRowCount(rows); }

    int colCount() const override { return cols_; }
    int rowCount() const override { return static_cast<int>(cells_.size()); }
    void setRowCount(int rows) override {
        cells_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows),
                      std::vector<std::string>(static_cast<std::size_t>(cols_)));
    }
    std::string cell(int col, int row) const override {
        return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    }
    void setCell(int col, int row, std::string_view text) override {
        cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)) = text;
    }
    void showSource(const std::shared_ptr<const CellSource>& source, int lastRow,
                    ColumnSet columns) override {
        std::string text;
        for (int r = 1; r <= lastRow && r < rowCount(); ++r)
            for (int c = 0; c < cols_; ++c)
                if ((columns & columnBit(c)) && source->cellText(c, r, text))
                    setCell(c, r, text);
    }
    int rowsShowing(const CellSource&) const override { return 0; }

private:
    int cols_;
    std::vector<std::vector<std::string>> cells_;
};
