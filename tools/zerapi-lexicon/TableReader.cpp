/*
 * Splits CSV or TSV text into rows of cells, recording where each row and cell begins for error
 * messages. readTable first drops a UTF-8 byte order mark and rejects the table if any byte is not
 * well-formed UTF-8, so the later column count can treat every non-continuation byte as the start
 * of a code point. It then scans the bytes once, reading quoted CSV cells in an inner loop. The
 * startAt and endRow lambdas record where cells begin and keep only rows that are not blank. The
 * first fault stops the scan with an error naming its line.
 */
#include "tools/zerapi-lexicon/TableReader.h"

#include <cstdint>

namespace lexicontool {
namespace {

// The line of the first byte that is not part of valid UTF-8, if any.
std::optional<std::size_t> firstInvalidUtf8Line(std::string_view text) {
    // Lines are 1-based and advance on every LF, so a fault is reported on the line holding its
    // first bad byte.
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            line += b == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t c = 0;
        // Lead bytes C0 and C1 fall to the else branch because they could only encode overlong
        // two-byte forms, so length 2 needs no overlong test.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
        } else {
            return line;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + length > text.size()) {
            return line;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return line;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Example: E0 80 80 decodes to 0, which is below 0x800 and so overlong. F4 90 80 80
        // decodes to 0x110000 and ED A0 80 to 0xD800, and the next test rejects both.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return line;
        }
        i += length;
    }
    return std::nullopt;
}

// A row whose cells are all empty, such as an empty line or ",,", counts as blank and is dropped
// by endRow.
bool isBlank(const TableRow& row) {
    for (const std::string& cell : row.cells) {
        if (!cell.empty()) {
            return false;
        }
    }
    return true;
}

} // namespace

TableReadResult readTable(std::string_view text, TableFormat format) {
    TableReadResult result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (const auto bad = firstInvalidUtf8Line(text)) {
        result.error = TableError{*bad, "not valid UTF-8 (save the table as UTF-8)"};
        return result;
    }
    const char separator = format == TableFormat::Csv ? ',' : '\t';
    std::size_t line = 1;
    // The column of the byte at `counted`, moved forward only: cells begin in text order.
    std::size_t counted = 0;
    std::size_t column = 1;
    // Advances counted up to at, resetting the column at each LF and skipping UTF-8 continuation
    // bytes. For "é,x", startAt(3) walks C3 (column 2), A9 (no change) and the comma (column 3),
    // so x starts at column 3. Calls must come in nondecreasing positions, since counted never
    // moves back.
    auto startAt = [&](std::size_t at) {
        for (; counted < at && counted < text.size(); ++counted) {
            if (text[counted] == '\n')
                column = 1;
            else if ((static_cast<unsigned char>(text[counted]) & 0xC0) != 0x80)
                ++column;
        }
        return CellStart{line, column};
    };
    TableRow row{line, {std::string()}, {startAt(0)}};
    // Called after line has been bumped, so the new row records the line of its first byte; next
    // is the offset where that row's first cell begins.
    auto endRow = [&](std::size_t next) {
        if (!isBlank(row)) {
            result.rows.push_back(std::move(row));
        }
        row = TableRow{line, {std::string()}, {startAt(next)}};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (format == TableFormat::Csv && c == '"') {
            // A quote opens a quoted cell only at the start of a cell; any bytes already in the
            // cell make it an error.
            if (!row.cells.back().empty()) {
                result.error =
                    TableError{line, "a double quote inside an unquoted cell (quote the whole cell and "
                                     "write a quote inside it as \"\")"};
                return result;
            }
            const std::size_t opened = line;
            std::string& cell = row.cells.back();
            bool closed = false;
            // A doubled quote adds one quote and skips the second. The loop stops with i on the
            // closing quote, so the outer loop's ++i moves to the byte after it.
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell.push_back('"');
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                // Line breaks inside a quoted cell are kept in the cell and still counted, so
                // later messages keep correct lines. An unclosed cell is reported at the line
                // where it opened.
                if (text[i] == '\n')
                    ++line;
                cell.push_back(text[i]);
            }
            if (!closed) {
                result.error = TableError{opened, "a quoted cell is never closed"};
                return result;
            }
            // The end of the text counts as a line end, so a quoted last cell needs no trailing
            // newline.
            const char after = i + 1 < text.size() ? text[i + 1] : '\n';
            if (after != ',' && after != '\n' && after != '\r') {
                result.error = TableError{line, "text after the closing quote of a cell"};
                return result;
            }
            continue;
        }
        if (c == separator) {
            row.cells.emplace_back();
            row.starts.push_back(startAt(i + 1));
        } else if (c == '\n') {
            ++line;
            endRow(i + 1);
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue; // the LF ends the row
        } else {
            row.cells.back().push_back(c);
        }
    }
    // Flushes the last row when the text does not end with a line break; after a final LF the new
    // row is blank and skipped.
    endRow(text.size());
    return result;
}

} // namespace lexicontool
