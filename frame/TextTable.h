#pragma once
// CTextTable: a table printed in aligned columns of UTF-8 text, a heading
// line, a rule under it and one line per row; a column is as wide as its
// widest cell.
#include <iosfwd>
#include <string>
#include <vector>

class CTextTable {
public:
    explicit CTextTable(std::vector<std::string> headings);

    // Missing cells are empty, extra cells are dropped.
    void AddRow(std::vector<std::string> cells);
    void Print(std::ostream& out) const;

private:
    std::vector<std::size_t> ColumnWidths() const;
    void PrintLine(std::ostream& out, const std::vector<std::string>& cells,
                   const std::vector<std::size_t>& widths) const;

    std::vector<std::string> m_headings;
    std::vector<std::vector<std::string>> m_rows;
};
