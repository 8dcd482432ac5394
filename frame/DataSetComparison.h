#pragma once
// CDataSetComparison: the values of a parameter table's objects in the
// offline data sets of two DTM instances, side by side: the instance that
// saved the data set and the one that loaded it, read from each one's
// offline status object. Values are equal when the core's value comparison
// says so.
#include "frame/ParameterRow.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CDtmCore;

class CDataSetComparison {
public:
    CDataSetComparison(const CDtmCore& saved, const CDtmCore& loaded);

    // Compares the value rows (headings are left out); answers whether
    // every value is equal.
    bool Compare(const std::vector<SParameterRow>& rows);
    void Print(std::ostream& out) const;

    std::int32_t Compared() const { return static_cast<std::int32_t>(m_lines.size()); }
    std::int32_t Differences() const { return m_differences; }

private:
    struct SLine {
        std::string label;
        std::string saved;
        std::string loaded;
        bool equal = false;
    };

    void CompareRow(const SParameterRow& row);

    const CDtmCore& m_saved;
    const CDtmCore& m_loaded;
    std::vector<SLine> m_lines;
    std::int32_t m_differences = 0;
};
