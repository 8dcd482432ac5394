/*
 * Formats a table as aligned columns. ColumnWidths takes each column's widest cell, heading
 * included, measured by DisplayWidth. Print writes the headings, a rule of dashes as wide as each
 * column, and then each row in order.
 */
#include "frame/TextTable.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr const char* kColumnGap = "  ";

// Characters on the console: UTF-8 continuation bytes take no room.
std::size_t DisplayWidth(const std::string& text)
{
    // The count is of UTF-8 lead and ASCII bytes: "D\xC3\xA4mpfung" is 9 bytes but counts 8.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

CTextTable::CTextTable(std::vector<std::string> headings) : m_headings(std::move(headings)) {}

void CTextTable::AddRow(std::vector<std::string> cells)
{
    // Every row gets exactly as many cells as there are headings, so ColumnWidths and PrintLine
    // can index widths by column.
    cells.resize(m_headings.size());
    m_rows.push_back(std::move(cells));
}

std::vector<std::size_t> CTextTable::ColumnWidths() const
{
    std::vector<std::size_t> widths;
    for (const std::string& heading : m_headings)
        widths.push_back(DisplayWidth(heading));
    for (const std::vector<std::string>& row : m_rows)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    return widths;
}

void CTextTable::PrintLine(std::ostream& out, const std::vector<std::string>& cells,
                           const std::vector<std::size_t>& widths) const
{
    std::string line;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        line += column ? kColumnGap : "";
        line += cells[column];
        // Every cell is padded to its column width, then columns are separated by two blanks.
        line += std::string(widths[column] - DisplayWidth(cells[column]), ' ');
    }
    // Trailing padding is cut. A line with nothing but blanks cuts to "" because npos + 1 wraps to
    // 0.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
}

void CTextTable::Print(std::ostream& out) const
{
    const std::vector<std::size_t> widths = ColumnWidths();
    PrintLine(out, m_headings, widths);
    std::vector<std::string> rule;
    for (const std::size_t width : widths)
        rule.emplace_back(width, '-');
    PrintLine(out, rule, widths);
    for (const std::vector<std::string>& row : m_rows)
        PrintLine(out, row, widths);
}
