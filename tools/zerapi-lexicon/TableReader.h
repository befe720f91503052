#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexicontool {

// Where a cell begins: its line and column (1-based, the column counted in code points), for messages.
struct CellStart {
    std::size_t line = 0;
    std::size_t column = 0;
};

// One row of a table with the line it starts on (1-based), for messages, and where each cell begins.
struct TableRow {
    std::size_t line = 0;
    std::vector<std::string> cells;
    std::vector<CellStart> starts;
};

struct TableError {
    std::size_t line = 0;
    std::string message;
};

enum class TableFormat { Csv, Tsv };

// Splits a whole table into rows. CSV follows RFC 4180: cells separated by commas, optionally quoted
// with double quotes ("" inside quotes is one quote; quoted cells may hold commas and line breaks).
// TSV has no quoting: cells are separated by tabs and rows by line breaks. Both accept LF and CR LF line
// ends and a leading UTF-8 byte order mark; the text must be valid UTF-8. Cells are kept exactly, with no
// trimming. Empty lines are skipped.
struct TableReadResult {
    std::vector<TableRow> rows;
    std::optional<TableError> error;
};
TableReadResult readTable(std::string_view text, TableFormat format);

} // namespace lexicontool
